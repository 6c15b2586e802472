#pragma once

#include "analysis/council_power.h"
#include "datafile/file_replacing.h"
#include "engine/council.h"
#include "engine/negotiation_state.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace concordix {

// The results as a spreadsheet opens them (RFC 4180, UTF-8, CR LF). Built
// from the state and its names, not from what a window shows, so that the
// windows and the runner write the same files. A name that a spreadsheet
// would run as a formula (one starting with =, +, - or @) gets a leading '.

// One opinion matrix's table: an empty corner cell, the proposals' names and
// "Satisfaction" in the first row; per lobby its name, its opinions and its
// satisfaction; last the row "Accepted", YES or NO per proposal, and the
// total satisfaction as a number.
std::string ResultTableCsv(const NegotiationState& state, const OpinionMatrix& opinions);

// The run's exchanges, one row each after a header row, lobbies and
// proposals by name: the first lobby (the log's a) gives way on its proposal
// (q), the second (b) on p; total_after is the total satisfaction just after
// the exchange, and kept_as_after says whether its state is the After table;
// true_total_after is the total judged by the first opinions just after it,
// as the log window shows it, and true_total_lowered whether the exchange
// made that total lower than it was just before.
std::string ExchangeLogCsv(const NegotiationState& state);

inline constexpr const char* BeforeCsvName = "before.csv";
inline constexpr const char* AfterCsvName = "after.csv";
inline constexpr const char* LogCsvName = "log.csv";

// before.csv (InitialOpinion), after.csv (BestOpinion) and log.csv in folder,
// for ReplaceFiles, beside any other files an export writes.
std::vector<FileToWrite> CsvExportFiles(const std::filesystem::path& folder,
                                        const NegotiationState& state);

// Writes files into folder, all or none (ReplaceFiles), under the folder's
// export lock; waiting is told when another export holds it for a second.
// The one way the runner and the windows export.
SaveResult WriteExport(const std::filesystem::path& folder, std::span<const FileToWrite> files,
                       const std::function<void(const std::string&)>& waiting = {});

// A council's members, a row each after a header row: member, weight,
// weight_share, banzhaf, shapley_shubik, and for a sampled count the 95 %
// intervals (banzhaf_low, banzhaf_high, shapley_shubik_low,
// shapley_shubik_high). Numbers in full, as a program reads them back;
// without power (none, or not counted) its cells are empty.
std::string CouncilMembersCsv(const Council& council, const CouncilPower* power);

// Writes the CsvExportFiles by WriteExport.
SaveResult WriteCsvExport(const std::filesystem::path& folder, const NegotiationState& state,
                          const std::function<void(const std::string&)>& waiting = {});

} // namespace concordix
