/*
 * Decides a proposal from its vote count and turns decision rules into text and back. Shares are
 * compared by cross-multiplying whole numbers in 128 bits, so no rounding enters a decision. A
 * text is split at its colons, and its shares go through ParseShare, which ends in the same
 * ShareProblem check that DecisionRuleProblem uses; a rule that parses is therefore sound. Accepts
 * checks nothing of the rule and relies on one that passed.
 */
#include "analysis/decision_rule.h"

#include "engine/names.h"

#include <charconv>
#include <cstdint>

namespace concordix {

namespace {

// Terms of a share reach 63 bits and weights a few thousand: their products
// need more than 64.
__extension__ typedef __int128 Wide;

// part / whole >= share, as D x part >= N x whole.
bool Reaches(const Share& share, std::int64_t part, std::int64_t whole) {
    // Widening one factor makes the whole product 128 bits wide. Reaching the share exactly is
    // enough: 4 of 6 against 2/3 gives 3 x 4 = 12 >= 2 x 6 = 12. With nobody voting both sides are
    // 0 and the share counts as reached.
    return Wide{share.denominator} * part >= Wide{share.numerator} * whole;
}

std::string ShareText(const Share& share) {
    return std::to_string(share.numerator) + "/" + std::to_string(share.denominator);
}

std::string ShareProblem(const Share& share) {
    // The signs come first, because the cross-multiplied range test below only means 1/2 <= N/D <=
    // 1 when D is positive.
    if (share.numerator < 0 || share.denominator <= 0) {
        return "a share needs a numerator of 0 or more and a denominator above 0, not " +
               ShareText(share);
    }
    // 1/2 <= N/D <= 1 as D <= 2N and N <= D.
    if (share.denominator > Wide{2} * share.numerator || share.numerator > share.denominator) {
        return "the share " + ShareText(share) + " is not from 1/2 to 1";
    }
    return {};
}

bool AllDigits(std::string_view text) {
    // Empty text needs its own test: find_first_not_of finds nothing in it and would let it
    // through. Signs and spaces fail here, although from_chars would read a minus sign.
    return !text.empty() && text.find_first_not_of("0123456789") == text.npos;
}

} // namespace

bool Accepts(const DecisionRule& rule, const VoteCount& votes) {
    switch (rule.kind) {
    case DecisionKind::Majority:
        // Compares with the weight against, found by subtraction; doubling weightFor instead could
        // pass 64 bits. A tie accepts: 5 for out of 10 voting gives 5 >= 5.
        return votes.weightFor >= votes.weightVoting - votes.weightFor;
    case DecisionKind::Quota:
        return Reaches(rule.weight, votes.weightFor, votes.weightVoting);
    case DecisionKind::Double:
        // With 55/100 of the lobbies, 15 of 27 pass this half (1500 >= 1485) and 14 do not (1400).
        // When either share is missed, only the blocking minority below can still accept.
        if (Reaches(rule.lobbies, votes.lobbiesFor, votes.lobbiesVoting) &&
            Reaches(rule.weight, votes.weightFor, votes.weightVoting)) {
            return true;
        }
        // Abstainers count on neither side of the blocking minority.
        return rule.blockingMinority > 0 && votes.lobbiesFor >= 1 &&
               votes.lobbiesVoting - votes.lobbiesFor < rule.blockingMinority;
    }
    return false;
}

std::string DecisionRuleProblem(const DecisionRule& rule) {
    // Checked for every kind, so a K left on a majority or quota rule is refused even though
    // Accepts would not read it there.
    if (rule.blockingMinority < 0 ||
        (rule.blockingMinority > 0 && rule.kind != DecisionKind::Double)) {
        return "a blocking minority belongs to a double majority and is 1 or more";
    }
    if (rule.kind == DecisionKind::Majority) return {};
    if (rule.kind == DecisionKind::Double) {
        if (std::string problem = ShareProblem(rule.lobbies); !problem.empty()) return problem;
    }
    return ShareProblem(rule.weight);
}

std::variant<Share, std::string> ParseShare(std::string_view text) {
    const std::string quoted = QuotedText(text);
    // Without a slash the whole text becomes the numerator and the empty denominator is refused. A
    // second slash stays in the denominator, "2/3" for "1/2/3", and fails as not all digits.
    const std::size_t slash = text.find('/');
    const std::string_view numerator = text.substr(0, slash);
    const std::string_view denominator = slash == text.npos ? "" : text.substr(slash + 1);
    if (!AllDigits(numerator) || !AllDigits(denominator) ||
        denominator.find_first_not_of('0') == denominator.npos) {
        return "a share is written N/D in digits, D above 0 (such as 2/3), not " + quoted;
    }
    Share share;
    const auto parse = [](std::string_view digits, std::int64_t& value) {
        return std::from_chars(digits.data(), digits.data() + digits.size(), value).ec ==
               std::errc{};
    };
    // Both terms are known to be digits by now, so the one way left to fail is a value past 63
    // bits, which is what the message says.
    if (!parse(numerator, share.numerator) || !parse(denominator, share.denominator)) {
        return "a share's terms must be at most " + std::to_string(INT64_MAX) + ", not " + quoted;
    }
    if (std::string problem = ShareProblem(share); !problem.empty()) return problem;
    return share;
}

std::variant<DecisionRule, std::string> ParseDecisionRule(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::string_view word = text.substr(0, colon);
    const std::string_view shares = colon == text.npos ? "" : text.substr(colon + 1);
    const std::string expected =
        "a rule is majority, quota:N/D or double:N1/D1:N2/D2, not " + QuotedText(text);
    // "majority:" with a colon is not accepted: it matches none of the branches and ends at the
    // general message.
    if (word == "majority" && colon == text.npos) return DecisionRule{};
    if (word == "quota" && colon != text.npos) {
        std::variant<Share, std::string> weight = ParseShare(shares);
        if (auto* problem = std::get_if<std::string>(&weight)) return std::move(*problem);
        return DecisionRule{DecisionKind::Quota, Share{}, std::get<Share>(weight)};
    }
    const std::size_t second = shares.find(':');
    // For "double:55/100:65/100:block:4", shares is "55/100:65/100:block:4" and second is 6, which
    // leaves "65/100:block:4" as rest.
    if (word == "double" && colon != text.npos && second != shares.npos) {
        std::variant<Share, std::string> lobbies = ParseShare(shares.substr(0, second));
        if (auto* problem = std::get_if<std::string>(&lobbies)) return std::move(*problem);
        // The weight's share ends where ":block:" starts, if it does.
        const std::string_view rest = shares.substr(second + 1);
        const std::size_t block = rest.find(":block:");
        std::variant<Share, std::string> weight = ParseShare(rest.substr(0, block));
        if (auto* problem = std::get_if<std::string>(&weight)) return std::move(*problem);
        DecisionRule rule{DecisionKind::Double, std::get<Share>(lobbies), std::get<Share>(weight)};
        if (block == rest.npos) return rule;
        // Skips the seven characters of ":block:". In "65/100:block:4" block is 6, so count starts
        // at 13 and is "4".
        const std::string_view count = rest.substr(block + 7);
        if (!AllDigits(count) ||
            std::from_chars(count.data(), count.data() + count.size(), rule.blockingMinority).ec !=
                std::errc{} ||
            rule.blockingMinority < 1) {
            return "a blocking minority is written block:K, K a whole number from 1 to " +
                   std::to_string(INT64_MAX) + ", not \"" + std::string(rest.substr(block + 1)) +
                   "\"";
        }
        return rule;
    }
    return expected;
}

std::string DecisionRuleText(const DecisionRule& rule) {
    switch (rule.kind) {
    case DecisionKind::Quota:
        return "quota:" + ShareText(rule.weight);
    case DecisionKind::Double: {
        std::string text = "double:" + ShareText(rule.lobbies) + ":" + ShareText(rule.weight);
        // K is written only above 0, since ParseDecisionRule refuses "block:0"; leaving it out
        // reads back as 0.
        if (rule.blockingMinority > 0) text += ":block:" + std::to_string(rule.blockingMinority);
        return text;
    }
    case DecisionKind::Majority:
        break;
    }
    return "majority";
}

} // namespace concordix
