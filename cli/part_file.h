#pragma once

#include "robustness.h"

#include <ostream>
#include <string>
#include <string_view>
#include <variant>

namespace concordix {

// Written into every part; a part of another version is refused, since its
// samples may have been drawn otherwise.
inline constexpr int PartFormatVersion = 1;

// Parts are small (a distribution of at most 65536 totals); a larger file is
// not one, and is refused before it is read.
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

} // namespace concordix
