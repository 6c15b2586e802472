#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace concordix {

// A share N/D as it was written: 2/3 stays 2/3, 4/6 stays 4/6.
struct Share {
    std::int64_t numerator = 1;
    std::int64_t denominator = 2;

    friend bool operator==(const Share&, const Share&) = default;
};

// How a council decides a proposal from the votes cast on it. Every rule
// accepts a proposal on which nobody votes, or only lobbies of weight 0, but
// for a double majority's share of the lobbies.
enum class DecisionKind {
    Majority, // the weight for at least the weight against, as the result tables decide
    Quota,    // D x (weight for) >= N x (weight voting)
    Double,   // a quota of the lobbies voting and a quota of their weight, both
};

struct DecisionRule {
    DecisionKind kind = DecisionKind::Majority;
    Share lobbies; // Double only
    Share weight;  // Quota and Double
    // Double only: the blocking minority K, 0 for none. A proposal that the
    // double majority rejects still passes when a lobby votes for it and
    // fewer than K vote against it (the Council of the EU's K is 4).
    std::int64_t blockingMinority = 0;

    friend bool operator==(const DecisionRule&, const DecisionRule&) = default;
};

// The votes cast on one proposal: weights as stored, none negative.
struct VoteCount {
    std::int64_t lobbiesFor = 0;
    std::int64_t lobbiesVoting = 0;
    std::int64_t weightFor = 0;
    std::int64_t weightVoting = 0;

    friend bool operator==(const VoteCount&, const VoteCount&) = default;
};

// Decided in exact integer arithmetic; the rule must be sound.
bool Accepts(const DecisionRule& rule, const VoteCount& votes);

// What is wrong with a rule, in words; empty when nothing is. A share must
// be from 1/2 to 1 with a denominator above 0; a blocking minority belongs to
// a double majority and is 1 or more there (0: none).
std::string DecisionRuleProblem(const DecisionRule& rule);

// "N/D" in decimal digits, from 1/2 to 1: the share, or what is wrong with the text.
std::variant<Share, std::string> ParseShare(std::string_view text);

// "majority", "quota:N/D" or "double:N1/D1:N2/D2" (lobbies, then weight),
// the last optionally followed by ":block:K", each term in decimal digits:
// the rule, or what is wrong with the text.
std::variant<DecisionRule, std::string> ParseDecisionRule(std::string_view text);

// The rule as ParseDecisionRule reads it: "double:55/100:65/100:block:4".
std::string DecisionRuleText(const DecisionRule& rule);

} // namespace concordix
