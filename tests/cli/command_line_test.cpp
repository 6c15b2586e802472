// How the runner's command line is taken apart: the forms an option may be
// written in, what is refused, and the help's groups.

#include "cli/options.h"
#include "tests/cli/cli_fixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace concordix {
namespace {

using testing::CliTest;
using testing::ExpectEveryLineNamesTheProgram;
using testing::Outcome;
using testing::RunCli;
using testing::ThreeLobbyFile;

// The group whose heading comes last before each option's line, in the
// order of the help.
std::vector<std::pair<std::string, std::string>> OptionsByGroup(const std::string& help) {
    // One entry for each option line, in reading order. Nothing is merged or sorted, so an option
    // that is listed twice, moved or put under another heading changes the result and fails the
    // comparison below. An option ahead of the first heading would get an empty group.
    std::vector<std::pair<std::string, std::string>> found;
    std::istringstream lines(help);
    std::string group;
    for (std::string line; std::getline(lines, line);) {
        // A heading ends in a colon and holds no space, such as "Input:". The space test keeps a
        // sentence that ends in a colon from being taken for a group, and the test for an empty
        // line has to come first because back() needs a character.
        if (!line.empty() && line.back() == ':' && line.find(' ') == std::string::npos) {
            group = line.substr(0, line.size() - 1);
        } else if (line.starts_with("  --")) {
            // The name runs from column 2 to the next space. In "  --lobbies L" that space is at
            // 11, so 11 - 2 = 9 characters are taken. On a line with no further space find gives
            // npos, and substr cuts the huge count to the end of the line.
            found.emplace_back(group, line.substr(2, line.find(' ', 2) - 2));
        }
    }
    return found;
}

TEST(CommandLineHelp, ListsEveryOptionOnceInItsGroup) {
    // The order counts as well as the pairs: a new option needs its row at the place where the
    // help prints it.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Input", "--lobbies"},     {"Input", "--proposals"},       {"Output", "--json"},
        {"Output", "--csv"},        {"Output", "--help"},           {"Analysis", "--analysis"},
        {"Analysis", "--samples"},  {"Analysis", "--noise"},        {"Analysis", "--seed"},
        {"Analysis", "--threads"},  {"Analysis", "--sample-range"}, {"Rules", "--rules"},
        {"Rules", "--decision"},    {"Rules", "--orders"},          {"Power", "--power"},
        {"Power", "--power-limit"}, {"Power", "--power-samples"},   {"Parts", "--merge"},
    };
    EXPECT_EQ(OptionsByGroup(HelpText()), expected) << HelpText();
    // Each option shows the value it takes.
    for (const std::string_view shown :
         {"  --lobbies L ", "  --csv DIR ", "  --sample-range FIRST:COUNT\n", "  --decision RULE ",
          "  --merge PART... "}) {
        // The blank or line break that ends each text pins the end of the value's name, so a
        // longer name there would not match.
        EXPECT_NE(HelpText().find(shown), std::string::npos) << shown;
    }
    EXPECT_TRUE(HelpText().starts_with("Usage: concordix-run ")) << HelpText();
    EXPECT_TRUE(HelpText().ends_with("2 for wrong arguments.\n")) << HelpText();
}

// Written differently, the same request: each pair gives the same run.
struct SameRunCase {
    // Becomes part of the test's name, where GoogleTest accepts just letters, digits and
    // underscores, and wants each name once in a suite.
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> sameAs;
};

// GoogleTest finds this by the row's type, so it has to stay in the namespace of the struct.
// Without it a failure would show the row as raw bytes.
void PrintTo(const SameRunCase& row, std::ostream* out) { *out << row.name; }

// CliTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring a second Test base. The leading :: is needed
// because a plain testing inside concordix names concordix::testing.
class SameRunTest : public CliTest, public ::testing::WithParamInterface<SameRunCase> {};

// Compares the two runs with each other and not with a fixed text, so a change to what the runner
// prints needs no change here.
TEST_P(SameRunTest, GivesTheSameOutput) {
    const std::string file = Write("data.txt", ThreeLobbyFile);
    // args is taken by value because the file is appended to it. The file goes last, so in the row
    // that ends in "--" it is the word right after the end of the options.
    const auto run = [&file](std::vector<std::string> args) {
        args.push_back(file);
        return RunCli(args);
    };
    const Outcome written = run(GetParam().args);
    const Outcome plain = run(GetParam().sameAs);
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(written.out, plain.out);
    EXPECT_EQ(written.err, plain.err);
    // Two runs that both printed nothing would pass as equal; this rules that out.
    EXPECT_FALSE(plain.out.empty());
}

// The rows leave out the file, which the test appends. RepeatedFlags shows that a switch may be
// given again, whereas an option with a value may not (GivenTwiceInTwoForms below).
INSTANTIATE_TEST_SUITE_P(
    Forms, SameRunTest,
    ::testing::Values(
        SameRunCase{
            "ValuesAfterEquals",
            {"--lobbies=3", "--proposals=2", "--json", "--analysis", "--samples=5"},
            {"--lobbies", "3", "--proposals", "2", "--json", "--analysis", "--samples", "5"}},
        // A value after '=' is taken as it is too, '=' and all.
        SameRunCase{"DecisionAfterEquals",
                    {"--lobbies=3", "--proposals=2", "--json", "--rules", "--orders=0",
                     "--decision=quota:2/3"},
                    {"--lobbies", "3", "--proposals", "2", "--json", "--rules", "--orders", "0",
                     "--decision", "quota:2/3"}},
        SameRunCase{"RepeatedFlags",
                    {"--json", "--lobbies", "3", "--json", "--proposals", "2", "--json"},
                    {"--json", "--lobbies", "3", "--proposals", "2"}},
        SameRunCase{"EndOfOptionsBeforeTheFile",
                    {"--lobbies", "3", "--proposals", "2", "--json", "--"},
                    {"--lobbies", "3", "--proposals", "2", "--json"}}),
    [](const auto& info) { return info.param.name; });

// In args, "@good" stands for a readable three-lobby file.
struct RefusedCase {
    std::string name;
    std::vector<std::string> args;
    // Compared with the entire first line, so a part of the message is not enough.
    std::string message; // the first line on standard error, after the program's name
};

void PrintTo(const RefusedCase& row, std::ostream* out) { *out << row.name; }

class RefusedTest : public CliTest, public ::testing::WithParamInterface<RefusedCase> {};

// Exit code 2 stands for wrong arguments, as the last line of the help says. A refusal leaves
// standard output empty and follows its message with the usage, also under the program's name.
TEST_P(RefusedTest, IsAUsageErrorNamingTheArgument) {
    const std::string good = Write("good.txt", ThreeLobbyFile);
    std::vector<std::string> args;
    // The mark is replaced just where it is the entire argument; inside a longer one, such as
    // "--csv=@good", it would stay as written.
    for (const std::string& arg : GetParam().args) args.push_back(arg == "@good" ? good : arg);
    const Outcome run = RunCli(args);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "concordix-run: " + GetParam().message);
    EXPECT_NE(run.err.find("concordix-run: usage: concordix-run"), std::string::npos) << run.err;
    ExpectEveryLineNamesTheProgram(run.err);
}

// GivenTwiceInTwoForms repeats the same value, 3, so the repetition itself is refused, not a
// conflict. DecisionWithATerminalTitle quotes just the share that failed: the message shows what
// follows the second colon, with the two control characters written as \x1B and \x07. In
// EqualsValueAsACount the word after '=' is the value even though it looks like an option, and it
// fails for not being a count. HelpBesideAMissingValue has the help first, which does not spare
// the later words from being checked.
INSTANTIATE_TEST_SUITE_P(
    Arguments, RefusedTest,
    ::testing::Values(
        RefusedCase{"GivenTwiceInTwoForms",
                    {"--lobbies=3", "--proposals", "2", "--lobbies", "3", "@good"},
                    "--lobbies is given twice"},
        RefusedCase{"FlagWithAValue",
                    {"--lobbies", "3", "--proposals", "2", "--json=yes", "@good"},
                    "--json takes no value, not \"yes\""},
        RefusedCase{"UnknownOptionWithAValue",
                    {"--lobbies", "3", "--proposals", "2", "--verbose=3", "@good"},
                    "unknown option --verbose=3"},
        // No abbreviations, no other case, no short forms.
        RefusedCase{"Abbreviation",
                    {"--lobby", "3", "--proposals", "2", "@good"},
                    "unknown option --lobby"},
        RefusedCase{"OtherCase",
                    {"--Lobbies", "3", "--proposals", "2", "@good"},
                    "unknown option --Lobbies"},
        RefusedCase{"ShortHelp", {"-h"}, "unknown option -h"},
        // A word beginning with '-' is an option, not FILE, unless after --.
        RefusedCase{"NegativeNumberAsFile",
                    {"--lobbies", "3", "--proposals", "2", "-5"},
                    "unknown option -5"},
        RefusedCase{"ThreeDashes",
                    {"--lobbies", "3", "--proposals", "2", "---x", "@good"},
                    "unknown option ---x"},
        RefusedCase{"GroupedShortOptions",
                    {"--lobbies", "3", "--proposals", "2", "-jx", "@good"},
                    "unknown option -jx"},
        RefusedCase{"EmptyValueAfterEqualsLast",
                    {"--lobbies", "3", "--proposals", "2", "@good", "--csv="},
                    "--csv needs a folder, not an empty name"},
        // An option written with '=' takes what follows it, an empty value too.
        RefusedCase{"EmptyValueAfterEqualsTakesNoMore",
                    {"--csv=", "out2", "--lobbies", "3", "--proposals", "2", "@good"},
                    "--csv needs a folder, not an empty name"},
        RefusedCase{"EmptyValueAfterEqualsBeforeASwitch",
                    {"--csv=", "--json", "--lobbies", "3", "--proposals", "2", "@good"},
                    "--csv needs a folder, not an empty name"},
        RefusedCase{"EmptyCountAfterEquals",
                    {"--lobbies=", "--proposals=2", "@good"},
                    "--lobbies needs an integer count, not \"\""},
        RefusedCase{"SwitchGivenTrue",
                    {"--lobbies", "3", "--proposals", "2", "--json=true", "@good"},
                    "--json takes no value, not \"true\""},
        // Only a command line without a fault prints the help.
        RefusedCase{"HelpGivenAValue", {"--help=false"}, "--help takes no value, not \"false\""},
        RefusedCase{"HelpBesideAnUnknownOption", {"--bogus", "--help"}, "unknown option --bogus"},
        RefusedCase{"HelpGivenAValueBesideASwitch",
                    {"--json", "--help=x"},
                    "--help takes no value, not \"x\""},
        RefusedCase{"HelpBesideASwitchGivenAValue",
                    {"--json=yes", "--help"},
                    "--json takes no value, not \"yes\""},
        RefusedCase{"HelpBesideAMissingValue", {"--help", "--lobbies"}, "--lobbies needs a count"},
        // One rule for every number: digits only, no blanks, no sign on a count.
        RefusedCase{"CountWithABlankBefore",
                    {"--lobbies", " 3", "--proposals", "2", "@good"},
                    "--lobbies needs an integer count, not \" 3\""},
        RefusedCase{"CountWithABlankAfter",
                    {"--lobbies", "3", "--proposals", "2 ", "@good"},
                    "--proposals needs an integer count, not \"2 \""},
        RefusedCase{"CountWithAPlus",
                    {"--lobbies", "+3", "--proposals", "2", "@good"},
                    "--lobbies needs an integer count, not \"+3\""},
        RefusedCase{
            "SamplesWithAPlus",
            {"--lobbies", "3", "--proposals", "2", "--analysis", "--samples", "+5", "@good"},
            "--samples needs a whole number from 1 to 4294967296, not \"+5\""},
        // A value is quoted by the one rule: invisible characters escaped.
        RefusedCase{"DecisionWithATerminalTitle",
                    {"--lobbies", "3", "--proposals", "2", "--rules", "--decision",
                     "double:1/2:2/3\x1B]0;pwned\x07", "@good"},
                    "--decision: a share is written N/D in digits, D above 0 (such "
                    "as 2/3), not \"2/3\\x1B]0;pwned\\x07\""},
        RefusedCase{"EqualsValueAsACount",
                    {"--lobbies=--proposals", "2", "@good"},
                    "--lobbies needs an integer count, not \"--proposals\""}),
    [](const auto& info) { return info.param.name; });

// --help beside sound options prints the help, whatever they ask for;
// beside a fault it is a usage error (RefusedTest).
TEST_F(CliTest, HelpBesideSoundOptionsPrintsTheHelp) {
    // The first list spells out its type because the element type of the outer braces is deduced
    // from it. The second request lacks --proposals and names a file the test does not write, so
    // the help has to win over both of these.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--json", "--help"},
                                                 {"--lobbies", "3", "--help", "x.txt"},
                                                 {"--samples", "5", "--help"}}) {
        const Outcome run = RunCli(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, HelpText());
    }
}

// A value of any length is quoted at most 60 characters long.
TEST(CommandLine, AHugeValueIsQuotedCut) {
    // The value is 100006 bytes long with its "quota:", yet the message counts 100000: it quotes
    // just the part after the colon.
    const Outcome run = RunCli({"--rules", "--decision", "quota:" + std::string(100000, '7'), "x"});
    EXPECT_EQ(run.exitCode, 2);
    // Without a line break find gives npos, which is far above 200, so the check fails then too.
    // The failure text is cut to 300 characters to keep the huge value out of the log.
    EXPECT_LT(run.err.find('\n'), 200u) << run.err.substr(0, 300);
    EXPECT_NE(run.err.find("(100000 bytes)"), std::string::npos) << run.err.substr(0, 300);
}

// A name that looks like a list is one operand, not two.
TEST(CommandLine, AnOperandInBracketsStaysWhole) {
    // Exit code 1 and not 2, since the arguments are well formed and it is the file that cannot be
    // read. The test counts on there being no file of this name in the working directory.
    const Outcome run = RunCli({"--merge", "[a,b]"});
    EXPECT_EQ(run.exitCode, 1);
    // The full output is compared, so no usage may follow here, unlike after a refused argument.
    EXPECT_EQ(run.err,
              "concordix-run: cannot read the part \"[a,b]\": No such file or directory\n");
}

} // namespace
} // namespace concordix
