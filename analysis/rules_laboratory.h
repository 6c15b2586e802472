#pragma once

#include "analysis/council_power.h"
#include "analysis/decision_rule.h"
#include "analysis/power.h"
#include "analysis/vote_trading.h"
#include "engine/council.h"
#include "engine/data_table.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace concordix {

// The rules laboratory: the same council under other trading and decision
// rules, side by side, every outcome judged by the lobbies' first opinions
// as the welfare analysis judges them, from the data as "Compute" commits it.

inline constexpr std::int64_t DefaultOrders = 1000;
// The most random orders one request trades; their totals add up well inside 64 bits.
inline constexpr std::int64_t MaxOrders = std::int64_t{1} << 32;

struct RulesSettings {
    DecisionRule decision;
    std::int64_t orders = DefaultOrders; // random orders; 0 for none
    std::uint64_t seed = 1;

    friend bool operator==(const RulesSettings&, const RulesSettings&) = default;
};

// One set of decisions and what the lobbies think of it. Per-lobby lists hold
// lobby k + 1 at [k], per-proposal lists proposal k + 1.
struct RuleOutcome {
    std::vector<bool> accepted;
    std::vector<std::int64_t> trueSatisfaction;
    std::int64_t total = 0;
    // Lobbies (from 1) whose true satisfaction is below the one sincere voting gives.
    std::vector<int> worseOff;

    friend bool operator==(const RuleOutcome&, const RuleOutcome&) = default;
};

struct TradingOutcome : RuleOutcome {
    std::vector<VoteTrade> trades; // in the order they were made

    friend bool operator==(const TradingOutcome&, const TradingOutcome&) = default;
};

// Where some of the random orders end.
struct OrdersOutcome : RuleOutcome {
    std::int64_t orders = 0;
    double share = 0.0; // of all the orders

    friend bool operator==(const OrdersOutcome&, const OrdersOutcome&) = default;
};

struct OrdersSummary {
    std::int64_t orders = 0;
    std::uint64_t seed = 0;
    // Every distinct end, the most frequent first; ends reached by as many
    // orders by their decisions read as a binary number, proposal 1 the
    // highest bit, the largest first.
    std::vector<OrdersOutcome> outcomes;
    double meanTotal = 0.0;
    // The orders that end where the first order does.
    std::int64_t firstOrderCount = 0;
    double firstOrderShare = 0.0;

    friend bool operator==(const OrdersSummary&, const OrdersSummary&) = default;
};

// Every trade helped both its traders, yet these lobbies end worse off than
// under sincere voting: the first-order pairwise trading against sincere.
struct TradingParadox {
    std::vector<int> worseOff; // from 1; empty when nobody is
    bool everyLobby = false;
};

struct RulesLaboratory {
    CouncilPower power; // under the decision rule
    RuleOutcome sincere;
    // The After decisions of the program's own run; absent under any rule but
    // majority, the one the program runs, and for a council beyond the
    // program's 8 x 10 table, where its trading does not apply.
    std::optional<RuleOutcome> program;
    bool beyondProgram = false; // a council beyond the program's 8 x 10 table
    TradingOutcome pairwise;    // first-order
    RuleOutcome efficient;
    std::optional<OrdersSummary> orders; // absent for 0 orders
    TradingParadox paradox;
};

struct RulesAnalysis {
    DecisionRule decision;
    // Lobbies (from 1) whose stored weight is negative: the laboratory is not
    // defined then.
    std::vector<int> negativeWeights;
    std::optional<RulesLaboratory> laboratory;
};

// What is wrong with a request, in words; empty when nothing is.
std::string RulesRequestProblem(const RulesSettings& settings);

// The whole laboratory, its random orders shared among up to `threads`
// threads. The request must be sound; otherwise throws std::invalid_argument.
RulesAnalysis AnalyzeRules(const DataTable& data, const RulesSettings& settings, int threads);

// The same, for a caller that may stop it and shows the random orders
// coming (see TradeInRandomOrders): returns nothing when stop is requested
// before the orders are all traded.
using OrdersProgress = std::function<void(std::int64_t ordersDone)>;
std::optional<RulesAnalysis> AnalyzeRulesUnlessStopped(const DataTable& data,
                                                       const RulesSettings& settings, int threads,
                                                       std::stop_token stop,
                                                       const OrdersProgress& progress = {});

// The laboratory of a council of any size, as the classic one but for the
// program's own trading, which is the 8 x 10 table's alone (program is
// absent), with its power under the rule as the caller counted it (exactly
// or by sampling). No weight may be negative; the request must be sound.
// Returns nothing when stop is requested before the orders are all traded.
std::optional<RulesAnalysis> AnalyzeCouncilRules(const Council& council,
                                                 const RulesSettings& settings, CouncilPower power,
                                                 int threads, std::stop_token stop = {},
                                                 const OrdersProgress& progress = {});

// The random orders alone, 1 to MaxOrders of them, for a caller that shows
// them coming: order k (from 0) draws from a generator seeded from (seed, k),
// so the result is the same for any number of threads. progress, when given,
// gets the number of orders done so far after each batch, one call at a time
// from any of the threads, the numbers rising. Returns nothing when stop is
// requested first. No stored weight may be negative.
std::optional<OrdersSummary> TradeInRandomOrders(const DataTable& data, const DecisionRule& rule,
                                                 std::int64_t orders, std::uint64_t seed,
                                                 int threads, std::stop_token stop = {},
                                                 const OrdersProgress& progress = {});
std::optional<OrdersSummary> TradeInRandomOrders(const Council& council, const DecisionRule& rule,
                                                 std::int64_t orders, std::uint64_t seed,
                                                 int threads, std::stop_token stop = {},
                                                 const OrdersProgress& progress = {});

} // namespace concordix
