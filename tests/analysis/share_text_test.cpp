/*
 * Checks how a share from 0 to 1 is written as a percentage with one decimal, by one parameterized
 * test over shares, signs and expected texts.
 */
#include "analysis/share_text.h"

#include <gtest/gtest.h>

#include <string>

namespace concordix {
namespace {

struct ShareCase {
    double share;
    const char* sign;
    std::string text;
};

class PercentTextTest : public ::testing::TestWithParam<ShareCase> {};

// "0.0" must mean never and "100.0" always: a share that only rounds there says so.
TEST_P(PercentTextTest, ReadsAsTheShareIs) {
    const ShareCase& c = GetParam();
    EXPECT_EQ(PercentText(c.share, c.sign), c.text);
}

// 0.0001 is 0.01 % and would round to 0.0, while 0.9999 is 99.99 % and would round to 100.0. A
// space before the sign comes from the sign itself.
INSTANTIATE_TEST_SUITE_P(Shares, PercentTextTest,
                         ::testing::Values(ShareCase{0.0, "%", "0.0%"},
                                           ShareCase{0.0001, "%", "under 0.1%"},
                                           ShareCase{2.0 / 7.0, "%", "28.6%"},
                                           ShareCase{0.9999, " %", "over 99.9 %"},
                                           ShareCase{1.0, " %", "100.0 %"}));

} // namespace
} // namespace concordix
