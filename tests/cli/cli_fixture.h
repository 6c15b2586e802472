#pragma once

#include "cli/runner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace concordix::testing {

// Weights 2, 2, 3; lobby 1 = (+8, -1), lobby 2 = (-1, +8), lobby 3 = (-2, -2).
inline constexpr std::string_view ThreeLobbyFile = "  8  -1  2\r\n  -1  8  2\r\n  -2  -2  3\r\n";

inline const std::string TownCouncilCsv = CONCORDIX_EXAMPLES_DIR "/town-council.csv";

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// input is what standard input holds.
inline Outcome RunCli(const std::vector<std::string>& args, const std::string& input = "") {
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const int exitCode = RunCommandLine(views, in, out, err);
    return {exitCode, out.str(), err.str()};
}

// The text from the first from up to the to after it (to the end for an
// empty to).
inline std::string Between(const std::string& text, const std::string& from,
                           const std::string& to) {
    const std::size_t start = text.find(from);
    if (start == std::string::npos) return "(no " + from + ")";
    const std::size_t end = to.empty() ? std::string::npos : text.find(to, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Every line on standard error starts with the program's name.
inline void ExpectEveryLineNamesTheProgram(const std::string& err) {
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(line.rfind("concordix-run: ", 0), 0u) << "line: " << line;
    }
}

// Gives each test a fresh folder for its fixture files.
class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "concordix-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
    }
    void TearDown() override {
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
    }

    std::string Write(const std::string& name, std::string_view bytes) const {
        const std::filesystem::path path = m_dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

  private:
    std::filesystem::path m_dir;
};

} // namespace concordix::testing
