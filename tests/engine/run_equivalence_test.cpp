// Runs many random tables, extreme values included, through the engine and
// through a plain transcription of the rules that recomputes everything after
// every exchange, and requires the same state, log and reports bit for bit.
// The engine keeps its tallies and scores up to date incrementally; this is
// what keeps that honest.

#include "engine/data_table.h"
#include "engine/fixed_width.h"
#include "engine/simulation.h"
#include "tests/engine/recording_reporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace concordix {
namespace {

using testing::RecordingReporter;

namespace reference {

// Works at 32 bits, so the magnitude of -32768 is 32768 and does not overflow. For 3 and -1 the
// difference is 4 - 2 = 2, for 4 and 9 it is 13 - 13 = 0, and a zero on either side also gives 0.
bool Opposed(std::int16_t a, std::int16_t b) {
    const double difference =
        static_cast<double>(std::abs(std::int32_t{a}) + std::abs(std::int32_t{b})) -
        std::abs(std::int32_t{a} + std::int32_t{b});
    return difference >= 0.0001;
}

void Tally(NegotiationCore& s) {
    for (int j = 1; j <= s.ProposalCount; ++j) {
        std::int16_t vote = 0;
        for (int i = 1; i <= s.LobbyCount; ++i) {
            // A zero opinion votes against, as in the engine. The sum is narrowed after every
            // lobby, and a negative weight pushes the vote the other way.
            vote = Low16(s.Opinion[i][j] > 0 ? vote + s.Weight[i] : vote - s.Weight[i]);
        }
        s.Tally[j] = vote;
    }
}

// Needs current tallies. Besides adding up the score, it reports it and keeps the best state, so
// calling it twice would show the score twice.
void Score(NegotiationCore& s, RunReporter& reporter) {
    s.Score = 0.0;
    for (int i = 1; i <= s.LobbyCount; ++i) {
        std::int16_t sum = 0;
        for (int j = 1; j <= s.ProposalCount; ++j) {
            const std::int32_t magnitude = std::abs(std::int32_t{s.Opinion[i][j]});
            // Wraps at 16 bits within one lobby: 30000 + 30000 becomes -5536 before it is added to
            // the score.
            sum = Low16(Opposed(s.Opinion[i][j], s.Tally[j]) ? sum - magnitude : sum + magnitude);
        }
        s.Score += sum;
    }
    // Only the low 16 bits are shown; the comparison below uses the full score.
    reporter.scoreChanged(std::to_string(Low16(static_cast<std::int64_t>(s.Score))));
    // Strictly greater, so the earliest of equal scores stays the best.
    if (s.Score > s.BestScore) {
        s.BestScore = s.Score;
        s.BestOpinion = s.Opinion;
    }
}

void Run(NegotiationCore& s, RunReporter& reporter, ExchangeLog& log) {
    s.ExchangeCount = 0;
    s.FailureCount = 0;
    s.BestScore = InitialBestScore;
    s.RoundLimit = RoundsPerRun;
    log.clear();
    // If no exchange happens, the best state is the starting one and not a leftover.
    s.BestOpinion = s.Opinion;
    for (int round = 1; round <= s.RoundLimit; ++round) {
        // Tested only between rounds: a round that passes the limit still runs to its end.
        if (s.FailureCount > FailureLimit) break;
        Tally(s);
        for (int j = 1; j <= s.ProposalCount; ++j) {
            for (int i = 1; i <= s.LobbyCount; ++i) {
                // The flags are taken once per round and not refreshed after an exchange. Two
                // lobbies can therefore trade and, later in the same round, trade back, as both
                // flags still read 0.
                s.Satisfied[i][j] = Opposed(s.Opinion[i][j], s.Tally[j]) ? 0 : 1;
            }
        }
        for (int i = 1; i <= s.LobbyCount; ++i) {
            // A threshold below 1 becomes 0: half weight 3 and weight 3 give 0, and so do 3 and 5.
            const std::int16_t threshold = Low16(Low16(s.HalfWeight) - s.Weight[i]);
            s.PartnerThreshold[i] = threshold < 1 ? std::int16_t{0} : threshold;
        }
        bool exchanged = false;
        for (int a = 1; a <= s.LobbyCount; ++a) {
            for (int p = 1; p <= s.ProposalCount; ++p) {
                if (s.Satisfied[a][p] != 0) continue;
                for (int b = 1; b <= s.LobbyCount; ++b) {
                    // The partner must be another lobby whose weight is strictly above a's
                    // threshold. One skipped here does not count as a failure.
                    if (b == a || s.Weight[b] <= s.PartnerThreshold[a]) continue;
                    for (int q = 1; q <= s.ProposalCount; ++q) {
                        if (s.Satisfied[b][q] != 0) continue;
                        // Read afresh for each candidate, as an earlier exchange in this round may
                        // have changed the opinions.
                        const int aP = std::abs(std::int32_t{s.Opinion[a][p]});
                        const int bP = std::abs(std::int32_t{s.Opinion[b][p]});
                        const int bQ = std::abs(std::int32_t{s.Opinion[b][q]});
                        const int aQ = std::abs(std::int32_t{s.Opinion[a][q]});
                        // Each side must care more about its own proposal than the other does, and
                        // more than about the one it gives up. With aP 8, aQ 1, bP 1 and bQ 8 both
                        // differences are 7 and the exchange goes through. The differences wrap as
                        // well: 32768 - 0 becomes -32768 and is refused.
                        if (!(aP > bP && bQ > aQ && Low16(aP - aQ) > 0 && Low16(bQ - bP) > 0)) {
                            ++s.FailureCount;
                            continue;
                        }
                        exchanged = true;
                        ++s.ExchangeCount;
                        // Each lobby reverses its opinion on the proposal the other one wants, and
                        // keeps its own.
                        s.Opinion[b][p] = Low16(-std::int32_t{s.Opinion[b][p]});
                        s.Opinion[a][q] = Low16(-std::int32_t{s.Opinion[a][q]});
                        // The tallies must follow the reversals before the score is taken, as
                        // agreement is measured against them.
                        Tally(s);
                        const double bestBefore = s.BestScore;
                        Score(s, reporter);
                        const bool recorded =
                            log.add({Low16(round), Low8(a), Low8(p), Low8(b), Low8(q),
                                     Low32(static_cast<std::int64_t>(s.Score))});
                        // Exchanges are numbered from 1, so the count just after adding is this
                        // one's number. An exchange the log did not take is never marked as the
                        // best.
                        if (recorded && s.BestScore != bestBefore) log.bestExchange = log.count();
                    }
                }
            }
        }
        if (!exchanged) reporter.noticeRaised(NoExchangeNotice);
        reporter.progressChanged(static_cast<int>(std::lround(100.0 * round / s.RoundLimit)));
    }
}

} // namespace reference

// Draws the values of one random table. Each kind stresses a different part
// of the rules: everyday opinions make busy runs; extreme ones make the 16-bit
// satisfaction sums wrap and include -32768, whose negation is itself.
class TableDraw {
  public:
    explicit TableDraw(std::uint64_t seed) : m_random(seed) {}

    // The bound must be positive. The remainder of the generator's output is the same with every
    // standard library, which std::uniform_int_distribution does not promise.
    int Below(int bound) { return static_cast<int>(m_random() % static_cast<unsigned>(bound)); }
    // Both ends are included, and one number is drawn for each value.
    int Between(int low, int high) { return low + Below(high - low + 1); }

    std::int32_t Opinion(int kind) {
        static constexpr std::int32_t Extremes[] = {INT16_MIN, INT16_MIN + 1, -16385, -1,       0,
                                                    1,         16384,         32766,  INT16_MAX};
        switch (kind) {
        case 0:
            return Between(-10, 10);
        case 1:
            return Between(-3, 3);
        case 2:
            return Extremes[Below(std::size(Extremes))];
        default:
            return Between(INT16_MIN, INT16_MAX);
        }
    }

    // Kind 2 goes beyond 8 bits: 1000 is stored as -24.
    std::int32_t Weight(int kind) {
        switch (kind) {
        case 0:
            return Between(0, 10);
        case 1:
            return Between(-128, 127);
        default:
            return Between(-1000, 1000); // narrowed, and TotalWeight from the full values
        }
    }

  private:
    std::mt19937_64 m_random;
};

// Changing the number or order of the draws here changes this table and all the later ones.
NegotiationState RandomCommittedState(TableDraw& draw) {
    NegotiationState state;
    // Leftovers of an earlier session in every slot: a run must not depend on them
    // beyond what the rules read.
    for (int i = 1; i <= MatrixDim; ++i) {
        for (int j = 1; j <= MatrixDim; ++j) {
            state.Opinion[i][j] = Low16(draw.Opinion(3));
            state.BestOpinion[i][j] = Low16(draw.Opinion(3));
        }
        state.Tally[i] = Low16(draw.Opinion(3));
    }
    const bool oversized = draw.Below(10) == 0;
    DataTable table;
    // Counts of 0 are allowed, so tables without lobbies or proposals take part. About one table
    // in ten may grow to the full matrix.
    table.lobbyCount = draw.Between(0, oversized ? MatrixDim : MaxLobbies);
    table.proposalCount = draw.Between(0, oversized ? MatrixDim : MaxProposals);
    const int opinionKind = draw.Below(4);
    const int weightKind = draw.Below(3);
    for (int i = 1; i <= table.lobbyCount; ++i) {
        for (int j = 1; j <= table.proposalCount; ++j) {
            // Mostly one kind per table, with a sprinkling of the others.
            table.opinion[i][j] = draw.Opinion(draw.Below(8) == 0 ? draw.Below(4) : opinionKind);
        }
        table.weight[i] = draw.Weight(weightKind);
    }
    state.LobbyCount = table.lobbyCount;
    state.ProposalCount = table.proposalCount;
    CommitData(state, table);
    return state;
}

// Compares whole arrays, including the slots beyond the table, so a stray write there shows up
// too. The log is compared separately.
void ExpectSameCore(const NegotiationCore& engine, const NegotiationCore& expected) {
    EXPECT_EQ(engine.Opinion, expected.Opinion);
    EXPECT_EQ(engine.BestOpinion, expected.BestOpinion);
    EXPECT_EQ(engine.InitialOpinion, expected.InitialOpinion);
    EXPECT_EQ(engine.Weight, expected.Weight);
    EXPECT_EQ(engine.Tally, expected.Tally);
    EXPECT_EQ(engine.Satisfied, expected.Satisfied);
    EXPECT_EQ(engine.PartnerThreshold, expected.PartnerThreshold);
    EXPECT_EQ(engine.Score, expected.Score);
    EXPECT_EQ(engine.BestScore, expected.BestScore);
    EXPECT_EQ(engine.ExchangeCount, expected.ExchangeCount);
    EXPECT_EQ(engine.FailureCount, expected.FailureCount);
    EXPECT_EQ(engine.RoundLimit, expected.RoundLimit);
}

TEST(RunEquivalenceTest, RandomTablesGiveWhatTheRulesGiveFromScratch) {
    TableDraw draw(20240611);
    int busyRuns = 0;
    for (int run = 0; run < 3000; ++run) {
        // Both runs start from copies of this one state, leftovers included.
        const NegotiationState start = RandomCommittedState(draw);
        SCOPED_TRACE(::testing::Message() << "run " << run << ": " << start.LobbyCount
                                          << " lobbies, " << start.ProposalCount << " proposals");

        NegotiationState engine = start;
        RecordingReporter engineReports;
        RunNegotiation(engine, engineReports);

        NegotiationState expected = start;
        RecordingReporter expectedReports;
        reference::Run(expected, expectedReports, expected.Log);

        ExpectSameCore(engine, expected);
        EXPECT_EQ(engineReports.progress, expectedReports.progress);
        EXPECT_EQ(engineReports.scores, expectedReports.scores);
        EXPECT_EQ(engineReports.notices, expectedReports.notices);
        // Stops here when the lengths differ, so the loop never indexes past the shorter log.
        ASSERT_EQ(engine.Log.count(), expected.Log.count());
        for (int k = 0; k < engine.Log.count(); ++k) {
            ASSERT_EQ(engine.Log[k], expected.Log[k]) << "exchange " << k + 1;
        }
        EXPECT_EQ(engine.Log.bestExchange, expected.Log.bestExchange);
        // The checks above mostly carry on after a failure; leaving at the first bad run keeps
        // later ones from burying it.
        if (::testing::Test::HasFailure()) return;
        // Counts the runs with more than 20 exchanges. Without the check at the end, a change to
        // the draw could leave mostly idle runs, which would agree without testing the incremental
        // updates.
        if (expected.ExchangeCount > 20) ++busyRuns;
    }
    // The draw must exercise long runs, not only quiet ones.
    EXPECT_GT(busyRuns, 300);
}

} // namespace
} // namespace concordix
