#include "data_session.h"

#include "data_file.h"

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
    if (newCount + 1 == count) return std::string(one) + " " + std::to_string(count);
    return std::string(many) + " " + std::to_string(newCount + 1) + " to " + std::to_string(count);
}

// table's values and names in use replace those of into; the slots beyond
// table's counts keep theirs, to show again when the counts grow back.
void TakeInUse(DataTable& into, const DataTable& table) {
    into.lobbyCount = table.lobbyCount;
    into.proposalCount = table.proposalCount;
    for (int i = 1; i <= table.lobbyCount; ++i) {
        into.weight[i] = table.weight[i];
        into.lobbyName[i] = table.lobbyName[i];
        for (int j = 1; j <= table.proposalCount; ++j) into.opinion[i][j] = table.opinion[i][j];
    }
    for (int j = 1; j <= table.proposalCount; ++j) into.proposalName[j] = table.proposalName[j];
}

} // namespace

std::string DropQuestion(int lobbyCount, int proposalCount, int newLobbyCount,
                         int newProposalCount) {
    const std::string lobbies = DroppedRange("lobby", "lobbies", lobbyCount, newLobbyCount);
    const std::string proposals =
        DroppedRange("proposal", "proposals", proposalCount, newProposalCount);
    if (lobbies.empty() && proposals.empty()) return {};
    const std::string both = lobbies.empty() || proposals.empty() ? "" : " and ";
    return "Drop " + lobbies + both + proposals + "?";
}

std::string DataSession::sourceName() const {
    return m_file.empty() ? std::string(TypedDataSource) : m_file.filename().string();
}

void DataSession::setCounts(std::int32_t lobbyCount, std::int32_t proposalCount) {
    if (lobbyCount == m_state.LobbyCount && proposalCount == m_state.ProposalCount) return;
    remember();
    m_state.LobbyCount = lobbyCount;
    m_state.ProposalCount = proposalCount;
    m_data.lobbyCount = lobbyCount;
    m_data.proposalCount = proposalCount;
    notify(SessionChange::Counts);
}

ReadReport DataSession::read(const std::filesystem::path& path, bool discardUnusedEdits) {
    const ReadOutcome outcome = ReadDataFile(path, m_state.LobbyCount, m_state.ProposalCount);
    ReadReport report;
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
    report.countsChanged = read->table.lobbyCount != m_state.LobbyCount ||
                           read->table.proposalCount != m_state.ProposalCount;
    remember();
    takeData(read->table);
    m_file = path;
    m_saved = true;
    if (discardUnusedEdits) m_editorsWithUnusedEdits.clear();
    notify(SessionChange::Data);
    return report;
}

void DataSession::commit(const DataTable& table) {
    const bool changed = !m_holdsData || !(table == m_data);
    if (changed) remember();
    takeData(table);
    m_saved = m_saved && !changed;
    notify(SessionChange::Data);
}

SaveResult DataSession::save(const std::filesystem::path& path, const DataTable& table,
                             EngineStore store) {
    SaveResult saved = WriteDataFile(path, table);
    if (!saved.ok) return saved;
    remember();
    TakeInUse(m_data, table);
    m_holdsData = true;
    if (store == EngineStore::AsWritten) StoreSavedData(m_state, table);
    m_file = path;
    m_saved = true;
    notify(SessionChange::Data);
    return saved;
}

std::shared_ptr<const RunRecord> DataSession::run(RunReporter& reporter) {
    m_latestRun = RecordRun(m_state, m_data, sourceName(), reporter);
    notify(SessionChange::Run);
    return m_latestRun;
}

std::shared_ptr<const RunRecord> DataSession::compute(const DataTable& table,
                                                      RunReporter& reporter) {
    commit(table);
    return run(reporter);
}

void DataSession::undo() {
    if (m_undo.empty()) return;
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

void DataSession::setUnusedEdits(int editor, bool unused) {
    auto& editors = m_editorsWithUnusedEdits;
    const auto found = std::find(editors.begin(), editors.end(), editor);
    if (unused && found == editors.end()) editors.push_back(editor);
    if (!unused && found != editors.end()) editors.erase(found);
}

bool DataSession::hasUnusedEdits() const { return !m_editorsWithUnusedEdits.empty(); }

bool DataSession::hasUnusedEdits(int editor) const {
    return std::find(m_editorsWithUnusedEdits.begin(), m_editorsWithUnusedEdits.end(), editor) !=
           m_editorsWithUnusedEdits.end();
}

int DataSession::subscribe(Listener listener) const {
    m_listeners.emplace_back(m_nextSubscription, std::move(listener));
    return m_nextSubscription++;
}

void DataSession::unsubscribe(int subscription) const {
    std::erase_if(m_listeners,
                  [subscription](const auto& entry) { return entry.first == subscription; });
}

DataSession::Snapshot DataSession::snapshot() const {
    return {m_data, m_file, m_saved, m_holdsData};
}

void DataSession::restore(const Snapshot& snapshot) {
    m_data = snapshot.data;
    m_file = snapshot.file;
    m_saved = snapshot.saved;
    m_holdsData = snapshot.holdsData;
    // The engine holds what it would hold had the change never been made.
    CommitData(m_state, m_data);
    notify(SessionChange::Data);
}

void DataSession::remember() {
    m_undo.push_back(snapshot());
    if (m_undo.size() > HistoryLimit) m_undo.erase(m_undo.begin());
    m_redo.clear();
}

void DataSession::takeData(const DataTable& table) {
    TakeInUse(m_data, table);
    m_holdsData = true;
    CommitData(m_state, table);
}

void DataSession::notify(SessionChange change) {
    // A listener may subscribe or unsubscribe while it is told.
    const auto listeners = m_listeners;
    for (const auto& [subscription, listener] : listeners) listener(change);
}

} // namespace concordix
