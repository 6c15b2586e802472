#include "analysis/winning_coalitions.h"

#include <algorithm>

namespace concordix {

namespace {

__extension__ typedef __int128 Wide;

// The least whole x with D x >= N whole: terms below 2^63 make products
// below 2^126, inside 128 bits.
std::int64_t LeastReaching(const Share& share, std::int64_t whole) {
    const Wide needed = Wide{share.numerator} * whole;
    return static_cast<std::int64_t>((needed + share.denominator - 1) / share.denominator);
}

} // namespace

WinningCoalitions::WinningCoalitions(const DecisionRule& rule, std::int64_t members,
                                     std::int64_t totalWeight)
    : m_members(members), m_everyWeightFrom(Never) {
    switch (rule.kind) {
    case DecisionKind::Majority:
        // for >= against, as 2 for >= total.
        m_quota = totalWeight / 2 + totalWeight % 2;
        break;
    case DecisionKind::Quota:
        m_quota = LeastReaching(rule.weight, totalWeight);
        break;
    case DecisionKind::Double:
        m_quota = LeastReaching(rule.weight, totalWeight);
        m_sizeNeeded = LeastReaching(rule.lobbies, members);
        // A member for and fewer than K against: at least n - K + 1 for.
        if (rule.blockingMinority > 0) {
            m_everyWeightFrom =
                std::max<std::int64_t>(1, members - std::min(members, rule.blockingMinority) + 1);
        }
        break;
    }
}

} // namespace concordix
