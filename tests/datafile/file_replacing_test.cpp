/*
 * Checks on real files that a save either takes full effect or leaves the target folder as it was.
 * The usual path through a test is to fill a TempFolder, take a Snapshot, save under an obstacle
 * and compare a second Snapshot, so a stray temporary file shows up as clearly as a damaged one.
 * Single saves come first, then the CSV export of three files, which is fed by a short negotiation
 * run. The file size limit, the SIGXFSZ handler and the umask belong to the whole process, so
 * scope objects change them and put them back. Tests that need another user depend on running as
 * root or skip.
 */
#include "datafile/data_file.h"
#include "engine/names.h"
#include "engine/simulation.h"
#include "session/csv_export.h"
#include "tests/datafile/other_user.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

namespace concordix {
namespace {

namespace fs = std::filesystem;
using testing::MakeFifo;
using testing::MakeSocket;
using testing::NewBytes;
using testing::OldBytes;
using testing::ReadBytes;
using testing::Snapshot;
using testing::TempFolder;
using testing::WriteBytes;

// One obstacle to a save. The callback is a plain function pointer, so the lambdas in the table
// must not capture anything; all they know of the test is the folder they are given.
struct SaveFailureCase {
    const char* name;
    // Prepares the folder, which holds old.txt, and gives the name to save.
    // A root user is not stopped by permissions, so these cases fail on the
    // kind of the entries.
    fs::path (*prepare)(const fs::path& folder);
    std::string reason; // part of the message
};

// The fixture holds nothing: each case gets its own TempFolder inside the test body, so no case
// sees the entries of another.
class SaveFailureTest : public ::testing::TestWithParam<SaveFailureCase> {};

TEST_P(SaveFailureTest, LeavesEveryFileAsItWasAndNamesTheFileAndTheReason) {
    const TempFolder folder;
    const SaveFailureCase& c = GetParam();
    // Has to come before prepare(): ParentIsAFile uses old.txt as if it were a folder, and in the
    // other cases it is the bystander that must survive.
    WriteBytes(folder / "old.txt", OldBytes);
    const fs::path name = c.prepare(folder.path());
    // Taken after prepare(), so the links, pipes and folders made for the case count as part of
    // the state to keep.
    const auto before = Snapshot(folder.path());

    // The bytes differ from those in old.txt, so a write that went to the wrong file would change
    // the snapshot.
    const SaveResult result = WriteFileReplacing(name, NewBytes);
    EXPECT_FALSE(result.ok);
    // As every message quotes a name: escaped, and cut after 60 characters.
    EXPECT_NE(result.error.find(QuotedText(name.string())), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("nothing was saved"), std::string::npos) << result.error;
    // Compares the names as well as the contents: a temporary file left behind by the failed save
    // would be an extra entry and fail here.
    EXPECT_EQ(Snapshot(folder.path()), before);
}

// Makes a folder that is not empty and returns its name, so that a case can hand it straight back
// as the name to save. The file inside shows in the snapshot if the folder is emptied or replaced.
fs::path Folder(const fs::path& name) {
    fs::create_directory(name);
    WriteBytes(name / "inside.txt", "kept");
    return name;
}

// Takes the wording from the standard library instead of spelling it out, so the expectations
// follow the platform's own text for the error.
std::string Reason(std::errc error) { return std::make_error_code(error).message(); }

// Expected reasons are of two kinds: errors of the system, built with Reason(), and refusals by
// the kind of the entry, spelled out. The Device case saves to a path outside the temporary
// folder, so there the snapshot shows only that nothing was added beside old.txt.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveFailureTest,
    ::testing::Values(
        SaveFailureCase{"MissingFolder",
                        [](const fs::path& folder) { return folder / "absent" / "typed.txt"; },
                        Reason(std::errc::no_such_file_or_directory)},
        SaveFailureCase{"ParentIsAFile",
                        [](const fs::path& folder) { return folder / "old.txt" / "typed.txt"; },
                        Reason(std::errc::not_a_directory)},
        // Renaming over an empty folder would work: it must not be tried.
        SaveFailureCase{"NameIsAnEmptyFolder",
                        [](const fs::path& folder) {
                            fs::create_directory(folder / "sub");
                            return folder / "sub";
                        },
                        "it is a folder, not a regular file"},
        SaveFailureCase{"NameIsAFolder",
                        [](const fs::path& folder) { return Folder(folder / "sub"); },
                        "it is a folder, not a regular file"},
        SaveFailureCase{"LinkToAFolder",
                        [](const fs::path& folder) {
                            // The link is what gets saved, so the name Folder() returns is not
                            // needed. The link's target is relative and is looked up from the
                            // folder that holds the link.
                            Folder(folder / "sub");
                            fs::create_symlink("sub", folder / "link");
                            return folder / "link";
                        },
                        "it is a folder, not a regular file"},
        // A FIFO replaced by a file would cut off whoever reads it.
        SaveFailureCase{"Fifo", [](const fs::path& folder) { return MakeFifo(folder / "pipe"); },
                        "it is a FIFO (named pipe), not a regular file"},
        SaveFailureCase{"Socket",
                        [](const fs::path& folder) { return MakeSocket(folder / "socket"); },
                        "it is a socket, not a regular file"},
        SaveFailureCase{"Device", [](const fs::path&) { return fs::path("/dev/null"); },
                        "it is a device, not a regular file"},
        SaveFailureCase{"LinksInALoop",
                        [](const fs::path& folder) {
                            // A link may be made before its target exists, which lets a point to b
                            // first and b back to a. Following either one never reaches a file,
                            // and the system gives up with the error expected below.
                            fs::create_symlink("b", folder / "a");
                            fs::create_symlink("a", folder / "b");
                            return folder / "a";
                        },
                        Reason(std::errc::too_many_symbolic_link_levels)},
        SaveFailureCase{"DanglingLinkIntoAMissingFolder",
                        [](const fs::path& folder) {
                            // Here the folder of the target is missing too, so the target cannot
                            // be created. With an existing folder the same kind of link can be
                            // saved through, as ADanglingLinkCreatesItsTargetAndStaysALink shows.
                            fs::create_symlink("absent/typed.txt", folder / "link");
                            return folder / "link";
                        },
                        Reason(std::errc::no_such_file_or_directory)}),
    [](const auto& info) { return std::string(info.param.name); });

// Caps the size of any file this process writes, as a full disk would, for
// root as for anyone; a write past the cap fails with EFBIG instead of a signal.
class FileSizeCap {
  public:
    // Lowers the soft limit and keeps the hard one. A process may raise its soft limit again up to
    // the hard limit without privileges, and the destructor relies on that.
    explicit FileSizeCap(rlim_t bytes) {
        // The default action of SIGXFSZ ends the process, so it is ignored before the limit is
        // lowered; the write then returns an error that the save can report.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit capped = m_old;
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    // Undoes the steps in reverse: the limit goes back first, so the signal is not deadly while
    // the cap still holds.
    ~FileSizeCap() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the limit and the handler a second time, perhaps after another cap had
    // been set.
    FileSizeCap(const FileSizeCap&) = delete;
    FileSizeCap& operator=(const FileSizeCap&) = delete;

  private:
    // The limits and the handler found at construction; the destructor puts back exactly these.
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// The cap of 8 bytes is below the 31 to be written, so the save fails part of the way through its
// data, not when it opens a file.
TEST(WriteFileReplacing, FailedWriteLeavesTheOldFileByteForByte) {
    const TempFolder folder;
    const auto name = folder / "typed.txt";
    // Line ends of CR LF and doubled blanks would reveal a save that had rewritten or normalised
    // the old text.
    const std::string old = "  1  2  3\r\n  4  5  6\r\n  7  8  9\r\n";
    WriteBytes(name, old);

    SaveResult result;
    {
        // The cap covers the save alone. It binds the whole process, so the checks after the
        // block, whose output may go to a file, must run without it.
        const FileSizeCap cap(8);
        result = WriteFileReplacing(name, std::string(31, '1'));
    }
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(Reason(std::errc::file_too_large)), std::string::npos)
        << result.error;
    // The map has a single entry, so this also proves that the partly written file was removed.
    EXPECT_EQ(Snapshot(folder.path()), (std::map<std::string, std::string>{{"typed.txt", old}}));
}

// What a save as `nobody` gives: a root process may write any file, so the
// refusal of a read-only file can only be seen from a user who may not.
// nullopt when the test cannot become that user.
std::optional<SaveResult> SaveAsUnprivilegedUser(const fs::path& name, std::string_view bytes) {
    // Without root rights this process is already a user whom file modes bind, so it saves
    // directly and the result is always present.
    if (::geteuid() != 0) return WriteFileReplacing(name, bytes);
    return testing::SaveAsUser("nobody", [&] { return WriteFileReplacing(name, bytes); });
}

TEST(WriteFileReplacing, ReadOnlyFileIsRefusedThoughItsFolderIsWritable) {
    const TempFolder folder;
    const fs::path name = folder / "kept.txt";
    // Written before the mode is changed: without root rights the test itself could not fill a
    // read-only file.
    WriteBytes(name, OldBytes);
    // The folder lets anyone create and rename files: only the file's own
    // mode may stop the save.
    fs::permissions(folder.path(), fs::perms::all);
    fs::permissions(name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // As root the file is given to the user who will save. The save then comes from the owner, and
    // the missing write bit is what refuses it, not the ownership.
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) GTEST_SKIP() << "no user `nobody` to save as";
        ASSERT_EQ(::chown(name.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    const auto before = Snapshot(folder.path());

    const std::optional<SaveResult> result = SaveAsUnprivilegedUser(name, NewBytes);
    if (!result) GTEST_SKIP() << "cannot drop to an unprivileged user";
    EXPECT_FALSE(result->ok);
    // The whole message is compared. The name stands here unescaped and uncut, which equals the
    // quoted form as long as the path has at most 60 characters and none that need escaping.
    EXPECT_EQ(result->error,
              "Cannot save \"" + name.string() + "\": it is read-only; nothing was saved");
    EXPECT_EQ(Snapshot(folder.path()), before);
}

TEST(WriteFileReplacing, ADanglingLinkCreatesItsTargetAndStaysALink) {
    const TempFolder folder;
    // The folder exists but typed.txt in it does not: the link dangles, yet its target can be
    // created.
    fs::create_directory(folder / "data");
    fs::create_symlink("data/typed.txt", folder / "link.txt");
    const SaveResult result = WriteFileReplacing(folder / "link.txt", NewBytes);
    ASSERT_TRUE(result.ok) << result.error;
    // is_symlink looks at the entry itself and does not follow it. A save that renamed its new
    // file onto link.txt would leave a regular file there and fail this check.
    EXPECT_TRUE(fs::is_symlink(folder / "link.txt"));
    EXPECT_EQ(ReadBytes(folder / "data" / "typed.txt"), NewBytes);
}

// Mixes both kinds of link: outer.txt holds an absolute path and inner.txt a relative one.
// Resolving inner.txt from the folder of outer.txt would create a second typed.txt beside
// outer.txt, which the snapshot would show.
TEST(WriteFileReplacing, AChainOfLinksReplacesTheLastTargetOnly) {
    const TempFolder folder;
    fs::create_directory(folder / "data");
    WriteBytes(folder / "data" / "typed.txt", OldBytes);
    fs::create_symlink("typed.txt", folder / "data" / "inner.txt"); // relative to its own folder
    fs::create_symlink(folder / "data" / "inner.txt", folder / "outer.txt");
    const SaveResult result = WriteFileReplacing(folder / "outer.txt", NewBytes);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Snapshot(folder.path()),
              (std::map<std::string, std::string>{
                  {"data", "<folder>"},
                  {"data/typed.txt", std::string(NewBytes)},
                  {"data/inner.txt", "<link to typed.txt>"},
                  {"outer.txt", "<link to " + (folder / "data" / "inner.txt").string() + ">"}}));
}

TEST(WriteFileReplacing, ANameAsLongAsTheFileSystemAllowsIsSaved) {
    const TempFolder folder;
    // 240 characters: a temporary name built on the whole of it would not fit in 255.
    const fs::path name = folder / (std::string(236, 'n') + ".txt");
    // The file exists beforehand, so the long name itself is known to be valid, and a failure
    // below can be blamed on the save.
    WriteBytes(name, OldBytes);
    const SaveResult result = WriteFileReplacing(name, NewBytes);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Snapshot(folder.path()), (std::map<std::string, std::string>{
                                           {name.filename().string(), std::string(NewBytes)}}));
}

// Sets the umask for one test.
class UmaskScope {
  public:
    // umask() sets the new mask and returns the previous one in a single call, which is how the
    // value to restore is obtained.
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }
    // Each object must restore the mask once; a copy would do so again at the end of its own
    // scope.
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

  private:
    mode_t m_old;
};

TEST(WriteFileReplacing, ANewFileGetsTheUsualModeLessTheUmask) {
    const TempFolder folder;
    // Declared after the folder, so it is destroyed first and the folder is cleaned up under the
    // original umask.
    const UmaskScope mask(027);
    ASSERT_TRUE(WriteFileReplacing(folder / "new.txt", NewBytes).ok);
    // 0666 less 027: 0640, not the temporary file's private 0600.
    EXPECT_EQ(fs::status(folder / "new.txt").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// The save runs as root, and a file that root creates belongs to root. The owner therefore
// survives only if the save passes it on to the new file.
TEST(WriteFileReplacing, AReplacedFileKeepsItsOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
    // The entry lies in storage owned by the C library: it is not to be freed, and a later lookup
    // may overwrite it.
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no user `nobody`";
    const TempFolder folder;
    const fs::path name = folder / "theirs.txt";
    WriteBytes(name, OldBytes);
    ASSERT_EQ(::chown(name.c_str(), nobody->pw_uid, nobody->pw_gid), 0);

    ASSERT_TRUE(WriteFileReplacing(name, NewBytes).ok);
    struct stat info {};
    ASSERT_EQ(::stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, nobody->pw_uid);
    EXPECT_EQ(info.st_gid, nobody->pw_gid);
    EXPECT_EQ(ReadBytes(name), NewBytes);
}

// The bad name comes second on purpose. Code that checked and wrote one file at a time would
// already have created first.txt before it met the empty name.
TEST(ReplaceFiles, AnEmptyNameIsRefusedBeforeAnythingIsWritten) {
    const TempFolder folder;
    const std::array<FileToWrite, 2> files = {FileToWrite{folder / "first.txt", "1"},
                                              FileToWrite{"", "2"}};
    const SaveResult result = ReplaceFiles(files);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "No file name given; nothing was saved");
    EXPECT_TRUE(Snapshot(folder.path()).empty());
}

// RunNegotiation needs a reporter; this one drops what it is told, because the export tests look
// only at the state after the run.
class IgnoringReporter final : public RunReporter {
  public:
    void progressChanged(int) override {}
    void scoreChanged(std::string_view) override {}
    void noticeRaised(std::string_view) override {}
};

// The three-lobby example after its run: ten exchanges, so log.csv is the
// longest of the three files.
NegotiationState ThreeLobbyRun() {
    // Each line is one lobby: its opinions on two proposals, then its weight, so the first lobby
    // has 8 and -1 with weight 2. The counts 3 and 2 passed here must agree with those set in the
    // state below.
    const ReadOutcome outcome = ParseDataFile("  8  -1  2\r\n  -1  8  2\r\n  -2  -2  3\r\n", 3, 2);
    NegotiationState state;
    state.LobbyCount = 3;
    state.ProposalCount = 2;
    // std::get throws if the text did not parse, so a broken example ends the test instead of
    // running on an empty table.
    CommitData(state, std::get<FileTable>(outcome).table);
    IgnoringReporter reporter;
    RunNegotiation(state, reporter);
    return state;
}

// One way for an export to fail: either prepare() puts an obstacle in the folder or sizeCap stops
// a write. failingFile is the name that the message must give.
struct ExportFailureCase {
    const char* name;
    void (*prepare)(const fs::path& folder);
    rlim_t sizeCap; // RLIM_INFINITY: none
    std::string failingFile;
    std::string reason;
};

class ExportFailureTest : public ::testing::TestWithParam<ExportFailureCase> {};

// The files of an earlier export stay whole: none is replaced when one fails.
TEST_P(ExportFailureTest, ReplacesNoneAndNamesTheFile) {
    const ExportFailureCase& c = GetParam();
    const TempFolder folder;
    // after.csv is left out, because one case needs that name for a folder.
    WriteBytes(folder / BeforeCsvName, "old before");
    WriteBytes(folder / LogCsvName, "old log");
    c.prepare(folder.path());
    const auto before = Snapshot(folder.path());
    // The run is finished before the cap is set, so the limit can affect only the export.
    const NegotiationState state = ThreeLobbyRun();

    SaveResult result;
    {
        const FileSizeCap cap(c.sizeCap);
        result = WriteCsvExport(folder.path(), state);
    }
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(QuotedText((folder / c.failingFile).string())), std::string::npos)
        << result.error;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    // The export's lock file is the only file it leaves.
    auto expected = before;
    // The lock file is expected to be empty. It is added to the earlier snapshot, so every other
    // entry must be unchanged, including the old before.csv and log.csv.
    expected.emplace(ExportLockName, "");
    EXPECT_EQ(Snapshot(folder.path()), expected);
}

// The two cases fail at different points, one on the kind of the second entry and one while
// writing the last file, and in both the old files must stay.
INSTANTIATE_TEST_SUITE_P(Cases, ExportFailureTest,
                         ::testing::Values(
                             // before.csv is written first; a folder called after.csv stops the
                             // export before before.csv is replaced.
                             ExportFailureCase{
                                 "FolderInThePlaceOfTheSecondFile",
                                 [](const fs::path& folder) { Folder(folder / AfterCsvName); },
                                 RLIM_INFINITY, AfterCsvName, "it is a folder, not a regular file"},
                             // The tables fit in 300 bytes; the log of ten exchanges does not.
                             ExportFailureCase{"DiskFullOnTheLastFile", [](const fs::path&) {}, 300,
                                               LogCsvName, Reason(std::errc::file_too_large)}),
                         [](const auto& info) { return std::string(info.param.name); });

// One of the three files exists beforehand and two do not, so a single export covers both
// replacing and creating.
TEST(WriteCsvExport, WritesAllThreeFiles) {
    const TempFolder folder;
    WriteBytes(folder / AfterCsvName, "old after");
    const NegotiationState state = ThreeLobbyRun();
    const SaveResult result = WriteCsvExport(folder.path(), state);
    ASSERT_TRUE(result.ok) << result.error;
    // The expected texts come from the functions that build the CSV. This checks which table lands
    // in which file, before.csv with the initial opinions and after.csv with the best ones, not
    // the format itself.
    EXPECT_EQ(Snapshot(folder.path()),
              (std::map<std::string, std::string>{
                  {BeforeCsvName, ResultTableCsv(state, state.InitialOpinion)},
                  {AfterCsvName, ResultTableCsv(state, state.BestOpinion)},
                  {LogCsvName, ExchangeLogCsv(state)},
                  {ExportLockName, ""}}));
}

} // namespace
} // namespace concordix
