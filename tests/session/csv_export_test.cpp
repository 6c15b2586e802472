#include "session/csv_export.h"

#include <gtest/gtest.h>

namespace concordix {
namespace {

// Weights 2, 2, 3; lobby 1 = (+8, -1), lobby 2 = (-1, +8), lobby 3 = (-2, -2)
// as Before; After as the run leaves it: (+8, +1), (+1, +8), (-2, -2). The
// run made the exchange and undid it, so it ends on its first opinions.
NegotiationState ThreeLobbiesRun() {
    NegotiationState state;
    state.LobbyCount = 3;
    state.ProposalCount = 2;
    const std::int16_t before[3][2] = {{8, -1}, {-1, 8}, {-2, -2}};
    const std::int16_t after[3][2] = {{8, 1}, {1, 8}, {-2, -2}};
    for (int i = 1; i <= 3; ++i) {
        for (int j = 1; j <= 2; ++j) {
            state.InitialOpinion[i][j] = before[i - 1][j - 1];
            state.Opinion[i][j] = before[i - 1][j - 1];
            state.BestOpinion[i][j] = after[i - 1][j - 1];
        }
    }
    state.Weight[1] = 2;
    state.Weight[2] = 2;
    state.Weight[3] = 3;
    return state;
}

TEST(ResultTableCsvTest, HoldsNumbersANameRowAndAnAcceptedRowWithTheTotal) {
    const NegotiationState state = ThreeLobbiesRun();
    // Before: both votes 2 - 2 - 3 = -3 (NO); satisfactions -8 + 1, 1 - 8, 2 + 2; total -10.
    EXPECT_EQ(ResultTableCsv(state, state.InitialOpinion), ",Proj 1,Proj 2,Satisfaction\r\n"
                                                           "Lobby 1,8,-1,-7\r\n"
                                                           "Lobby 2,-1,8,-7\r\n"
                                                           "Lobby 3,-2,-2,4\r\n"
                                                           "Accepted,NO,NO,-10\r\n");
    // After: both votes 2 + 2 - 3 = 1 (YES); satisfactions 9, 9, -4; total 14. The
    // label carries no trailing blank, unlike the results window's.
    EXPECT_EQ(ResultTableCsv(state, state.BestOpinion), ",Proj 1,Proj 2,Satisfaction\r\n"
                                                        "Lobby 1,8,1,9\r\n"
                                                        "Lobby 2,1,8,9\r\n"
                                                        "Lobby 3,-2,-2,-4\r\n"
                                                        "Accepted,YES,YES,14\r\n");
}

TEST(ResultTableCsvTest, QuotesNamesWhereNeededAndDisarmsFormulas) {
    NegotiationState state = ThreeLobbiesRun();
    state.LobbyName[1] = "=HYPERLINK(\"x\")"; // a formula: quoted for its quotes, and disarmed
    state.LobbyName[2] = "-Minus";
    state.LobbyName[3] = "Caf\xC3\xA9s, bars";
    state.ProposalName[1] = "+1 lane";
    state.ProposalName[2] = "@home";
    EXPECT_EQ(ResultTableCsv(state, state.InitialOpinion), ",'+1 lane,'@home,Satisfaction\r\n"
                                                           "\"'=HYPERLINK(\"\"x\"\")\",8,-1,-7\r\n"
                                                           "'-Minus,-1,8,-7\r\n"
                                                           "\"Caf\xC3\xA9s, bars\",-2,-2,4\r\n"
                                                           "Accepted,NO,NO,-10\r\n");
}

TEST(ResultTableCsvTest, WithoutProposalsStillNamesTheLobbies) {
    NegotiationState state;
    state.LobbyCount = 2;
    EXPECT_EQ(ResultTableCsv(state, state.InitialOpinion),
              ",Satisfaction\r\nLobby 1,0\r\nLobby 2,0\r\nAccepted,0\r\n");
}

TEST(ExchangeLogCsvTest, SaysWhoGaveWayOnWhatByName) {
    NegotiationState state = ThreeLobbiesRun();
    state.LobbyName[1] = "Shops";
    state.ProposalName[2] = "Tram";
    // Lobby a gives way on q, lobby b on p. Judged by the first opinions: both
    // proposals accepted after the first, 8 - 1 = 7 for lobbies 1 and 2 and
    // -2 - 2 = -4 for lobby 3, 10 in all; rejected again after the second,
    // -10 as Before, lower than the 10 before it.
    state.Log.add({1, 1, 1, 2, 2, 14});
    state.Log.add({1, 2, 2, 1, 1, -10});
    state.Log.bestExchange = 1;
    EXPECT_EQ(ExchangeLogCsv(state),
              "exchange,round,first_lobby,first_gives_way_on,second_lobby,second_gives_way_on,"
              "total_after,kept_as_after,true_total_after,true_total_lowered\r\n"
              "1,1,Shops,Tram,Lobby 2,Proj 1,14,yes,10,no\r\n"
              "2,1,Lobby 2,Proj 1,Shops,Tram,-10,no,-10,yes\r\n");
}

} // namespace
} // namespace concordix
