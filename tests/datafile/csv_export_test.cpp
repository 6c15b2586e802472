/*
 * Checks the CSV text made from a small grid and from an exchange log, comparing it whole, with
 * its quotes, empty fields and line ends.
 */
#include "csv_export.h"

#include <gtest/gtest.h>

namespace concordix {
namespace {

TEST(GridCsvTest, QuotesOnlyTheFieldsThatNeedIt) {
    TextGrid grid;
    grid.setColumnCount(3);
    grid.setRowCount(2);
    grid.setCell(0, 0, "Accepted ");   // a trailing blank would be lost unquoted
    grid.setCell(1, 0, "a,b");         // a comma
    grid.setCell(2, 0, "say \"YES\""); // quotes are doubled
    grid.setCell(0, 1, "plain");
    // The line break stays a bare \n inside the quotes, while rows end in \r\n. Column 1 of this
    // row is never set and comes out empty.
    grid.setCell(2, 1, "two\nlines");
    grid.setCell(5, 5, "outside the grid");
    EXPECT_EQ(GridCsv(grid), "\"Accepted \",\"a,b\",\"say \"\"YES\"\"\"\r\n"
                             "plain,,\"two\nlines\"\r\n");
}

TEST(ExchangeLogCsvTest, MarksTheExchangeKeptAsAfter) {
    ExchangeLog log;
    log.add({1, 3, 4, 5, 6, -12});
    log.add({2, 1, 2, 7, 10, 40});
    log.bestExchange = 2;
    EXPECT_EQ(ExchangeLogCsv(log),
              "exchange,round,lobby_a,proposal_p,lobby_b,proposal_q,score,kept_as_after\r\n"
              "1,1,3,4,5,6,-12,no\r\n"
              "2,2,1,2,7,10,40,yes\r\n");
}

} // namespace
} // namespace concordix
