#pragma once

#include "session/council_output.h"
#include "windows/report/run_report.h"

#include <QString>

namespace concordix {

// The most members the page lists; members.csv holds them all.
inline constexpr int MostMembersOnPage = 30;

// The page of a council, as Print prints it and Export writes it: the
// council read from source and its rule, each member's weight and power (the
// first MostMembersOnPage), and what trading does to it when the laboratory
// was made. Keeps its own copy.
ReportPage CouncilPage(const CouncilResult& result, const QString& source);

} // namespace concordix
