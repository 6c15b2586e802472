#include "analysis/sample_random.h"

#include <bit>
#include <cassert>

namespace concordix {

std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
    return z ^ (z >> 31);
}

SampleGenerator::SampleGenerator(std::uint64_t seed, std::uint64_t sample) {
    // Mixing the seed, then the sample number into it, gives each (seed,
    // sample) pair its own SplitMix64 state; four steps from there fill the
    // generator, as its authors recommend.
    std::uint64_t key = seed;
    key = SplitMix64(key) ^ sample;
    std::uint64_t state = SplitMix64(key);
    for (std::uint64_t& word : m_state) word = SplitMix64(state);
}

std::int64_t SampleGenerator::between(std::int64_t bound) {
    assert(bound >= 0 && bound < (std::int64_t{1} << 62));
    return static_cast<std::int64_t>(below(static_cast<std::uint64_t>(2 * bound + 1))) - bound;
}

std::uint64_t SampleGenerator::below(std::uint64_t choices) {
    assert(choices > 0 && choices <= (std::uint64_t{1} << 63));
    // Draws below the next power of two and rejects what falls beyond the
    // choices: every choice keeps exactly the same chance, and more than half
    // of the draws are kept.
    const std::uint64_t mask = std::bit_ceil(choices) - 1;
    std::uint64_t draw = next() & mask;
    while (draw >= choices) draw = next() & mask;
    return draw;
}

} // namespace concordix
