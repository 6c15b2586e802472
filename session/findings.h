#pragma once

#include "analysis/power.h"
#include "analysis/robustness.h"
#include "analysis/sensitivity.h"
#include "analysis/welfare.h"
#include "engine/negotiation_state.h"

#include <string>
#include <string_view>
#include <vector>

namespace concordix {

// What the analyses found, in words, written once for every place that says
// it: the runner's text (the "Lines": one line each, without its line end),
// and the Analysis window and the report (the "Findings": whole sentences).
// Names are UTF-8 as given.

// The names of a run's lobbies and proposals as the findings say them: the
// ones given, or the defaults.
struct RunNames {
    Slots<std::string> lobby{};
    Slots<std::string> proposal{};

    static RunNames Of(const NegotiationState& state);
    std::string lobbyName(int lobby) const;
    std::string proposalName(int proposal) const;
};

// "A", "A and B", "A, B and C".
std::string InWords(const std::vector<std::string>& items);
// The lobbies (from 1) by name, in words.
std::string LobbiesInWords(const RunNames& names, const std::vector<int>& lobbies);

// Where an input sits: "Weight of Greens", "Opinion of Lobby 2 on Proj 1".
// proposal 0 is the lobby's weight.
std::string InputPlace(const RunNames& names, int lobby, int proposal);
// "Weight of Lobby 1: 10 -> 9 changes the outcome", or that no value tried
// from the lowest to the highest does.
std::string InputChange(const RunNames& names, int lobby, int proposal,
                        const InputSensitivity& input);
// The spread of the After totals of a study: "mean 14.0, standard deviation
// 0.0, from 14 to 14".
std::string TotalSpread(const TotalStatistics& total);
// "Trading lowered the true total in 2.5% of the samples", the share's sign
// as PercentText takes it.
std::string HurtShare(double share, std::string_view sign);

// The runner's lines.
std::vector<std::string> PowerLines(const RunNames& names, const PowerAnalysis& power);
std::vector<std::string> WelfareLines(const RunNames& names, const WelfareAnalysis& welfare);
std::vector<std::string> SensitivityLines(const RunNames& names, const SensitivityMap& map);
std::vector<std::string> RobustnessLines(const RunNames& names,
                                         const RobustnessSummary& robustness);

// The window's and the report's sentences.
// A negative weight (instead of numbers), narrowed weights with both values,
// lobbies without power, a lobby that decides alone.
std::vector<std::string> PowerFindings(const RunNames& names, const PowerAnalysis& power);
// How many lobbies trading left worse off, how far After is from the
// efficient total, and how many exchanges lowered the true total.
std::vector<std::string> WelfareFindings(const RunNames& names, const WelfareAnalysis& welfare);
// Why the true total Before differs from the Before table's "Tot" when it
// does: a tied vote is accepted and counts nobody as opposed to it in the
// tables, while the true satisfaction judges every lobby by its first
// opinion. Empty when the totals agree or no vote is tied.
std::string TiedVotesFinding(const NegotiationState& run, const WelfareAnalysis& welfare);
// How many inputs change what After accepts at some value.
std::string SensitivityFinding(const SensitivityMap& map);
// The input's change as a tooltip says it, with how many tried values change
// the outcome on a line of its own.
std::string SensitivityTip(const RunNames& names, int lobby, int proposal,
                           const InputSensitivity& input);
// One of the most decisive inputs as a table shows it: where it sits, its
// value now, the nearest value that changes the outcome, and how many do.
std::vector<std::string> DecisiveRow(const RunNames& names, const DecisiveInput& decisive);
// The spread of the After total over the samples of a study, and how often
// trading lowered the true total; complete: every sample asked for is done.
std::vector<std::string> RobustnessFindings(const RobustnessSummary& summary, bool complete);

} // namespace concordix
