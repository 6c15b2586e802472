#pragma once

#include "analysis/robustness.h"
#include "analysis/sampled_power.h"

#include <ostream>
#include <string>
#include <string_view>
#include <variant>

namespace concordix {

// Written into every part; a part of another version is refused, since its
// samples may have been drawn otherwise.
inline constexpr int PartFormatVersion = 1;

// Parts are small (a distribution of at most 65536 totals, or three counts
// for each of at most 10000 members); a larger file is not one, and is
// refused before it is read.
inline constexpr std::uint64_t MaxPartFileBytes = 16 * 1024 * 1024;

// The part as one JSON object on one line, every sum a plain integer:
// {"robustness_part": {"version": 1, "seed": s, "noise": k,
//  "data_fingerprint": "<16 hex digits>", "range": {"first": f, "count": c},
//  "sums": {"samples": n, "accept_counts": [...], "total_sum": ..., "total_squares": ...,
//  "total_min": ..., "total_max": ..., "hurt_count": ..., "total_counts": [[total, samples],
//  ...]}}}
void WritePartJson(std::ostream& out, const RobustnessPart& part);

// A part from the text of a part file: the object above, exactly, with every
// key, no other and each value of its kind and range; the part's own sums are
// then checked by PartProblem. A failure is a sentence naming where the text
// is wrong ("line 1, column 40: ...") without the file's name.
std::variant<RobustnessPart, std::string> ParsePart(std::string_view text);

// A part of sampled power, written by --power --sample-range:
// {"power_part": {"version": 1, "seed": s, "decision": "quota:39/45",
//  "weights": [...], "range": {"first": f, "count": c}, "sums": {"samples": n,
//  "banzhaf_swings": [...], "swings_times_swingers": [...], "swingers": x,
//  "swingers_squared": y, "shapley_shubik_swings": [...]}}}
void WritePowerPartJson(std::ostream& out, const PowerPart& part);

// A part of either kind, told by its one key; a failure as ParsePart says it.
std::variant<RobustnessPart, PowerPart, std::string> ParseAnyPart(std::string_view text);

} // namespace concordix
