#include "analysis/swing_counting.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace concordix {

namespace {

using Residue = std::uint64_t;

// Primes between 2^61 and 2^62: two residues sum below 2^63.
std::vector<Residue> PrimesAbove261(std::size_t count) {
    std::vector<Residue> primes;
    mpz_class candidate = mpz_class(1) << 61;
    while (primes.size() < count) {
        mpz_nextprime(candidate.get_mpz_t(), candidate.get_mpz_t());
        primes.push_back(candidate.get_ui());
    }
    return primes;
}

Residue AddMod(Residue a, Residue b, Residue p) {
    const Residue sum = a + b;
    return sum >= p ? sum - p : sum;
}
Residue SubMod(Residue a, Residue b, Residue p) { return a >= b ? a - b : a + p - b; }
Residue MulMod(Residue a, Residue b, Residue p) {
    __extension__ typedef unsigned __int128 Wide;
    return static_cast<Residue>(Wide{a} * b % p);
}
Residue PowMod(Residue base, Residue exponent, Residue p) {
    Residue result = 1;
    for (; exponent > 0; exponent >>= 1, base = MulMod(base, base, p)) {
        if ((exponent & 1) != 0) result = MulMod(result, base, p);
    }
    return result;
}

// into[k] += from[k] (mod p) for k below count; the two do not overlap.
// Nearly all of a count's time: vectorized, and compiled for the wider
// vector units too, where the processor has them. Below p, the sum less p
// wraps around above it, so the smaller of the two is the sum modulo p.
__attribute__((target_clones("avx512f", "avx2", "default"), optimize("tree-vectorize"))) void
AddInto(Residue* __restrict into, const Residue* __restrict from, std::int64_t count, Residue p) {
    for (std::int64_t k = 0; k < count; ++k) {
        const Residue sum = into[k] + from[k];
        into[k] = std::min(sum, sum - p);
    }
}

// C(n, s) mod p for s from 0 to n; p is a prime above n.
std::vector<Residue> BinomialsMod(std::int64_t n, Residue p) {
    std::vector<Residue> row(static_cast<std::size_t>(n) + 1, 1);
    for (std::int64_t s = 1; s <= n; ++s) {
        row[static_cast<std::size_t>(s)] =
            MulMod(MulMod(row[static_cast<std::size_t>(s - 1)], static_cast<Residue>(n - s + 1), p),
                   PowMod(static_cast<Residue>(s), p - 2, p), p);
    }
    return row;
}

// The counts of one prime: coalitions of at most each weight, all sizes
// together or size by size, then each member's swings from them.
class WeightCounter {
  public:
    WeightCounter(const WeightCountPlan& plan, std::vector<std::int64_t> ascending)
        : m_plan(plan), m_ascending(std::move(ascending)),
          m_members(static_cast<std::int64_t>(plan.weights.size())) {
        if (!plan.bySize) return;
        // Row s holds the coalitions of s members, whose weights lie between
        // the s lightest and the s heaviest: only that band is kept.
        std::int64_t lightest = 0;
        std::int64_t heaviest = 0;
        for (std::int64_t s = 0; s <= m_members && lightest < plan.range; ++s) {
            if (s > 0) {
                lightest += m_ascending[static_cast<std::size_t>(s - 1)];
                heaviest += m_ascending[static_cast<std::size_t>(m_members - s)];
                if (lightest >= plan.range) break;
            }
            m_rows.push_back({lightest, std::min(heaviest, plan.range - 1), m_cells});
            m_cells += m_rows.back().high - lightest + 1;
        }
    }

    // Each member's swings modulo p into swings: [i * width + s] by size, or
    // [i] in all; false when stopped first.
    bool count(Residue p, std::vector<Residue>& swings, CountControl& control,
               const std::function<void(double)>& done) {
        m_p = p;
        if (!(m_plan.bySize ? countBySize(control, done) : countAll(control, done))) return false;
        swings.clear();
        if (m_plan.bySize) m_binomials = BinomialsMod(m_members - 1, p);
        for (std::int64_t i = 0; i < m_members; ++i) {
            const std::int64_t v = m_plan.weights[static_cast<std::size_t>(i)];
            Residue total = 0;
            for (std::int64_t s = 0; s < m_members; ++s) {
                const Residue here = swingsOfSize(v, s);
                if (m_plan.bySize) swings.push_back(here);
                total = AddMod(total, here, p);
                if (!m_plan.bySize) break; // every size at once
            }
            if (!m_plan.bySize) swings.push_back(total);
        }
        return true;
    }

  private:
    struct Row {
        std::int64_t low = 0; // the weights it holds
        std::int64_t high = 0;
        std::int64_t first = 0; // where it starts in m_counts
    };

    bool countAll(CountControl& control, const std::function<void(double)>& done) {
        m_counts.assign(static_cast<std::size_t>(m_plan.range), 0);
        m_counts[0] = 1;
        Residue* counts = m_counts.data();
        std::int64_t reach = 0; // the heaviest coalition counted so far
        for (std::size_t k = 0; k < m_ascending.size(); ++k) {
            if (control.shouldStop()) return false;
            const std::int64_t v = m_ascending[k];
            if (v == 0) { // a member of weight 0 doubles every count
                for (std::int64_t t = 0; t <= reach; ++t)
                    counts[t] = AddMod(counts[t], counts[t], m_p);
                continue;
            }
            reach = std::min(reach + v, m_plan.range - 1);
            // Descending, in blocks of v that read only counts not yet changed.
            for (std::int64_t top = reach; top >= v; top -= v) {
                const std::int64_t bottom = std::max(v, top - v + 1);
                AddInto(counts + bottom, counts + bottom - v, top - bottom + 1, m_p);
            }
            done(static_cast<double>(k + 1) / static_cast<double>(m_ascending.size()));
        }
        for (std::int64_t t = 1; t < m_plan.range; ++t)
            counts[t] = AddMod(counts[t], counts[t - 1], m_p);
        return true;
    }

    bool countBySize(CountControl& control, const std::function<void(double)>& done) {
        m_counts.assign(static_cast<std::size_t>(m_cells), 0);
        if (m_rows.empty()) return true;
        m_counts[0] = 1; // the empty coalition
        const auto rows = static_cast<std::int64_t>(m_rows.size());
        std::vector<std::int64_t> processed; // prefix sums of the weights counted
        processed.push_back(0);
        for (std::size_t k = 0; k < m_ascending.size(); ++k) {
            if (control.shouldStop()) return false;
            const std::int64_t v = m_ascending[k];
            const auto counted = static_cast<std::int64_t>(k);
            // Row s gains row s - 1 moved up by v; s descending, so that row
            // s - 1 is still without this member.
            for (std::int64_t s = std::min(counted + 1, rows - 1); s >= 1; --s) {
                const Row& below = m_rows[static_cast<std::size_t>(s - 1)];
                const Row& row = m_rows[static_cast<std::size_t>(s)];
                // The s - 1 heaviest so far bound what row s - 1 holds now.
                const std::int64_t belowHigh = std::min(
                    below.high, processed[k] - processed[k - static_cast<std::size_t>(s - 1)]);
                const std::int64_t from = std::max(row.low, below.low + v);
                const std::int64_t to = std::min(row.high, belowHigh + v);
                if (from > to) continue;
                AddInto(m_counts.data() + row.first + (from - row.low),
                        m_counts.data() + below.first + (from - v - below.low), to - from + 1, m_p);
            }
            processed.push_back(processed.back() + v);
            done(static_cast<double>(k + 1) / static_cast<double>(m_ascending.size()));
        }
        for (const Row& row : m_rows) {
            Residue* values = m_counts.data() + row.first;
            for (std::int64_t t = 1; t <= row.high - row.low; ++t) {
                values[t] = AddMod(values[t], values[t - 1], m_p);
            }
        }
        return true;
    }

    // Coalitions of s members (of all) weighing at most weight.
    Residue atMost(std::int64_t s, std::int64_t weight) const {
        if (weight < 0) return 0;
        if (!m_plan.bySize)
            return m_counts[static_cast<std::size_t>(std::min(weight, m_plan.range - 1))];
        if (s >= static_cast<std::int64_t>(m_rows.size())) return 0;
        const Row& row = m_rows[static_cast<std::size_t>(s)];
        if (weight < row.low) return 0;
        return m_counts[static_cast<std::size_t>(row.first + std::min(weight, row.high) - row.low)];
    }

    // Coalitions of s of the others of a member of weight v weighing at most
    // weight: those of all members, less those that hold the member, which
    // are coalitions of s - 1 others weighing v less, and so on.
    Residue othersAtMost(std::int64_t v, std::int64_t s, std::int64_t weight) const {
        Residue sum = 0;
        for (std::int64_t k = 0; weight - k * v >= 0; ++k) {
            if (m_plan.bySize && k > s) break;
            const Residue term = atMost(s - k, weight - k * v);
            sum = (k % 2 == 0) ? AddMod(sum, term, m_p) : SubMod(sum, term, m_p);
        }
        return sum;
    }

    // The member's swing coalitions of s others (of any size, without sizes).
    Residue swingsOfSize(std::int64_t v, std::int64_t s) const {
        const std::int64_t withMember = m_plan.needed[static_cast<std::size_t>(s + 1)];
        const std::int64_t alone = m_plan.needed[static_cast<std::size_t>(s)];
        if (withMember == WinningCoalitions::Never || alone <= withMember - v) return 0;
        const Residue upTo = alone == WinningCoalitions::Never
                                 ? m_binomials[static_cast<std::size_t>(s)]
                                 : othersAtMost(v, s, alone - 1);
        return SubMod(upTo, othersAtMost(v, s, withMember - v - 1), m_p);
    }

    const WeightCountPlan& m_plan;
    std::vector<std::int64_t> m_ascending;
    std::int64_t m_members;
    std::vector<Row> m_rows;
    std::int64_t m_cells = 0;
    Residue m_p = 0;
    std::vector<Residue> m_counts;
    std::vector<Residue> m_binomials; // C(n - 1, s)
};

} // namespace

WeightCountPlan PlanWeightCount(const std::vector<std::int64_t>& weights,
                                const WinningCoalitions& rule, bool bySize) {
    WeightCountPlan plan;
    plan.bySize = bySize;
    std::int64_t divisor = 0;
    for (const std::int64_t weight : weights) divisor = std::gcd(divisor, weight);
    divisor = std::max<std::int64_t>(divisor, 1);
    for (const std::int64_t weight : weights) plan.weights.push_back(weight / divisor);
    const auto n = static_cast<std::int64_t>(weights.size());
    for (std::int64_t s = 0; s <= n; ++s) {
        const std::int64_t needed = rule.weightNeeded(s);
        // w >= needed exactly when w / divisor >= needed / divisor, rounded up.
        plan.needed.push_back(needed == WinningCoalitions::Never
                                  ? needed
                                  : needed / divisor + (needed % divisor != 0));
        if (needed != WinningCoalitions::Never)
            plan.range = std::max(plan.range, plan.needed.back());
    }
    // The empty coalition at least, for the sizes at which no weight is enough.
    plan.range = std::max<std::int64_t>(plan.range, 1);
    const double primes = std::ceil(static_cast<double>(n + 1) / 61.0);
    // The table of one prime at a time, and the residues of every count kept.
    const double counts = static_cast<double>(n) * (bySize ? static_cast<double>(n) : 1.0);
    double table = static_cast<double>(plan.range);
    if (bySize) {
        std::vector<std::int64_t> ascending = plan.weights;
        std::sort(ascending.begin(), ascending.end());
        table = 0.0;
        std::int64_t lightest = 0;
        std::int64_t heaviest = 0;
        for (std::int64_t s = 0; s <= n; ++s) {
            if (s > 0) {
                lightest += ascending[static_cast<std::size_t>(s - 1)];
                heaviest += ascending[static_cast<std::size_t>(n - s)];
            }
            if (lightest >= plan.range) break;
            table += static_cast<double>(std::min(heaviest, plan.range - 1) - lightest + 1);
        }
    }
    const double bytes =
        8.0 * (table + counts * primes) + counts * (static_cast<double>(n) / 8.0 + 32.0);
    plan.bytes = bytes >= 1.8e19 ? UINT64_MAX : static_cast<std::uint64_t>(bytes);
    plan.work = primes * static_cast<double>(n) * table;
    return plan;
}

std::optional<SwingCounts> CountSwingsOverWeights(const WeightCountPlan& plan,
                                                  CountControl& control) {
    const auto n = static_cast<std::int64_t>(plan.weights.size());
    SwingCounts counts;
    const std::size_t width = plan.bySize ? static_cast<std::size_t>(n) : 1;
    // Every count is at most 2^(n - 1), below the product of the primes.
    const std::vector<Residue> primes = PrimesAbove261(static_cast<std::size_t>((n + 1 + 60) / 61));
    std::vector<std::int64_t> ascending = plan.weights;
    std::sort(ascending.begin(), ascending.end());
    WeightCounter counter(plan, std::move(ascending));

    // Garner's form: value = r0 + p0 (t1 + p1 (t2 + ...)), one prime at a time.
    std::vector<mpz_class> values(static_cast<std::size_t>(n) * width);
    mpz_class product = 1;
    std::vector<Residue> residues;
    for (std::size_t k = 0; k < primes.size(); ++k) {
        const Residue p = primes[k];
        const auto share = [&](double done) {
            control.progress((static_cast<double>(k) + done) / static_cast<double>(primes.size()));
        };
        if (!counter.count(p, residues, control, share)) return std::nullopt;
        const Residue inverse = PowMod(mpz_fdiv_ui(product.get_mpz_t(), p), p - 2, p);
        for (std::size_t c = 0; c < values.size(); ++c) {
            const Residue known = mpz_fdiv_ui(values[c].get_mpz_t(), p);
            const Residue step = MulMod(SubMod(residues[c], known, p), inverse, p);
            values[c] += product * mpz_class(static_cast<unsigned long>(step));
        }
        product *= mpz_class(static_cast<unsigned long>(p));
    }

    counts.total.resize(static_cast<std::size_t>(n));
    if (plan.bySize) counts.bySize.resize(static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        if (!plan.bySize) {
            counts.total[i] = values[i];
            continue;
        }
        auto first = values.begin() + static_cast<std::ptrdiff_t>(i * width);
        counts.bySize[i].assign(first, first + static_cast<std::ptrdiff_t>(width));
        for (const mpz_class& swings : counts.bySize[i]) counts.total[i] += swings;
    }
    control.progress(1.0);
    return counts;
}

} // namespace concordix
