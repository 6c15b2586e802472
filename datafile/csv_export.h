#pragma once

#include "file_replacing.h"
#include "negotiation_state.h"
#include "text_grid.h"

#include <filesystem>
#include <string>

namespace concordix {

// A table exactly as the results window shows it: one CSV row per grid row,
// the header row first (RFC 4180: CR LF line ends, fields quoted when they
// hold a comma, a quote, a line end or a blank at either end).
std::string GridCsv(const TextGrid& grid);

// The exchanges of a run, one row each, after a header row; the exchange whose
// state was kept as After is marked in the last column.
std::string ExchangeLogCsv(const ExchangeLog& log);

inline constexpr const char* BeforeCsvName = "before.csv";
inline constexpr const char* AfterCsvName = "after.csv";
inline constexpr const char* LogCsvName = "log.csv";

// Writes before.csv, after.csv and log.csv into folder, each replacing any
// older file whole. Stops at the first file that cannot be written.
SaveResult WriteCsvExport(const std::filesystem::path& folder, const TextGrid& before,
                          const TextGrid& after, const ExchangeLog& log);

} // namespace concordix
