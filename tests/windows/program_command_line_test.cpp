// The program's own command line, read before any window exists.
#include "windows/program_command_line.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace concordix {
namespace {

// One row of the table below. A row with a problem is judged by that problem alone: its file and
// note are not compared, so the a.csv in the --bogus=1 row is only for the reader.
struct CommandLineCase {
    QStringList arguments; // after the program's name
    QString problem;       // the start of the problem; empty for none
    QString file;
    QString note;
};

TEST(ProgramCommandLineTest, OpensOneFileAndNamesEveryWordItRefuses) {
    const CommandLineCase cases[] = {
        {{"a.csv"}, {}, "a.csv", {}},
        {{"a.csv", "b.csv"},
         {},
         "a.csv",
         "Concordix opens one file at a time: it opens a.csv; b.csv was not opened."},
        {{"a.csv", "b.csv", "c d.csv"},
         {},
         "a.csv",
         "Concordix opens one file at a time: it opens a.csv; b.csv and c d.csv were not opened."},
        // One word, not the options x, ., c, s and v.
        {{"-x.csv"}, "unknown option -x.csv (a file whose name starts with - is opened", {}, {}},
        {{"--", "-x.csv"}, {}, "-x.csv", {}},
        {{"a.csv", "--bogus=1"}, "unknown option --bogus=1", "a.csv", {}},
        {{"--reset-settings", "a.csv"}, {}, "a.csv", {}},
    };
    for (const CommandLineCase& row : cases) {
        // The first word stands for the program's name, as in argv. Without it the row's first
        // argument would sit in that place.
        const ProgramCommandLine read(QStringList{QStringLiteral("concordix")} + row.arguments);
        const std::string shown = row.arguments.join(' ').toStdString();
        // The two kinds of row need different tests. Every string starts with the empty string, so
        // startsWith alone would let a row that expects no problem pass with any problem at all.
        EXPECT_TRUE(row.problem.isEmpty() ? read.problem().isEmpty()
                                          : read.problem().startsWith(row.problem))
            << shown << ": " << read.problem().toStdString();
        if (row.problem.isEmpty()) {
            EXPECT_EQ(read.file(), row.file) << shown;
            EXPECT_EQ(read.onlyOneFileNote(), row.note) << shown;
        }
    }
    // These three are given without a file name, so the switch alone must be enough.
    EXPECT_TRUE(ProgramCommandLine({"concordix", "--reset-settings"}).resetSettings());
    EXPECT_TRUE(ProgramCommandLine({"concordix", "--version"}).asksForVersion());
    EXPECT_TRUE(ProgramCommandLine({"concordix", "-h"}).asksForHelp());
}

} // namespace
} // namespace concordix
