#pragma once

#include <bit>
#include <cstdint>

namespace concordix {

// Random numbers of our own, so that a robustness study gives the same result
// on every host and with every standard library: the standard distributions
// are not specified bit for bit.

// One step of SplitMix64 (Steele, Lea and Flood): advances state and returns
// a well-mixed 64-bit value. Used to derive generator states from seeds.
std::uint64_t SplitMix64(std::uint64_t& state);

// xoshiro256** (Blackman and Vigna): small, fast and of good quality.
class SampleGenerator {
  public:
    // The generator of sample `sample` of the study seeded with `seed`: its
    // own stream, whatever other samples exist or which thread draws it.
    SampleGenerator(std::uint64_t seed, std::uint64_t sample);

    // Inline: studies draw hundreds of millions of numbers.
    std::uint64_t next() {
        const std::uint64_t result = std::rotl(m_state[1] * 5, 7) * 9;
        const std::uint64_t shifted = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= shifted;
        m_state[3] = std::rotl(m_state[3], 45);
        return result;
    }
    // A whole number drawn uniformly from [-bound, bound], without bias.
    std::int64_t between(std::int64_t bound);
    // A whole number drawn uniformly from [0, choices), without bias; choices
    // above 0.
    std::uint64_t below(std::uint64_t choices);

  private:
    std::uint64_t m_state[4];
};

} // namespace concordix
