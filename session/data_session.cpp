/*
 * Holds the program's one data table with its file, its saved flag, its history and the latest
 * run, and tells the listeners of changes. A change of the data follows one path: the new table is
 * obtained first, remember stores the present state, the new table takes its place, and notify
 * reports it. A read or a save that fails returns before remember and so changes nothing. Undo and
 * redo swap whole snapshots instead of reversing single edits. The free functions word the
 * questions asked before data are dropped or a larger file is replaced.
 */
#include "session/data_session.h"

#include "datafile/data_file.h"

#include <algorithm>
#include <utility>
#include <variant>

namespace concordix {

namespace {

// A history long enough for any session a person works through by hand.
constexpr std::size_t HistoryLimit = 200;

// "lobbies 4 to 8", "lobby 8"; empty when nothing is dropped.
std::string DroppedRange(const char* one, const char* many, int count, int newCount) {
    if (newCount >= count) return {};
    // Slots count from 1, so the first one dropped is newCount + 1; when that is also the last,
    // the singular form is used.
    if (newCount + 1 == count) return std::string(one) + " " + std::to_string(count);
    return std::string(many) + " " + std::to_string(newCount + 1) + " to " + std::to_string(count);
}

// table with nothing beyond its counts: whatever was read, typed or dropped
// there before is not data.
DataTable InUse(const DataTable& table) {
    // Starts from an empty table and copies only slots 1 up to the counts, so the slots beyond
    // them keep their default values.
    DataTable kept;
    kept.lobbyCount = table.lobbyCount;
    kept.proposalCount = table.proposalCount;
    for (int i = 1; i <= table.lobbyCount; ++i) {
        kept.weight[i] = table.weight[i];
        kept.lobbyName[i] = table.lobbyName[i];
        for (int j = 1; j <= table.proposalCount; ++j) kept.opinion[i][j] = table.opinion[i][j];
    }
    for (int j = 1; j <= table.proposalCount; ++j) kept.proposalName[j] = table.proposalName[j];
    return kept;
}

std::string Counted(std::int32_t count, const char* one, const char* many) {
    // Only 1 takes the singular: 0 gives "0 lobbies".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string SizeInWords(std::int32_t lobbies, std::int32_t proposals) {
    return Counted(lobbies, "lobby", "lobbies") + " and " +
           Counted(proposals, "proposal", "proposals");
}

// How much the data file at path holds, in its own format; nothing when it
// cannot be read or sized.
std::optional<std::string> HeldSizeAbove(const std::filesystem::path& path,
                                         const DataTable& table) {
    BytesOrFailure bytes = ReadWholeFile(path);
    const auto* held = std::get_if<std::string>(&bytes);
    if (held == nullptr) return std::nullopt;
    std::int32_t lobbies = 0;
    std::int32_t proposals = 0;
    if (FormatOfName(path) == DataFormat::Named) {
        const ReadOutcome outcome = ParseNamedDataFile(*held);
        // A file beyond the classic limits gives no table to compare; it counts as larger, in the
        // words of its own description.
        if (const auto* beyond = std::get_if<BeyondClassic>(&outcome)) return beyond->what;
        const auto* read = std::get_if<FileTable>(&outcome);
        if (read == nullptr) return std::nullopt;
        lobbies = read->table.lobbyCount;
        proposals = read->table.proposalCount;
    } else {
        // A classic file is parsed for counts given from outside, so here its size can only be
        // guessed from its text.
        const ClassicShape shape = GuessClassicShape(*held);
        lobbies = shape.lobbies;
        proposals = shape.proposals;
    }
    // One larger count is enough: a file of 3 lobbies and 9 proposals is larger than a table of 5
    // and 5.
    if (lobbies <= table.lobbyCount && proposals <= table.proposalCount) return std::nullopt;
    return "holds " + SizeInWords(lobbies, proposals);
}

} // namespace

std::string DropQuestion(int lobbyCount, int proposalCount, int newLobbyCount,
                         int newProposalCount) {
    const std::string lobbies = DroppedRange("lobby", "lobbies", lobbyCount, newLobbyCount);
    const std::string proposals =
        DroppedRange("proposal", "proposals", proposalCount, newProposalCount);
    if (lobbies.empty() && proposals.empty()) return {};
    // The two parts are joined only when both have text, as either may be empty.
    const std::string both = lobbies.empty() || proposals.empty() ? "" : " and ";
    return "Drop " + lobbies + both + proposals + "?";
}

std::string ShrinkQuestion(const std::filesystem::path& path, const DataTable& table) {
    const auto held = HeldSizeAbove(path, table);
    if (!held) return {};
    return "Replace " + path.filename().string() + ", which " + *held + ", with data of " +
           SizeInWords(table.lobbyCount, table.proposalCount) + "?";
}

std::string DataSession::sourceName() const {
    return m_file.empty() ? std::string(TypedDataSource) : m_file.filename().string();
}

void DataSession::setCounts(std::int32_t lobbyCount, std::int32_t proposalCount) {
    // Unchanged counts return before remember, so they add no step to the history and leave the
    // redo steps in place.
    if (lobbyCount == m_data.lobbyCount && proposalCount == m_data.proposalCount) return;
    remember();
    // What the counts drop goes; what they add is new. The history keeps the rest.
    m_data = InUse(m_data);
    m_data.lobbyCount = lobbyCount;
    m_data.proposalCount = proposalCount;
    notify(SessionChange::Counts);
}

ReadReport DataSession::read(const std::filesystem::path& path, bool discardUnusedEdits) {
    return readAt(path, m_data.lobbyCount, m_data.proposalCount, discardUnusedEdits);
}

ReadReport DataSession::readWithCounts(const std::filesystem::path& path, std::int32_t lobbyCount,
                                       std::int32_t proposalCount, bool discardUnusedEdits) {
    return readAt(path, lobbyCount, proposalCount, discardUnusedEdits);
}

ReadReport DataSession::readAt(const std::filesystem::path& path, std::int32_t lobbyCount,
                               std::int32_t proposalCount, bool discardUnusedEdits) {
    ReadOutcome outcome = FileNotOpened{};
    const bool classic = FormatOfName(path) == DataFormat::Classic;
    const BytesOrFailure bytes = ReadWholeFile(path);
    if (const auto* failure = std::get_if<FileNotOpened>(&bytes)) {
        outcome = *failure;
    } else if (const auto notData = FindNotDataFile(std::get<std::string>(bytes));
               classic && notData) {
        // Refused whatever the counts: not one value of it could be read.
        outcome = *notData;
    } else {
        outcome =
            ParseData(std::get<std::string>(bytes), FormatOfName(path), lobbyCount, proposalCount);
    }
    ReadReport report;
    // Tested after parsing, so a classic file that cannot be read is reported as a failure and the
    // user is not asked for counts in vain.
    if (classic && std::holds_alternative<FileTable>(outcome) &&
        (lobbyCount == 0 || proposalCount == 0)) {
        // Read for no lobby or no proposal, the file would become an empty table.
        const ClassicShape shape = GuessClassicShape(std::get<std::string>(bytes));
        report.kind = ReadReport::Kind::NeedsCounts;
        // A guess of 0 is raised to 1 and one above the limit is lowered to it, so the suggestion
        // can go to readWithCounts as it is.
        report.suggested = {std::clamp(shape.lobbies, 1, MaxLobbies),
                            std::clamp(shape.proposals, 1, MaxProposals)};
        return report;
    }
    // Kept apart from Failed, so that the caller can tell a file that did not open from one whose
    // contents were refused.
    if (std::holds_alternative<FileNotOpened>(outcome)) {
        report.kind = ReadReport::Kind::NotOpened;
        report.message = DescribeReadFailure(path, outcome);
        return report;
    }
    const auto* read = std::get_if<FileTable>(&outcome);
    if (read == nullptr) {
        report.kind = ReadReport::Kind::Failed;
        report.message = DescribeReadFailure(path, outcome);
        return report;
    }
    report.warnings = read->warnings;
    // Compared before takeData, which overwrites the present counts.
    report.countsChanged = read->table.lobbyCount != m_data.lobbyCount ||
                           read->table.proposalCount != m_data.proposalCount;
    // Each failure has returned by now, so only a successful read becomes a step of the history.
    remember();
    takeData(read->table);
    m_file = path;
    m_saved = true;
    // Without that consent the editors stay listed, and hasUnsavedData goes on reporting their
    // edits.
    if (discardUnusedEdits) m_editorsWithUnusedEdits.clear();
    notify(SessionChange::Data);
    return report;
}

void DataSession::commit(const DataTable& table) {
    // The first commit counts as a change even if the table equals the empty starting data,
    // because the session begins to hold data with it.
    const bool changed = !m_holdsData || !(table == m_data);
    if (changed) remember();
    takeData(table);
    // Committing equal data leaves the flag as it was, and a change clears it; a commit cannot set
    // it, since it writes no file.
    m_saved = m_saved && !changed;
    notify(SessionChange::Data);
}

SaveResult DataSession::save(const std::filesystem::path& path, const DataTable& table,
                             const Confirm& confirm) {
    // confirm is called only when there is a question, and must hold a function then.
    if (const std::string question = ShrinkQuestion(path, table);
        !question.empty() && !confirm(question)) {
        return FailedSave({});
    }
    SaveResult saved = WriteDataFile(path, table);
    // The session takes the table only after the write succeeded; until then data, file and
    // history stay as they were.
    if (!saved.ok) return saved;
    remember();
    takeData(table);
    m_file = path;
    m_saved = true;
    notify(SessionChange::Data);
    return saved;
}

std::shared_ptr<const RunRecord> DataSession::run(RunReporter& reporter) {
    // Stored before the listeners are told, so that they find the new run in latestRun. The data,
    // the saved flag and the history are left alone.
    m_latestRun = RecordRun(m_data, sourceName(), reporter);
    notify(SessionChange::Run);
    return m_latestRun;
}

std::shared_ptr<const RunRecord> DataSession::compute(const DataTable& table,
                                                      RunReporter& reporter) {
    // The commit comes first because run works on m_data, not on table. Listeners hear of the data
    // and then of the run.
    commit(table);
    return run(reporter);
}

void DataSession::undo() {
    if (m_undo.empty()) return;
    // The present state is put aside for redo before restore overwrites it. remember would not do
    // here, as it clears the redo steps.
    m_redo.push_back(snapshot());
    restore(m_undo.back());
    m_undo.pop_back();
}

void DataSession::redo() {
    if (m_redo.empty()) return;
    m_undo.push_back(snapshot());
    restore(m_redo.back());
    m_redo.pop_back();
}

bool DataSession::hasUnsavedData() const { return (m_holdsData && !m_saved) || hasUnusedEdits(); }

void DataSession::setUnusedEdits(int editor, bool unused) {
    auto& editors = m_editorsWithUnusedEdits;
    const auto found = std::find(editors.begin(), editors.end(), editor);
    // An editor is listed at most once, so a repeated report changes nothing and a single erase is
    // enough.
    if (unused && found == editors.end()) editors.push_back(editor);
    if (!unused && found != editors.end()) editors.erase(found);
}

bool DataSession::hasUnusedEdits() const { return !m_editorsWithUnusedEdits.empty(); }

bool DataSession::hasUnusedEdits(int editor) const {
    return std::find(m_editorsWithUnusedEdits.begin(), m_editorsWithUnusedEdits.end(), editor) !=
           m_editorsWithUnusedEdits.end();
}

int DataSession::subscribe(Listener listener) const {
    // Numbers start at 1 and only rise, so the number of a listener that has gone is not given to
    // a later one.
    m_listeners.emplace_back(m_nextSubscription, std::move(listener));
    return m_nextSubscription++;
}

void DataSession::unsubscribe(int subscription) const {
    std::erase_if(m_listeners,
                  [subscription](const auto& entry) { return entry.first == subscription; });
}

// The latest run and the unused edits are not part of a snapshot, so undo and redo leave them as
// they are.
DataSession::Snapshot DataSession::snapshot() const {
    return {m_data, m_file, m_saved, m_holdsData};
}

void DataSession::restore(const Snapshot& snapshot) {
    m_data = snapshot.data;
    m_file = snapshot.file;
    m_saved = snapshot.saved;
    m_holdsData = snapshot.holdsData;
    notify(SessionChange::Data);
}

void DataSession::remember() {
    m_undo.push_back(snapshot());
    // When a 201st state comes in, the oldest goes, so undo reaches back at most 200 changes.
    if (m_undo.size() > HistoryLimit) m_undo.erase(m_undo.begin());
    // The undone states do not follow from the change about to be made, so redo must not lead to
    // them any more.
    m_redo.clear();
}

void DataSession::takeData(const DataTable& table) {
    m_data = InUse(table);
    m_holdsData = true;
}

void DataSession::notify(SessionChange change) {
    // A listener may subscribe or unsubscribe while it is told.
    const auto listeners = m_listeners;
    // Runs over the copy, so a listener that subscribes during the loop does not disturb it and is
    // first called at the next change.
    for (const auto& [subscription, listener] : listeners) listener(change);
}

} // namespace concordix
