#pragma once

#include "analysis/welfare.h"
#include "engine/negotiation_state.h"
#include "session/findings.h"

#include <string>
#include <vector>

namespace concordix {

// The program's own run told beside its numbers: what it did by the lobbies'
// first opinions, and the exchanges it made only to undo them.

// "By first opinions: 43 before, 19 after; worse off: Farmers' league", or
// "...; nobody worse off".
std::string FirstOpinionsLine(const RunNames& names, const WelfareAnalysis& welfare);

// Exchanges first..last of a log (from 1), each of them after the first
// undoing the one before it: the same two opinions turned back.
struct MadeAndUndone {
    int first = 0;
    int last = 0;

    friend bool operator==(const MadeAndUndone&, const MadeAndUndone&) = default;
};

// Every longest stretch of the log in which each exchange undoes the one before it.
std::vector<MadeAndUndone> MadeAndUndoneStretches(const ExchangeLog& log);

// Whether exchange (from 1) undoes the one before it.
bool UndoesTheOneBefore(const ExchangeLog& log, int exchange);

// "Exchanges 1 to 10: made and undone 5 times: the same two lobbies (A and B)
// give way on the same two proposals (P and Q) each round."
std::string MadeAndUndoneSentence(const RunNames& names, const ExchangeLog& log,
                                  const MadeAndUndone& stretch);

} // namespace concordix
