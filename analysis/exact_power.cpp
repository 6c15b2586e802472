/*
 * Counts exactly how often each member swings a vote and turns the counts into power indices.
 * ComputeExactPower picks between counting over halves of the members and counting over weights,
 * by the number of members, the memory bound and the estimated work. Either way yields
 * SwingCounts, which PowerOf converts in big integers, rounding only in the final quotients. A
 * count that ends without a result becomes a PowerRefusal, its kind read from the CountControl
 * that was passed to the count.
 */
#include "analysis/council_power.h"

#include "analysis/swing_counting.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

namespace concordix {

namespace {

// Councils this small are counted by meeting in the middle whatever their weights.
inline constexpr int AlwaysMeetInTheMiddle = 24;

// a / b as the nearest double where both are exact in a double; within a
// unit in the last place otherwise.
double Quotient(const mpz_class& a, const mpz_class& b) {
    // Whole numbers up to 2^53 are exact as doubles, so below it a single division rounds just
    // once. The denominator must not be 0; the callers pass a positive sum or a factorial.
    static const mpz_class exact = mpz_class(1) << 53;
    if (a < exact && b < exact) return a.get_d() / b.get_d();
    return mpq_class(a, b).get_d();
}

std::string Bytes(double bytes) {
    std::array<char, 32> text{};
    constexpr double TiB = 1024.0 * 1024 * 1024 * 1024;
    if (bytes >= TiB) {
        std::snprintf(text.data(), text.size(), "%.1f TiB", bytes / TiB);
    } else if (bytes >= 1024.0 * 1024 * 1024) {
        std::snprintf(text.data(), text.size(), "%.1f GiB", bytes / (1024.0 * 1024 * 1024));
    } else {
        // Rounded up, so that a need of a single byte reads "1 MiB" and not "0 MiB".
        std::snprintf(text.data(), text.size(), "%.0f MiB", std::ceil(bytes / (1024.0 * 1024)));
    }
    return text.data();
}

// The size met, in words: what the count works through.
std::string CountSize(int members, const WeightCountPlan* plan) {
    std::string size = "a council of " + std::to_string(members) + " members";
    if (plan == nullptr) {
        // Without a plan the count is over halves, and the larger half is the one named: 25
        // members give 25 - 12 = 13, so 2^13.
        return size + ", 2^" + std::to_string(members - members / 2) + " coalitions in each half";
    }
    return size + ", counted over coalition weights 0 to " + std::to_string(plan->range - 1) +
           (plan->bySize ? " and every size" : "");
}

const std::string SampleInstead = "Sampling gives the indices, with an interval, at any size.";

CouncilPower PowerOf(const std::vector<std::int64_t>& weights, const SwingCounts& counts,
                     PowerCount count) {
    const std::size_t n = weights.size();
    CouncilPower power;
    power.weightShare = WeightShares(weights);
    mpz_class all = 0;
    // The sum over all members must be complete before the first quotient is taken, hence a second
    // loop over the same totals.
    for (const mpz_class& swings : counts.total) {
        power.banzhafSwings.push_back(swings.get_str());
        all += swings;
    }
    for (const mpz_class& swings : counts.total) {
        power.banzhaf.push_back(all > 0 ? Quotient(swings, all) : 0.0);
    }
    // Must come before bySize is read: for BanzhafOnly the sizes are not asked for when weight
    // alone decides.
    if (count == PowerCount::BanzhafOnly) return power;

    // A swing of member i with s others is the pivot of s! (n - 1 - s)! of
    // the n! orders of arrival: the s first, then i, then the rest.
    std::vector<mpz_class> factorial(n + 1, 1);
    for (std::size_t k = 1; k <= n; ++k)
        factorial[k] = factorial[k - 1] * static_cast<unsigned long>(k);
    for (std::size_t i = 0; i < n; ++i) {
        // Weights 2, 1, 1 under majority: the first member swings the empty coalition and two of
        // size 1, so orders is 1 x 0! x 2! + 2 x 1! x 1! = 4 of 3! = 6. Each of the others swings
        // one coalition of size 1, giving 1 of 6, and the three indices add up to 1.
        mpz_class orders = 0;
        for (std::size_t s = 0; s < n; ++s)
            orders += counts.bySize[i][s] * factorial[s] * factorial[n - 1 - s];
        mpq_class index(orders, factorial[n]);
        // GMP does not reduce a fraction built from two integers by itself; this turns 4/6 into
        // 2/3, as Fraction promises.
        index.canonicalize();
        power.shapleyShubik.push_back(Quotient(orders, factorial[n]));
        power.shapleyShubikExact.push_back({index.get_num().get_str(), index.get_den().get_str()});
    }
    return power;
}

} // namespace

std::optional<std::vector<double>> WeightShares(const std::vector<std::int64_t>& weights) {
    std::int64_t total = 0;
    for (const std::int64_t weight : weights) total += weight;
    if (total == 0) return std::nullopt;
    std::vector<double> shares;
    for (const std::int64_t weight : weights) {
        shares.push_back(static_cast<double>(weight) / static_cast<double>(total));
    }
    return shares;
}

std::string PowerCouncilProblem(const Council& council) {
    std::int64_t total = 0;
    for (int m = 0; m < council.memberCount(); ++m) {
        const std::int64_t weight = council.weights[static_cast<std::size_t>(m)];
        if (weight < 0) {
            return "the weight of member " + std::to_string(m + 1) + " is negative";
        }
        // Compares with the room left, because adding first could overflow. Weight is known not to
        // be negative here, so total only grows and stays within 63 bits.
        if (weight > std::numeric_limits<std::int64_t>::max() - total) {
            return "the weights sum to 2^63 or more";
        }
        total += weight;
    }
    return {};
}

std::variant<CouncilPower, PowerRefusal>
ComputeExactPower(const Council& council, const DecisionRule& rule, const PowerLimits& limits,
                  PowerCount count, std::stop_token stop, const PowerProgress& progress) {
    const std::vector<std::int64_t>& weights = council.weights;
    const int n = council.memberCount();
    std::int64_t total = 0;
    for (const std::int64_t weight : weights) total += weight;
    const WinningCoalitions wins(rule, n, total);
    // Even a Banzhaf count needs the sizes when the rule looks at more than the weight of a
    // coalition.
    const bool bySize = count == PowerCount::Both || !wins.weightAlone();
    CountControl control(std::move(stop), limits.deadline, progress);

    std::optional<SwingCounts> counts;
    std::optional<WeightCountPlan> plan;
    const bool small = n <= AlwaysMeetInTheMiddle;
    if (limits.how == ExactCount::MeetInTheMiddle ||
        (limits.how == ExactCount::Cheapest && small)) {
        if (n > MaxMeetInTheMiddleMembers) {
            return PowerRefusal{PowerRefusal::Kind::TooLarge,
                                "Meeting in the middle counts at most " +
                                    std::to_string(MaxMeetInTheMiddleMembers) + " members, not " +
                                    std::to_string(n) + ". " + SampleInstead};
        }
        counts = CountSwingsMeetingInTheMiddle(weights, wins, bySize, control);
    } else {
        plan = PlanWeightCount(weights, wins, bySize);
        const bool weightsFit = plan->bytes <= limits.memoryBytes;
        // Halves stand in for the weights only under Cheapest. When OverWeights was asked for,
        // this stays false and a plan that is too large is refused, not swapped for the other way.
        const bool halvesFit = limits.how == ExactCount::Cheapest &&
                               n <= MaxMeetInTheMiddleMembers &&
                               MeetInTheMiddleBytes(n) <= limits.memoryBytes;
        // When both ways fit, the smaller estimate wins and a tie goes to the weights. The work
        // over halves is estimated only if halves are possible.
        if (weightsFit && (!halvesFit || plan->work <= MeetInTheMiddleWork(n))) {
            counts = CountSwingsOverWeights(*plan, control);
        } else if (halvesFit) {
            // CountSize describes halves when there is no plan, so dropping it keeps a later
            // time-out message in line with the count that ran.
            plan.reset();
            counts = CountSwingsMeetingInTheMiddle(weights, wins, bySize, control);
        } else {
            return PowerRefusal{
                PowerRefusal::Kind::TooLarge,
                "Counting the power of " + CountSize(n, &*plan) + ", exactly needs about " +
                    Bytes(static_cast<double>(plan->bytes)) + ", more than the bound of " +
                    Bytes(static_cast<double>(limits.memoryBytes)) + ". " + SampleInstead};
        }
    }
    // Both ways report an early end by an empty result; the reason is held by control, and
    // whatever is not Stopped is told as a time-out.
    if (!counts) {
        if (control.reason() == CountControl::Stop::Stopped) {
            return PowerRefusal{PowerRefusal::Kind::Stopped, {}};
        }
        return PowerRefusal{PowerRefusal::Kind::TimedOut,
                            "Counting the power of " + CountSize(n, plan ? &*plan : nullptr) +
                                ", exactly did not finish in the time allowed. " + SampleInstead};
    }
    return PowerOf(weights, *counts, count);
}

} // namespace concordix
