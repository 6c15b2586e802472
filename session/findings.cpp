/*
 * Turns finished analysis results into English sentences, choosing the wording by which optionals
 * are set, which lists are empty and whether a count is one. The functions keep no state: they
 * read the results handed in, mostly with a RunNames for the names, and return new strings. Phrase
 * builders for names, lists, places and spreads come first; the runner's lines and the windows'
 * sentences are both built on them, so a change of wording there shows in both. Little is
 * calculated here beyond counts and one difference of totals; TiedVotesFinding alone goes back to
 * the run and summarizes it again.
 */
#include "session/findings.h"

#include "analysis/share_text.h"
#include "engine/names.h"
#include "engine/result_table.h"

#include <array>
#include <cstdio>

namespace concordix {

namespace {

// One decimal, as C's printf rounds it: the runner and the windows agree on
// every mean and deviation.
std::string Tenths(double value) {
    std::array<char, 64> text{};
    // The size passed in bounds the write and leaves room for the ending null, so a number longer
    // than 63 characters is cut instead of running past the buffer.
    std::snprintf(text.data(), text.size(), "%.1f", value);
    return text.data();
}

std::string Count(std::size_t count) { return std::to_string(count); }

} // namespace

// The braces fill the members by position, lobby first. Both members have the same type, so
// swapping the two would still compile and give lobbies the proposals' names.
RunNames RunNames::Of(const NegotiationState& state) {
    return {state.LobbyName, state.ProposalName};
}

// The parameter hides the member of the same name, so this-> is needed to reach the list of names.
std::string RunNames::lobbyName(int lobby) const { return LobbyName(this->lobby, lobby); }

std::string RunNames::proposalName(int proposal) const {
    return ProposalName(this->proposal, proposal);
}

std::string InWords(const std::vector<std::string>& items) {
    std::string words;
    for (std::size_t k = 0; k < items.size(); ++k) {
        // The separator is put before an item, so the first gets none and the last gets " and ".
        // With three items, k = 1 adds ", " and k = 2 adds " and "; with two, k = 1 is already the
        // last. An empty list gives an empty string.
        if (k > 0) words += k + 1 == items.size() ? " and " : ", ";
        words += items[k];
    }
    return words;
}

std::string LobbiesInWords(const RunNames& names, const std::vector<int>& lobbies) {
    std::vector<std::string> named;
    for (const int lobby : lobbies) named.push_back(names.lobbyName(lobby));
    return InWords(named);
}

std::string InputPlace(const RunNames& names, int lobby, int proposal) {
    if (proposal == 0) return "Weight of " + names.lobbyName(lobby);
    return "Opinion of " + names.lobbyName(lobby) + " on " + names.proposalName(proposal);
}

std::string InputChange(const RunNames& names, int lobby, int proposal,
                        const InputSensitivity& input) {
    const std::string place = InputPlace(names, lobby, proposal) + ": ";
    // Without a nearest value nothing tried changed the outcome, so the text gives the range
    // searched instead. Weights and opinions are tried over different ranges, and proposal 0
    // selects the one for weights.
    if (!input.nearest) {
        const bool weight = proposal == 0;
        return place + "no value from " +
               std::to_string(weight ? LowestTriedWeight : LowestTriedOpinion) + " to " +
               std::to_string(weight ? HighestTriedWeight : HighestTriedOpinion) +
               " changes the outcome";
    }
    // Reading nearest is valid here because the branch above has returned when it is empty.
    return place + std::to_string(input.current) + " -> " + std::to_string(*input.nearest) +
           " changes the outcome";
}

std::string TotalSpread(const TotalStatistics& total) {
    return "mean " + Tenths(total.mean) + ", standard deviation " + Tenths(total.sd) + ", from " +
           std::to_string(total.min) + " to " + std::to_string(total.max);
}

std::string HurtShare(double share, std::string_view sign) {
    return "Trading lowered the true total in " + PercentText(share, sign) + " of the samples";
}

// Gives exactly one line, the first case that fits, so the order of the tests decides what is
// said. PowerFindings can give several sentences for the same result.
std::vector<std::string> PowerLines(const RunNames& names, const PowerAnalysis& power) {
    std::string line = "Power: ";
    // Without indices, the reason is taken from negativeWeights: its size picks singular or
    // plural, and its lobbies are named.
    if (!power.indices) {
        const bool one = power.negativeWeights.size() == 1;
        line += std::string("not defined, since the weight") + (one ? " of " : "s of ") +
                LobbiesInWords(names, power.negativeWeights) + (one ? " is" : " are") +
                " negative.";
    } else if (power.indices->banzhafSwings.empty()) {
        line += "there is no lobby to hold any.";
    } else if (power.indices->decidesAlone) {
        // Tested before the powerless list so that the lobby in control is what gets named. If
        // lobby 1 decides alone and lobbies 2 and 3 are powerless, this line names only lobby 1.
        line += names.lobbyName(*power.indices->decidesAlone) + " decides every vote alone.";
    } else if (!power.indices->powerless.empty()) {
        line += LobbiesInWords(names, power.indices->powerless) +
                (power.indices->powerless.size() == 1 ? " never swings" : " never swing") +
                " a vote: no power at all.";
    } else {
        line += "every lobby can swing a vote.";
    }
    return {line};
}

// Two lines in every case: the totals before and after with the best possible one, then the
// lobbies left worse off or the statement that there are none.
std::vector<std::string> WelfareLines(const RunNames& names, const WelfareAnalysis& welfare) {
    std::vector<std::string> lines{"Judged by the first opinions, the true total goes from " +
                                   std::to_string(welfare.totalBefore) + " to " +
                                   std::to_string(welfare.totalAfter) + " (" +
                                   std::to_string(welfare.efficientTotal) + " at best)."};
    const std::size_t worse = welfare.worseOff.size();
    if (worse == 0) {
        lines.emplace_back("Trading left no lobby worse off.");
    } else {
        lines.push_back("Trading left " + Count(worse) + (worse == 1 ? " lobby" : " lobbies") +
                        " worse off: " + LobbiesInWords(names, welfare.worseOff) + ".");
    }
    return lines;
}

std::vector<std::string> SensitivityLines(const RunNames& names, const SensitivityMap& map) {
    if (map.mostDecisive.empty())
        return {"No opinion or weight changed alone changes the outcome."};
    std::vector<std::string> lines{"The inputs that decide the outcome, nearest change first:"};
    for (const DecisiveInput& input : map.mostDecisive) {
        const InputSensitivity& values = input.sensitivity;
        // The bracket completes the sentence InputChange began: "10 -> 9 changes the outcome (4 of
        // 50 values tried do)". The order of mostDecisive is kept as it comes; nothing is sorted
        // here.
        lines.push_back("  " + InputChange(names, input.lobby, input.proposal, values) + " (" +
                        std::to_string(values.flips) + " of " + std::to_string(values.tried) +
                        " values tried do)");
    }
    return lines;
}

std::vector<std::string> RobustnessLines(const RunNames& names,
                                         const RobustnessSummary& robustness) {
    std::vector<std::string> lines{"With noise " + std::to_string(robustness.noise) +
                                   " on every opinion (" + std::to_string(robustness.samples) +
                                   (robustness.samples == 1 ? " sample" : " samples") + ", seed " +
                                   std::to_string(robustness.seed) + "):"};
    for (std::size_t k = 0; k < robustness.acceptedShare.size(); ++k) {
        // The shares are stored from 0 and proposals are numbered from 1, so acceptedShare[0]
        // belongs to proposal 1.
        lines.push_back("  " + names.proposalName(static_cast<int>(k) + 1) + " passes in " +
                        PercentText(robustness.acceptedShare[k]) + " of the samples");
    }
    lines.push_back("  After total: " + TotalSpread(robustness.total));
    lines.push_back("  " + HurtShare(robustness.tradingHurtShare, "%"));
    return lines;
}

std::vector<std::string> PowerFindings(const RunNames& names, const PowerAnalysis& power) {
    std::vector<std::string> findings;
    // Narrowed weights are reported before the check for indices, so they are still explained when
    // a negative weight ends the findings early. For example, 300 is 256 + 44, so its low 8 bits
    // count as 44.
    for (const NarrowedWeight& narrowed : power.narrowed) {
        findings.push_back("The weight of " + names.lobbyName(narrowed.lobby) + " is " +
                           std::to_string(narrowed.given) + " in the grid and counts as " +
                           std::to_string(narrowed.stored) +
                           " in the vote: a weight keeps only its low 8 bits.");
    }
    // Everything below reads the indices, so this case has to return here.
    if (!power.indices) {
        findings.push_back(
            "Voting power is not defined while a weight is negative, as the weight of " +
            LobbiesInWords(names, power.negativeWeights) + " is.");
        return findings;
    }
    const PowerIndices& indices = *power.indices;
    const std::size_t lobbies = indices.banzhafSwings.size();
    // Zero lobbies must be caught first: an empty powerless list also has the size 0 and would
    // otherwise match the next test, which speaks of weights that do not exist.
    if (lobbies == 0) {
        findings.emplace_back("There is no lobby to hold any power.");
    } else if (indices.powerless.size() == lobbies) {
        findings.emplace_back(
            "No lobby has any power: with every weight 0, every vote passes whoever votes for it.");
    } else if (!indices.powerless.empty()) {
        const bool one = indices.powerless.size() == 1;
        findings.push_back(LobbiesInWords(names, indices.powerless) + (one ? " has" : " have") +
                           " no power: no vote ever turns on " + (one ? "it." : "them."));
    }
    // A separate test, not a further branch of the chain above, so both sentences can appear: with
    // three lobbies of which one decides alone and two are powerless, the two are named first and
    // then the one.
    if (indices.decidesAlone) {
        findings.push_back(names.lobbyName(*indices.decidesAlone) +
                           " decides every vote alone: its Banzhaf index is 1.");
    } else if (indices.powerless.empty() && lobbies > 0) {
        // The check on lobbies keeps this sentence from following "There is no lobby", since the
        // powerless list is empty in that case too.
        findings.emplace_back("Every lobby can turn some vote.");
    }
    return findings;
}

// The welfare result must belong to the same run, because its totalBefore is compared with a total
// worked out here from the run's initial opinions.
std::string TiedVotesFinding(const NegotiationState& run, const WelfareAnalysis& welfare) {
    const ResultSummary before = SummarizeResult(run, run.InitialOpinion);
    int tied = 0;
    for (int j = 1; j <= run.ProposalCount; ++j) tied += before.vote[j] == 0 ? 1 : 0;
    // Both conditions are needed for the explanation to apply: a tie that leaves the totals equal
    // needs none, and a difference without a tie is not one this sentence can account for.
    if (tied == 0 || before.total == welfare.totalBefore) return {};
    const std::string votes = tied == 1 ? "1 vote is" : std::to_string(tied) + " votes are";
    return votes +
           " tied Before: the tables accept a tied proposal and count no lobby as "
           "opposed to it, so their total Before is " +
           std::to_string(before.total) +
           ", while the true total, which judges every lobby by "
           "its first opinion, is " +
           std::to_string(welfare.totalBefore) + ".";
}

// Gives three findings in a fixed order: lobbies worse off, the true totals, and the exchanges.
// The size of welfare.before serves as the number of lobbies.
std::vector<std::string> WelfareFindings(const RunNames& names, const WelfareAnalysis& welfare) {
    std::vector<std::string> findings;
    if (welfare.worseOff.empty()) {
        findings.emplace_back(
            "Trading left no lobby worse off, judged by what each lobby first wanted.");
    } else {
        findings.push_back("Trading left " + Count(welfare.worseOff.size()) + " of " +
                           Count(welfare.before.size()) +
                           " lobbies worse off, judged by what each lobby first wanted: " +
                           LobbiesInWords(names, welfare.worseOff) + ".");
    }
    // The distance from the best total: with 14 as the efficient total and 11 After, the text says
    // "3 short"; at 0 it says that After reaches it.
    const std::int64_t shortBy = welfare.efficientTotal - welfare.totalAfter;
    const std::string efficient = std::to_string(welfare.efficientTotal) +
                                  ", the most any set of decisions gives these opinions.";
    findings.push_back("True total: " + std::to_string(welfare.totalBefore) + " Before, " +
                       std::to_string(welfare.totalAfter) + " After; " +
                       (shortBy == 0 ? "After reaches the efficient total, " + efficient
                                     : "After is " + std::to_string(shortBy) +
                                           " short of the efficient total, " + efficient));
    // No exchanges at all is told apart from exchanges of which none lowered the total, as both
    // leave loweringExchanges empty.
    const std::size_t exchanges = welfare.perExchange.size();
    const std::size_t lowering = welfare.loweringExchanges.size();
    if (exchanges == 0) {
        findings.emplace_back("No exchange was made.");
    } else if (lowering == 0) {
        findings.emplace_back("No exchange lowered the true total.");
    } else {
        findings.push_back(Count(lowering) + " of the " + Count(exchanges) +
                           " exchanges lowered the true total; the log in the results window "
                           "marks " +
                           (lowering == 1 ? "it." : "them."));
    }
    return findings;
}

std::string SensitivityFinding(const SensitivityMap& map) {
    const auto flips = [](const InputSensitivity& input) { return input.flips > 0; };
    // Starts from the weights and adds the length of each opinion row: 3 weights and 3 rows of 4
    // opinions make 15 inputs.
    std::size_t inputs = map.weights.size();
    std::size_t flipping = 0;
    for (const auto& row : map.opinions) {
        inputs += row.size();
        // The lambda's bool adds 1 or 0, so an input counts once however many of its values change
        // the outcome.
        for (const InputSensitivity& input : row) flipping += flips(input);
    }
    for (const InputSensitivity& input : map.weights) flipping += flips(input);
    if (flipping == 0)
        return "No single change of one opinion or one weight changes what After accepts.";
    return Count(flipping) + " of the " + Count(inputs) +
           " inputs change what After accepts at "
           "some value.";
}

std::string SensitivityTip(const RunNames& names, int lobby, int proposal,
                           const InputSensitivity& input) {
    std::string tip = InputChange(names, lobby, proposal, input);
    // Without a nearest value, InputChange has already said that no value works, so a second line
    // with the count would only repeat it.
    if (input.nearest) {
        tip += "\n" + std::to_string(input.flips) + " of the " + std::to_string(input.tried) +
               " values tried change it";
    }
    return tip;
}

// Call this only for an input with a nearest value, as that is read without a check. The four
// texts are cells in column order.
std::vector<std::string> DecisiveRow(const RunNames& names, const DecisiveInput& decisive) {
    const InputSensitivity& input = decisive.sensitivity;
    return {InputPlace(names, decisive.lobby, decisive.proposal), std::to_string(input.current),
            std::to_string(*input.nearest),
            std::to_string(input.flips) + " of " + std::to_string(input.tried)};
}

// Until complete is true the first sentence reads "over 200 samples so far". The sign passed here
// has a space before it, unlike the runner's.
std::vector<std::string> RobustnessFindings(const RobustnessSummary& summary, bool complete) {
    return {"After total over " + std::to_string(summary.samples) + " samples" +
                (complete ? "" : " so far") + ": " + TotalSpread(summary.total) + ".",
            HurtShare(summary.tradingHurtShare, " %") + "."};
}

} // namespace concordix
