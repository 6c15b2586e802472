#pragma once

// The exact counts of swings behind ComputeExactPower, for analysis/ alone.

#include "analysis/winning_coalitions.h"

#include <gmpxx.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace concordix {

// For each member i, how many coalitions of the others lose without i and
// win with it: by the coalition's size when sizes were counted
// (bySize[i][s], s from 0 to n - 1), and in all.
struct SwingCounts {
    std::vector<std::vector<mpz_class>> bySize;
    std::vector<mpz_class> total;
};

// When to give up, and where to say how far the count is.
class CountControl {
  public:
    enum class Stop { None, Stopped, TimedOut };

    CountControl(std::stop_token stop,
                 std::optional<std::chrono::steady_clock::time_point> deadline,
                 std::function<void(double)> progress)
        : m_stop(std::move(stop)), m_deadline(deadline), m_progress(std::move(progress)) {}

    // Checked between steps of a count; once it says to stop, it keeps saying so.
    bool shouldStop() {
        if (m_reason == Stop::None && m_stop.stop_requested()) m_reason = Stop::Stopped;
        if (m_reason == Stop::None && m_deadline &&
            std::chrono::steady_clock::now() > *m_deadline) {
            m_reason = Stop::TimedOut;
        }
        return m_reason != Stop::None;
    }
    Stop reason() const { return m_reason; }
    void progress(double done) const {
        if (m_progress) m_progress(done);
    }

  private:
    std::stop_token m_stop;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    std::function<void(double)> m_progress;
    Stop m_reason = Stop::None;
};

// Meeting in the middle: every coalition of each half of the members, by
// size and weight, any weights. The counts stay in 64 bits, so at most
// MaxMeetInTheMiddleMembers members.
inline constexpr int MaxMeetInTheMiddleMembers = 40;
std::uint64_t MeetInTheMiddleBytes(int members);
double MeetInTheMiddleWork(int members);
// Nothing when stopped.
std::optional<SwingCounts> CountSwingsMeetingInTheMiddle(const std::vector<std::int64_t>& weights,
                                                         const WinningCoalitions& rule, bool bySize,
                                                         CountControl& control);

// Counting over the weights: coalitions by weight (and by size, with
// bySize) up to the quota, with the weights divided by their greatest
// common divisor, modulo primes and put together by the Chinese remainder
// theorem. Planned first, so that the memory is known before any is taken.
struct WeightCountPlan {
    std::vector<std::int64_t> weights; // divided by their greatest common divisor
    std::vector<std::int64_t> needed;  // [s]: the weight a coalition of s needs, divided too
    std::int64_t range = 0;            // weights counted: 0 to range - 1
    bool bySize = false;
    std::uint64_t bytes = 0;
    double work = 0.0; // additions, roughly
};
WeightCountPlan PlanWeightCount(const std::vector<std::int64_t>& weights,
                                const WinningCoalitions& rule, bool bySize);
// Nothing when stopped.
std::optional<SwingCounts> CountSwingsOverWeights(const WeightCountPlan& plan,
                                                  CountControl& control);

} // namespace concordix
