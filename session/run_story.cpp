/*
 * Tells a run in words: its totals by first opinions, and the exchanges that merely turned back
 * the one before. Neighbouring exchanges are compared by the opinions they turn, matching
 * neighbours are joined into stretches, and a stretch becomes one sentence. Exchanges count from 1
 * but the log is indexed from 0, hence the shifts by one.
 */
#include "session/run_story.h"

#include <algorithm>
#include <array>
#include <utility>

namespace concordix {

namespace {

// The two opinions an exchange turns: b's on p and a's on q.
std::array<std::pair<int, int>, 2> TurnedCells(const ExchangeRecord& exchange) {
    std::array<std::pair<int, int>, 2> cells = {std::pair<int, int>{exchange.b, exchange.p},
                                                std::pair<int, int>{exchange.a, exchange.q}};
    // Sorted so that swapped roles still compare equal: a=3, q=5, b=1, p=2 and then a=1, q=2, b=3,
    // p=5 both give (1,2), (3,5).
    std::sort(cells.begin(), cells.end());
    return cells;
}

std::string Times(int count) { return std::to_string(count) + (count == 1 ? " time" : " times"); }

} // namespace

std::string FirstOpinionsLine(const RunNames& names, const WelfareAnalysis& welfare) {
    return "By first opinions: " + std::to_string(welfare.totalBefore) + " before, " +
           std::to_string(welfare.totalAfter) + " after; " +
           (welfare.worseOff.empty() ? std::string("nobody worse off")
                                     : "worse off: " + LobbiesInWords(names, welfare.worseOff));
}

bool UndoesTheOneBefore(const ExchangeLog& log, int exchange) {
    // The bounds come first, so that both log entries exist; exchange 1 has none before it and
    // gives false.
    return exchange >= 2 && exchange <= log.count() &&
           TurnedCells(log[exchange - 1]) == TurnedCells(log[exchange - 2]);
}

std::vector<MadeAndUndone> MadeAndUndoneStretches(const ExchangeLog& log) {
    std::vector<MadeAndUndone> stretches;
    for (int k = 2; k <= log.count(); ++k) {
        if (!UndoesTheOneBefore(log, k)) continue;
        // If 2, 3 and 7 undo their predecessors, k=2 opens 1 to 2, k=3 lengthens it to 1 to 3, and
        // k=7 opens 6 to 7.
        if (!stretches.empty() && stretches.back().last == k - 1) {
            stretches.back().last = k;
        } else {
            stretches.push_back({k - 1, k});
        }
    }
    return stretches;
}

std::string MadeAndUndoneSentence(const RunNames& names, const ExchangeLog& log,
                                  const MadeAndUndone& stretch) {
    const int length = stretch.last - stretch.first + 1;
    const ExchangeRecord& made = log[stretch.first - 1];
    bool roundByRound = true;
    for (int k = stretch.first + 1; k <= stretch.last; ++k)
        roundByRound = roundByRound && log[k - 1].round == log[k - 2].round + 1;
    // Two exchanges make one round trip: 1 to 5 has length 5, so "2 times, then made again".
    return "Exchanges " + std::to_string(stretch.first) + " to " + std::to_string(stretch.last) +
           ": made and undone " + Times(length / 2) + (length % 2 == 1 ? ", then made again" : "") +
           ": the same two lobbies (" + LobbiesInWords(names, {made.a, made.b}) +
           ") give way on the same two proposals (" + names.proposalName(made.q) + " and " +
           names.proposalName(made.p) + ") " + (roundByRound ? "each round." : "each time.");
}

} // namespace concordix
