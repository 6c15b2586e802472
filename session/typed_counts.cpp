/*
 * Turns two typed texts into limited counts or one message to show. ParseTypedCounts reads the
 * texts, hands the numbers to LimitedCounts and words a refusal with the caller's own names. Both
 * kinds of refusal take their range from Range, so what the user is told to type stays the same in
 * each.
 */
#include "session/typed_counts.h"

#include "engine/integer_text.h"
#include "engine/negotiation_state.h"

namespace concordix {

namespace {

std::string Range(CountKind kind) {
    return kind == CountKind::Lobbies
               ? "a number of lobbies from 1 to " + std::to_string(MaxLobbies)
               : "a number of proposals from 1 to " + std::to_string(MaxProposals);
}

std::string_view NameOf(CountKind kind, const CountNames& names) {
    return kind == CountKind::Lobbies ? names.lobbies : names.proposals;
}

CountProblem NotACount(CountKind kind, std::string_view text, const CountNames& names) {
    return {kind, std::string(NameOf(kind, names)) + ": \"" + std::string(text) + "\" is not " +
                      Range(kind) + "."};
}

} // namespace

std::variant<TypedCounts, NegativeCount> LimitedCounts(std::int32_t lobbies,
                                                       std::int32_t proposals) {
    TypedCounts counts{lobbies, proposals, {}};
    // Each message is copied as it arrives, since the view need not outlive the callback.
    const auto negative = LimitCounts(counts.lobbies, counts.proposals, [&](std::string_view text) {
        counts.limitMessages.emplace_back(text);
    });
    // Returning here drops counts whole, messages included.
    if (negative) return *negative;
    return counts;
}

std::variant<TypedCounts, CountProblem> ParseTypedCounts(std::string_view lobbiesText,
                                                         std::string_view proposalsText,
                                                         const CountNames& names) {
    const auto proposals = ParseInteger(proposalsText);
    // The first problem ends the parse: with "x" and "y" typed, only the proposals are complained
    // of.
    if (!proposals) return NotACount(CountKind::Proposals, proposalsText, names);
    const auto lobbies = ParseInteger(lobbiesText);
    if (!lobbies) return NotACount(CountKind::Lobbies, lobbiesText, names);
    std::variant<TypedCounts, NegativeCount> counts = LimitedCounts(*lobbies, *proposals);
    if (const auto* negative = std::get_if<NegativeCount>(&counts)) {
        return CountProblem{negative->kind, std::string(NameOf(negative->kind, names)) + ": " +
                                                std::to_string(negative->value) +
                                                " is negative; type " + Range(negative->kind) +
                                                "."};
    }
    // The negative case has returned above, so this get cannot throw.
    return std::get<TypedCounts>(std::move(counts));
}

} // namespace concordix
