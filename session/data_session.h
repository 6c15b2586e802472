#pragma once

#include "datafile/data_file.h"
#include "datafile/file_replacing.h"
#include "engine/data_table.h"
#include "engine/rules.h"
#include "session/run_record.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace concordix {

// What a read gave: the table, taken as the session's data; a file that could
// not be opened (FileNotOpened's fixed message); a file that could not be
// read, named with where and why; or a classic file that needs counts first,
// with those its shape suggests. On anything but Read nothing changes.
struct ReadReport {
    enum class Kind { Read, NotOpened, Failed, NeedsCounts };
    Kind kind = Kind::Read;
    std::string message;               // the failure in words
    std::vector<std::string> warnings; // what the user should know of a file read
    bool countsChanged = false;        // a named file gave other counts
    ClassicShape suggested;            // NeedsCounts: within the limits, at least 1 each

    bool ok() const { return kind == Kind::Read; }
};

// What changed in a session, for whoever shows it.
enum class SessionChange {
    Counts, // the counts only: the data windows' grids follow them
    Data,   // the data (and maybe the counts): a read, a commit, a save, an undo
    Run,    // a new latest run
};

// The lobbies and proposals that new counts would drop from the data, for the
// question asked before they go: "Drop lobbies 4 to 8 and proposals 5 to 10?".
// Empty when nothing would be dropped.
std::string DropQuestion(int lobbyCount, int proposalCount, int newLobbyCount,
                         int newProposalCount);

// The question asked before a save replaces the file at path with table when
// the file holds more lobbies or more proposals than table, naming both
// sizes; empty when it holds no more (or there is no such file to read).
std::string ShrinkQuestion(const std::filesystem::path& path, const DataTable& table);

// The program's data and its runs, one for the whole program: the counts, the
// data as given with the names, the file it came from and whether it is saved,
// the history of its changes and the latest run. Every window shows the
// session; none writes a result into it. Its data table is the one document:
// a run makes the engine's state from it, and that state lives on only in the
// run's record.
class DataSession {
  public:
    using Listener = std::function<void(SessionChange)>;

    DataSession() = default;
    DataSession(const DataSession&) = delete;
    DataSession& operator=(const DataSession&) = delete;

    std::int32_t lobbyCount() const { return m_data.lobbyCount; }
    std::int32_t proposalCount() const { return m_data.proposalCount; }

    // The current data at the counts. Slots beyond the counts hold nothing: a
    // lobby or a proposal that comes into use is new and empty ("Lobby 4", no
    // values); only an undo brings back what a change of counts dropped.
    const DataTable& data() const { return m_data; }
    // Something was read, committed or saved since the start or the last Reset.
    bool holdsData() const { return m_holdsData; }
    // The file the data came from or were last saved to; empty for none.
    const std::filesystem::path& file() const { return m_file; }
    // The file's name only, or TypedDataSource.
    std::string sourceName() const;
    // The data are what their file holds.
    bool isSaved() const { return m_saved; }

    // New counts, already checked against their limits. An undoable change.
    void setCounts(std::int32_t lobbyCount, std::int32_t proposalCount);
    // Reads a data file: a classic one for the counts, a named one with its
    // own. A classic file read without a lobby or a proposal would give no
    // data: it NeedsCounts. The whole file is read before anything changes.
    // With discardUnusedEdits, the user agreed to lose the data windows'
    // unused edits: what was read is shown in every data window.
    ReadReport read(const std::filesystem::path& path, bool discardUnusedEdits = false);
    // A classic file read for counts the user gave (checked against their
    // limits): the counts and the data change together, one step of the history.
    ReadReport readWithCounts(const std::filesystem::path& path, std::int32_t lobbyCount,
                              std::int32_t proposalCount, bool discardUnusedEdits = false);
    // Takes table as the data of the next run, as Compute does.
    void commit(const DataTable& table);
    // Writes table to path in the format its name says; on success it becomes
    // the session's data, saved, and the next run uses it.
    // A save that would replace a file holding more lobbies or proposals than
    // table is made only when confirm, asked ShrinkQuestion's words, agrees;
    // refused, it returns a failure with an empty error and nothing changes.
    using Confirm = std::function<bool(const std::string& question)>;
    SaveResult save(const std::filesystem::path& path, const DataTable& table,
                    const Confirm& confirm);
    // Runs the current data, reporting to reporter, and keeps the run as the latest.
    std::shared_ptr<const RunRecord> run(RunReporter& reporter);
    // Commits table and runs it: "Compute" in the read-and-edit window.
    std::shared_ptr<const RunRecord> compute(const DataTable& table, RunReporter& reporter);
    // Null before the first run.
    const std::shared_ptr<const RunRecord>& latestRun() const { return m_latestRun; }

    // The history of the data: each change of counts, read, commit and save.
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    void undo();
    void redo();

    // Something the user would lose on quitting: data that no file holds
    // (typed, changed or computed: a run saves nothing), or unused edits. New
    // counts alone lose nothing: what they drop is still in the file.
    bool hasUnsavedData() const;

    // Edits that a data window holds and no commit or save has used yet,
    // reported by each window under a number of its own.
    void setUnusedEdits(int editor, bool unused);
    bool hasUnusedEdits() const;
    bool hasUnusedEdits(int editor) const;

    // Called after every change; returns a number for unsubscribe. Watching
    // changes nothing in the session, so a window that only shows it may.
    int subscribe(Listener listener) const;
    void unsubscribe(int subscription) const;

  private:
    struct Snapshot {
        DataTable data;
        std::filesystem::path file;
        bool saved = false;
        bool holdsData = false;
    };
    Snapshot snapshot() const;
    void restore(const Snapshot& snapshot);
    // Keeps the data as they stand for undo, before a change.
    void remember();
    void takeData(const DataTable& table);
    ReadReport readAt(const std::filesystem::path& path, std::int32_t lobbyCount,
                      std::int32_t proposalCount, bool discardUnusedEdits);
    void notify(SessionChange change);

    DataTable m_data;
    std::filesystem::path m_file;
    bool m_saved = false;
    bool m_holdsData = false;
    std::vector<Snapshot> m_undo;
    std::vector<Snapshot> m_redo;
    std::shared_ptr<const RunRecord> m_latestRun;
    std::vector<int> m_editorsWithUnusedEdits;
    mutable std::vector<std::pair<int, Listener>> m_listeners;
    mutable int m_nextSubscription = 1;
};

} // namespace concordix
