#include "datafile/file_replacing.h"
#include "engine/names.h"
#include "session/csv_export.h"
#include "tests/datafile/other_user.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace concordix {
namespace {

namespace fs = std::filesystem;
using testing::NewBytes;
using testing::OldBytes;
using testing::ReadBytes;
using testing::Snapshot;
using testing::TempFolder;
using testing::WriteBytes;

using Entries = std::map<std::string, std::string>;

// A run told apart from others by its lobby's name, which every file of its
// export holds.
NegotiationState RunNamed(const std::string& name) {
    NegotiationState state;
    state.LobbyCount = 1;
    state.ProposalCount = 1;
    state.LobbyName[1] = name;
    return state;
}

// The folder after an export of state into it: its three files and the lock.
Entries Exported(const NegotiationState& state) {
    return {{BeforeCsvName, ResultTableCsv(state, state.InitialOpinion)},
            {AfterCsvName, ResultTableCsv(state, state.BestOpinion)},
            {LogCsvName, ExchangeLogCsv(state)},
            {ExportLockName, ""}};
}

// ---- Two names of one export that lead to one file --------------------------

struct SameTargetCase {
    const char* name;
    void (*prepare)(const fs::path& folder);
    std::string first; // the names, as the export gives them
    std::string second;
    std::string target; // where both lead, from the folder
};

void PrintTo(const SameTargetCase& row, std::ostream* out) { *out << row.name; }

class SameTargetTest : public ::testing::TestWithParam<SameTargetCase> {};

// One real file would hold the last table written, the other lost.
TEST_P(SameTargetTest, IsRefusedNamingBothAndWritesNothing) {
    const SameTargetCase& c = GetParam();
    const TempFolder folder;
    fs::create_directory(folder / "d");
    WriteBytes(folder / "d" / LogCsvName, OldBytes);
    c.prepare(folder / "d");
    const Entries before = Snapshot(folder.path());

    const SaveResult result = WriteCsvExport(folder / "d", RunNamed("Shops"));
    EXPECT_FALSE(result.ok);
    const auto shown = [&](const std::string& name) {
        return QuotedText((folder / "d" / name).lexically_normal().string());
    };
    EXPECT_EQ(result.error, "Cannot save " + shown(c.first) + " and " + shown(c.second) +
                                ": both lead to the file " + shown(c.target) +
                                "; nothing was saved");
    Entries expected = before;
    expected.emplace("d/" + std::string(ExportLockName), "");
    EXPECT_EQ(Snapshot(folder.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameTargetTest,
    ::testing::Values(SameTargetCase{"BeforeIsALinkToAfter",
                                     [](const fs::path& d) {
                                         WriteBytes(d / AfterCsvName, OldBytes);
                                         fs::create_symlink(AfterCsvName, d / BeforeCsvName);
                                     },
                                     BeforeCsvName, AfterCsvName, AfterCsvName},
                      SameTargetCase{"AfterIsALinkToBefore",
                                     [](const fs::path& d) {
                                         WriteBytes(d / BeforeCsvName, OldBytes);
                                         fs::create_symlink(BeforeCsvName, d / AfterCsvName);
                                     },
                                     BeforeCsvName, AfterCsvName, BeforeCsvName},
                      // Neither exists yet: both would create the same file.
                      SameTargetCase{"TwoDanglingLinksToOneFile",
                                     [](const fs::path& d) {
                                         fs::create_symlink("new.csv", d / BeforeCsvName);
                                         fs::create_symlink("new.csv", d / AfterCsvName);
                                     },
                                     BeforeCsvName, AfterCsvName, "new.csv"},
                      // Told apart by their folder, not by how the path is spelled.
                      SameTargetCase{"ALinkThroughALinkedFolder",
                                     [](const fs::path& d) {
                                         fs::create_directory_symlink(".", d / "here");
                                         fs::create_symlink("here/after.csv", d / BeforeCsvName);
                                     },
                                     BeforeCsvName, AfterCsvName, AfterCsvName}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Links planted in shared folders ----------------------------------------

uid_t UserId(const std::string& user) {
    const passwd* account = ::getpwnam(user.c_str());
    return account == nullptr ? static_cast<uid_t>(-1) : account->pw_uid;
}

struct PlantedLinkCase {
    const char* name;
    mode_t folderMode; // of the folder holding the link, owned by root
    std::string linkOwner;
    std::string saver;
    bool dangling = false; // the link leads to a file yet to be made
    bool refused = true;
};

void PrintTo(const PlantedLinkCase& row, std::ostream* out) { *out << row.name; }

class PlantedLinkTest : public ::testing::TestWithParam<PlantedLinkCase> {};

// As the kernel follows links (fs.protected_symlinks): in a sticky folder
// that others may write, only a link of the follower or of the folder's
// owner. The program follows the links itself, so it keeps the rule itself.
TEST_P(PlantedLinkTest, IsFollowedOnlyAsTheKernelWouldFollowIt) {
    const PlantedLinkCase& c = GetParam();
    if (::geteuid() != 0) GTEST_SKIP() << "only root may plant a link owned by another user";
    if (UserId("nobody") == static_cast<uid_t>(-1) || UserId("daemon") == static_cast<uid_t>(-1)) {
        GTEST_SKIP() << "no users nobody and daemon";
    }
    const TempFolder folder;
    fs::permissions(folder.path(), fs::perms::all);
    const fs::path shared = folder / "shared";
    const fs::path elsewhere = folder / "elsewhere";
    fs::create_directory(shared);
    fs::create_directory(elsewhere);
    ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
    fs::permissions(elsewhere, fs::perms::all);
    const fs::path victim = elsewhere / "victim.txt";
    if (!c.dangling) {
        WriteBytes(victim, OldBytes);
        ASSERT_EQ(::chown(victim.c_str(), UserId("nobody"), static_cast<gid_t>(-1)), 0);
    }
    const fs::path link = shared / "after.csv";
    fs::create_symlink(victim, link);
    ASSERT_EQ(::lchown(link.c_str(), UserId(c.linkOwner), static_cast<gid_t>(-1)), 0);
    const Entries before = Snapshot(folder.path());

    const auto save = [&link] { return WriteFileReplacing(link, NewBytes); };
    const std::optional<SaveResult> result =
        c.saver == "root" ? save() : testing::SaveAsUser(c.saver.c_str(), save);
    ASSERT_TRUE(result.has_value()) << "cannot save as " << c.saver;
    if (c.refused) {
        EXPECT_EQ(result->error, "Cannot save " + QuotedText(link.string()) +
                                     ": it is a link planted by another user in a shared "
                                     "folder; nothing was saved");
        EXPECT_EQ(Snapshot(folder.path()), before);
    } else {
        EXPECT_TRUE(result->ok) << result->error;
        EXPECT_EQ(ReadBytes(victim), NewBytes);
        EXPECT_TRUE(fs::is_symlink(link));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlantedLinkTest,
    ::testing::Values(
        // A runner run as root replaced the linked file.
        PlantedLinkCase{"AnotherUsersLinkFollowedByRoot", 01777, "nobody", "root"},
        PlantedLinkCase{"AnotherUsersDanglingLink", 01777, "nobody", "root", true},
        PlantedLinkCase{"AnotherUsersLinkFollowedByAUser", 01777, "daemon", "nobody"},
        PlantedLinkCase{"TheFolderOwnersLink", 01777, "root", "nobody", false, false},
        PlantedLinkCase{"TheSaversOwnLink", 01777, "nobody", "nobody", false, false},
        PlantedLinkCase{"AFolderWithoutTheStickyBit", 0777, "nobody", "root", false, false},
        PlantedLinkCase{"AStickyFolderOthersCannotWrite", 01775, "nobody", "root", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlantedLink, FurtherDownAChainIsRefusedNamingIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root may plant a link owned by another user";
    const TempFolder folder;
    const fs::path shared = folder / "s";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    WriteBytes(folder / "victim.txt", OldBytes);
    fs::create_symlink(folder / "victim.txt", shared / "p.csv");
    ASSERT_EQ(::lchown((shared / "p.csv").c_str(), UserId("nobody"), static_cast<gid_t>(-1)), 0);
    fs::create_symlink(shared / "p.csv", folder / "mine.csv");
    const Entries before = Snapshot(folder.path());

    const SaveResult result = WriteFileReplacing(folder / "mine.csv", NewBytes);
    EXPECT_EQ(result.error, "Cannot save " + QuotedText((folder / "mine.csv").string()) + ": " +
                                QuotedText((shared / "p.csv").string()) +
                                " is a link planted by another user in a shared folder; nothing "
                                "was saved");
    EXPECT_EQ(Snapshot(folder.path()), before);
}

// ---- The export lock ---------------------------------------------------------

// Holds a folder's export lock as another export would.
class HeldLock {
  public:
    explicit HeldLock(const fs::path& folder)
        : m_fd(::open((folder / ExportLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (m_fd < 0 || ::flock(m_fd, LOCK_EX) != 0) throw std::runtime_error("cannot lock");
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    void release() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

  private:
    int m_fd;
};

// Whether an export holds the folder's lock now.
bool LockIsHeld(const fs::path& folder) {
    const int fd = ::open((folder / ExportLockName).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

TEST(ExportLock, AnExportWaitsForAnotherSayingSoThenReplacesItsFiles) {
    const TempFolder folder;
    const NegotiationState earlier = RunNamed("Earlier");
    ASSERT_TRUE(WriteCsvExport(folder.path(), earlier).ok);
    HeldLock other(folder.path());

    // An export that never says it waits breaks the promise when it ends.
    auto told = std::make_shared<std::promise<std::string>>();
    std::future<std::string> message = told->get_future();
    const NegotiationState later = RunNamed("Later");
    std::future<SaveResult> exporting =
        std::async(std::launch::async, [&, told = std::move(told)]() mutable {
            const SaveResult result = WriteCsvExport(
                folder.path(), later, [told](const std::string& text) { told->set_value(text); });
            told.reset();
            return result;
        });
    // The export says it waits, and has touched nothing while it does.
    EXPECT_EQ(message.get(), "waiting for another export into " +
                                 QuotedText(folder.path().string()) + " to finish");
    EXPECT_EQ(Snapshot(folder.path()), Exported(earlier));
    other.release();
    const SaveResult result = exporting.get();
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Snapshot(folder.path()), Exported(later));
}

TEST(ExportLock, IsHeldFromTheFirstFileWrittenToTheLastReplaced) {
    const TempFolder folder;
    std::vector<bool> held;
    const ReplaceOptions options{folder.path(), {}, [&](ReplaceStep, std::size_t) {
                                     held.push_back(LockIsHeld(folder.path()));
                                 }};
    const SaveResult result =
        ReplaceFiles(CsvExportFiles(folder.path(), RunNamed("Shops")), options);
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(held, std::vector<bool>(6, true)); // three written, three renamed
    EXPECT_FALSE(LockIsHeld(folder.path()));
}

// Twenty processes export at once, each its own run: the folder ends with
// the three files of one of them.
TEST(ExportLock, ParallelExportsLeaveTheFilesOfOneRun) {
    const TempFolder folder;
    constexpr int Runs = 20;
    std::vector<pid_t> children;
    for (int k = 0; k < Runs; ++k) {
        const pid_t child = ::fork();
        if (child == 0) {
            const bool ok = WriteCsvExport(folder.path(), RunNamed("Run " + std::to_string(k))).ok;
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const Entries entries = Snapshot(folder.path());
    bool oneRun = false;
    for (int k = 0; k < Runs; ++k) {
        oneRun = oneRun || entries == Exported(RunNamed("Run " + std::to_string(k)));
    }
    EXPECT_TRUE(oneRun) << entries.at(BeforeCsvName) << entries.at(AfterCsvName);
}

// ---- Interrupted replacements -------------------------------------------------

struct InterruptCase {
    const char* name;
    ReplaceStep step;
    std::size_t file; // the signal comes after this file's step
    int signal;
    bool replaced; // every file is new afterwards; none otherwise
};

void PrintTo(const InterruptCase& row, std::ostream* out) { *out << row.name; }

class InterruptTest : public ::testing::TestWithParam<InterruptCase> {};

// The signal is raised at a known point of a replacement in a child process,
// which it must end: either no file changes, or all do, and no temporary
// file stays behind.
TEST_P(InterruptTest, ChangesNoFileOrAllAndLeavesNoTemporaryFile) {
    const InterruptCase& c = GetParam();
    const TempFolder folder;
    const std::vector<FileToWrite> files = {
        {folder / "a.csv", "new a"}, {folder / "b.csv", "new b"}, {folder / "c.csv", "new c"}};
    for (const FileToWrite& file : files) WriteBytes(file.name, "old");
    const pid_t child = ::fork();
    if (child == 0) {
        const ReplaceOptions options{{}, {}, [&c](ReplaceStep step, std::size_t k) {
                                         if (step == c.step && k == c.file) ::raise(c.signal);
                                     }};
        ReplaceFiles(files, options);
        ::_exit(0); // the signal did not end the process
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signal);
    Entries expected;
    for (const FileToWrite& file : files) {
        expected[file.name.filename().string()] = c.replaced ? file.bytes : "old";
    }
    EXPECT_EQ(Snapshot(folder.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptTest,
    ::testing::Values(
        // Before the first rename: the temporary files go, the old files stay.
        InterruptCase{"CtrlCAfterTheFirstFileIsWritten", ReplaceStep::Written, 0, SIGINT, false},
        InterruptCase{"CtrlCAfterEveryFileIsWritten", ReplaceStep::Written, 2, SIGINT, false},
        InterruptCase{"HangUpWhileWriting", ReplaceStep::Written, 1, SIGHUP, false},
        // During the renames the signals wait: every file is replaced first.
        InterruptCase{"CtrlCAfterTheFirstRename", ReplaceStep::Renamed, 0, SIGINT, true},
        InterruptCase{"TerminateAfterTheSecondRename", ReplaceStep::Renamed, 1, SIGTERM, true},
        InterruptCase{"HangUpAfterTheFirstRename", ReplaceStep::Renamed, 0, SIGHUP, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace concordix
