#pragma once

#include "engine/count_limits.h"

#include <array>
#include <cassert>
#include <cstdint>
#include <string>
#include <vector>

namespace concordix {

inline constexpr int MatrixDim = 20;
// A run starts no further round once FailureCount exceeds this.
inline constexpr int FailureLimit = 100;
inline constexpr double InitialBestScore = -60000.0;
inline constexpr std::int32_t RoundsPerRun = 5;

// MatrixDim slots numbered 1..MatrixDim, as lobbies and proposals are.
template <typename T> class Slots {
  public:
    constexpr T& operator[](int number) {
        assert(number >= 1 && number <= MatrixDim);
        return m_values[static_cast<std::size_t>(number - 1)];
    }
    constexpr const T& operator[](int number) const {
        assert(number >= 1 && number <= MatrixDim);
        return m_values[static_cast<std::size_t>(number - 1)];
    }
    friend constexpr bool operator==(const Slots&, const Slots&) = default;

  private:
    std::array<T, MatrixDim> m_values{};
};

// Indexed [lobby][proposal], both from 1. Copies take all slots, used or not.
template <typename T> using SlotMatrix = Slots<Slots<T>>;

// 16 bits because an opinion read from a file or a grid keeps exactly its
// low 16 bits; the arithmetic on opinions happens at that width too.
using OpinionMatrix = SlotMatrix<std::int16_t>;

// A run makes at most one exchange per (A, P, B, Q) in each round.
inline constexpr int MaxExchangesPerRun =
    RoundsPerRun * MaxLobbies * MaxProposals * (MaxLobbies - 1) * MaxProposals;

// One exchange as it was made: lobby a gave way on proposal q and lobby b on p.
struct ExchangeRecord {
    std::int16_t round = 0;
    std::int8_t a = 0;
    std::int8_t p = 0;
    std::int8_t b = 0;
    std::int8_t q = 0;
    std::int32_t score = 0; // Score just after the exchange

    friend bool operator==(const ExchangeRecord&, const ExchangeRecord&) = default;
};

// The exchanges of the latest run, in the order they were made. Room for a
// whole run is reserved up front, so that a run allocates nothing; the pages
// are only touched as exchanges are recorded. A run with counts beyond
// MaxLobbies and MaxProposals records its first MaxExchangesPerRun exchanges.
class ExchangeLog {
  public:
    ExchangeLog() { m_records.reserve(MaxExchangesPerRun); }

    int count() const { return static_cast<int>(m_records.size()); }
    // 0-based, in the order the exchanges were made.
    const ExchangeRecord& operator[](int index) const {
        assert(index >= 0 && index < count());
        return m_records[static_cast<std::size_t>(index)];
    }
    auto begin() const { return m_records.begin(); }
    auto end() const { return m_records.end(); }

    void clear() {
        m_records.clear();
        bestExchange = 0;
    }
    // Returns false, recording nothing, once the log is full.
    bool add(const ExchangeRecord& record) {
        if (count() == MaxExchangesPerRun) return false;
        m_records.push_back(record);
        return true;
    }

    // 1-based position of the exchange whose state is kept as After; 0 for none.
    int bestExchange = 0;

  private:
    std::vector<ExchangeRecord> m_records;
};

// Everything a run reads and writes: the counts, the data, the decisions and
// satisfaction of the current state, the best state and the run's counters.
// Small and plain, so that an analysis can copy it for each trial run.
struct NegotiationCore {
    std::int32_t LobbyCount = 0;
    std::int32_t ProposalCount = 0;

    OpinionMatrix Opinion{};
    OpinionMatrix InitialOpinion{};
    OpinionMatrix BestOpinion{};

    // 8 bits: a weight keeps its low 8 bits, so 200 is stored as -56.
    Slots<std::int8_t> Weight{};
    // Sum of the weights at their full values, before narrowing.
    std::int32_t TotalWeight = 0;
    std::int32_t HalfWeight = 0;

    // 16 bits: votes are summed at that width.
    Slots<std::int16_t> Tally{};
    SlotMatrix<std::uint8_t> Satisfied{};
    Slots<std::int16_t> PartnerThreshold{};

    double Score = 0.0;
    double BestScore = 0.0;
    std::uint16_t ExchangeCount = 0;
    std::int32_t FailureCount = 0;
    std::int32_t RoundLimit = 0;
};

// The engine's state for a run, zero-filled at construction: made from the
// data for the run and kept afterwards only in what records the run. Beside
// what a run needs it keeps the names of the lobbies and proposals (empty: the
// default name), the data committed at their given values and the run's log.
struct NegotiationState : NegotiationCore {
    Slots<std::string> LobbyName{};
    Slots<std::string> ProposalName{};

    // The opinions and weights of the latest commit as they were given, before
    // narrowing (a weight given as 200 is 200 here and -56 in Weight): the
    // analyses of a run take the values the user gave. Slots in use only.
    SlotMatrix<std::int32_t> GivenOpinion{};
    Slots<std::int32_t> GivenWeight{};

    ExchangeLog Log{};
};

} // namespace concordix
