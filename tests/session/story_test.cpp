#include "session/trade_story.h"

#include "session/robustness_rows.h"
#include "session/run_record.h"
#include "session/run_story.h"

#include "analysis/rules_laboratory.h"
#include "analysis/share_text.h"
#include "datafile/data_file.h"
#include "session/rules_findings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace concordix {
namespace {

Council ExampleCouncil(const std::string& file) {
    const CouncilReadOutcome read =
        ReadCouncilFile(std::string(CONCORDIX_EXAMPLES_DIR) + "/" + file);
    EXPECT_TRUE(std::holds_alternative<Council>(read)) << file;
    return std::holds_alternative<Council>(read) ? std::get<Council>(read) : Council{};
}

// Anglers (2, -1), Bakers (-1, 2), Carters (-10, -10), weights 1: sincere
// voting rejects both (one for, two against), true total -1 - 1 + 20 = 18.
// Bakers' vote passes the Pier and Anglers' the Quay: each trader gains
// 2 x (2 - 1) = 2, the Carters lose 2 x 20 = 40, and the total falls to -18,
// though the traders end better off.
Council TotalFalls() {
    Council council;
    council.memberNames = {"Anglers", "Bakers", "Carters"};
    council.proposalNames = {"Pier", "Quay"};
    council.weights = {1, 1, 1};
    council.opinions = {2, -1, -1, 2, -10, -10};
    return council;
}

RulesLaboratory Laboratory(const Council& council) {
    const RulesAnalysis analysis =
        AnalyzeRules(ClassicTableOf(council), RulesSettings{.decision = {}, .orders = 0}, 1);
    EXPECT_TRUE(analysis.laboratory.has_value());
    return analysis.laboratory ? *analysis.laboratory : RulesLaboratory{};
}

struct StoryCase {
    const char* name;
    Council council;
    std::string trading;
    std::vector<std::string> whoPaid;
};

class TradeStoryTest : public ::testing::TestWithParam<StoryCase> {};

TEST_P(TradeStoryTest, NamesTheParadoxOnlyWhereItIsOneAndSaysWhoPaid) {
    const StoryCase& story = GetParam();
    const RulesLaboratory lab = Laboratory(story.council);
    const LaboratoryNames names(story.council);
    EXPECT_EQ(ParadoxSentence(names, lab), story.trading);
    EXPECT_EQ(WhoPaidForEachTrade(names, story.council, lab.pairwise.trades), story.whoPaid);
}

// Traded by hand from the first opinions, under majority; each trade turns
// both its proposals, so a lobby gains or loses twice its opinion on each.
INSTANTIATE_TEST_SUITE_P(
    Examples, TradeStoryTest,
    ::testing::Values(
        // Sincere: only the Market hall passes, 20 + 14 + 9 = 43. The Library
        // and the Night bus pass: 2 x (8 - 7) = 2, 2 x (9 - 6) = 6, 2 x (-9 - 7)
        // = -32; the Market hall fails and the Wind farm passes: 2 x (-4 - 6),
        // 2 x (2 - 1), 2 x (-2 + 7); the Wind farm fails again and the Swimming
        // pool passes: 2 x (6 - 5), 2 x (1 - 9), 2 x (-7 + 9). Totals 4, 6, -9.
        StoryCase{"paradox",
                  ExampleCouncil("vote-trading-paradox.csv"),
                  "The paradox of vote trading: every trade helped both its traders, yet every "
                  "lobby ends worse off than under sincere voting.",
                  {"Trade 1: Shopkeepers' union +2 and Residents' association +6; Farmers' "
                   "league -32.",
                   "Trade 2: Residents' association +2 and Farmers' league +10; Shopkeepers' "
                   "union -20; Farmers' league votes against its own Market hall.",
                   "Trade 3: Shopkeepers' union +2 and Farmers' league +4; Residents' "
                   "association -16; Farmers' league votes against its own Wind farm."}},
        // One trade: the Underground car park (9, -5, -9, 10, 3, -8, -2, 6)
        // and the Housing estate (5, -8, -1, 2, -2, -9, 1, 10) turn, to 2 x
        // (-9 + 1) = -16 for the Cyclists, and so on; 146 + 8 + 6 - 16 + 16
        // + 10 + 2 - 6 - 8 = 158.
        StoryCase{"town council",
                  ExampleCouncil("town-council.csv"),
                  "Trading helped the lobbies that traded and cost 3 others (Cyclists' club, "
                  "Parents' association and Property developers); the true total rose from 146 "
                  "to 158.",
                  {"Trade 1: Shopkeepers' union +8 and Residents' association +6; Cyclists' club "
                   "-16, Motorists' league +16, Sports clubs +10, Environmental group +2, "
                   "Parents' association -6 and Property developers -8; Shopkeepers' union "
                   "votes against its own Housing estate on the old fairground."}},
        StoryCase{"total falls",
                  TotalFalls(),
                  "The paradox of vote trading: every trade helped both its traders, yet the true "
                  "total fell from 18 to -18, and 1 lobby ends worse off than under sincere "
                  "voting: Carters.",
                  {"Trade 1: Anglers +2 and Bakers +2; Carters -40."}}),
    [](const ::testing::TestParamInfo<StoryCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

// The trades' changes add up to what first-order trading did to each lobby.
TEST(TradeChangesTest, AddUpFromSincereToPairwise) {
    for (const char* file : {"vote-trading-paradox.csv", "town-council.csv"}) {
        const Council council = ExampleCouncil(file);
        const RulesLaboratory lab = Laboratory(council);
        std::vector<std::int64_t> reached = lab.sincere.trueSatisfaction;
        for (const VoteTrade& trade : lab.pairwise.trades) {
            const std::vector<std::int64_t> changes = TradeChanges(council, trade);
            std::transform(reached.begin(), reached.end(), changes.begin(), reached.begin(),
                           std::plus<>());
        }
        EXPECT_EQ(reached, lab.pairwise.trueSatisfaction) << file;
    }
}

TEST(TradesToldTest, SayWhoGaveWayOnWhatForWhoseVoteAndWhatItChanged) {
    const Council council = ExampleCouncil("vote-trading-paradox.csv");
    const std::vector<std::string> told =
        TradesTold(LaboratoryNames(council), council, Laboratory(council).pairwise.trades);
    ASSERT_EQ(told.size(), 3U);
    // The Shopkeepers vote for the Swimming pool on the Farmers' side, the
    // Farmers against the Wind farm on the Shopkeepers'.
    EXPECT_EQ(told[2], "Trade 3: Shopkeepers' union gives way on Swimming pool, in exchange for "
                       "the vote of Farmers' league on Wind farm. True satisfactions: "
                       "Shopkeepers' union +2 and Farmers' league +4; Residents' association "
                       "-16; Farmers' league votes against its own Wind farm.");
}

TEST(ParadoxSentenceTest, WithoutTradesSaysTheVotesStay) {
    Council council = TotalFalls();
    council.opinions = {2, 1, 1, 2, -10, -10};
    EXPECT_EQ(ParadoxSentence(LaboratoryNames(council), Laboratory(council)),
              "Pairwise trading finds no trade that helps both traders: the votes stay as cast.");
}

// The program's own runs of the examples, told beside their numbers.
TEST(RunStoryTest, SaysWhatTheRunDidByFirstOpinions) {
    const auto paradox =
        RecordSilentRun(ClassicTableOf(ExampleCouncil("vote-trading-paradox.csv")), "");
    EXPECT_EQ(FirstOpinionsLine(RunNames::Of(paradox->run), paradox->welfare),
              "By first opinions: 43 before, 19 after; worse off: Farmers' league");
    const auto town = RecordSilentRun(ClassicTableOf(ExampleCouncil("town-council.csv")), "");
    EXPECT_EQ(FirstOpinionsLine(RunNames::Of(town->run), town->welfare),
              "By first opinions: 146 before, 158 after; worse off: Cyclists' club, Parents' "
              "association and Property developers");
}

TEST(RunStoryTest, GroupsAnExchangeMadeAndUndoneOverAndOver) {
    const auto town = RecordSilentRun(ClassicTableOf(ExampleCouncil("town-council.csv")), "");
    const ExchangeLog& log = town->run.Log;
    ASSERT_EQ(log.count(), 10);
    EXPECT_EQ(MadeAndUndoneStretches(log), (std::vector<MadeAndUndone>{{1, 10}}));
    EXPECT_FALSE(UndoesTheOneBefore(log, 1));
    EXPECT_TRUE(UndoesTheOneBefore(log, 2));
    // The program's exchange is the laboratory's one trade, made and undone
    // twice a round.
    EXPECT_EQ(MadeAndUndoneSentence(RunNames::Of(town->run), log, {1, 10}),
              "Exchanges 1 to 10: made and undone 5 times: the same two lobbies (Shopkeepers' "
              "union and Residents' association) give way on the same two proposals (Housing "
              "estate on the old fairground and Underground car park) each time.");
}

TEST(RunStoryTest, TellsAStretchThatEndsOnTheExchangeMadeAgain) {
    NegotiationState state;
    // a 1, p 1, b 2, q 2 turns lobby 2's opinion on 1 and lobby 1's on 2; the
    // second turns them back, as does the fourth; the third turns others.
    state.Log.add({1, 1, 1, 2, 2, 5});
    state.Log.add({2, 2, 2, 1, 1, 3});
    state.Log.add({3, 1, 1, 2, 2, 5});
    state.Log.add({4, 3, 1, 2, 2, 6});
    EXPECT_EQ(MadeAndUndoneStretches(state.Log), (std::vector<MadeAndUndone>{{1, 3}}));
    EXPECT_EQ(MadeAndUndoneSentence(RunNames::Of(state), state.Log, {1, 3}),
              "Exchanges 1 to 3: made and undone 1 time, then made again: the same two lobbies "
              "(Lobby 1 and Lobby 2) give way on the same two proposals (Proj 2 and Proj 1) each "
              "round.");
}

// A proposal passing in 500 of 1000 samples: 50.0 %, and by Wilson's
// formula 0.5 +- 1.96 x sqrt(0.25 / 1000 + 3.84 / 4e6) / 1.00384 = 0.5 +- 0.0309.
TEST(PassRowsTest, GiveEachProposalsShareAndItsInterval) {
    RobustnessPart part;
    part.sums.samples = 1000;
    part.sums.acceptCounts = {500, 1000};
    NegotiationState state;
    state.ProposalName[1] = "Tram";
    EXPECT_EQ(
        PassRows(RunNames::Of(state), part),
        (TextRows{{"", "Passes in", "95 % interval"},
                  {"Tram", "50.0%", "46.9% to 53.1%"},
                  {"Proj 2", PercentText(1.0),
                   PercentText(WilsonInterval(1000, 1000).low) + " to " + PercentText(1.0)}}));
    part.sums = {};
    part.sums.acceptCounts = {0};
    EXPECT_EQ(PassRows(RunNames::Of(state), part),
              (TextRows{{"", "Passes in", "95 % interval"}, {"Tram", "-", "-"}}));
}

} // namespace
} // namespace concordix
