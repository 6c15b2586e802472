#include "data_file.h"

#include "integer_text.h"
#include "names.h"
#include "text_rules.h"

#include <vector>

namespace concordix {

namespace {

constexpr std::string_view HeaderForm = "lobby,<names of the proposals>,weight";

struct Cell {
    std::string text;
    std::int64_t line = 0; // where the cell starts
};

// What went wrong while splitting the file into cells; the caller turns the
// cell's position into the column's name.
struct SplitError {
    std::int64_t line = 0;
    std::size_t cellIndex = 0; // 0-based within its row
    std::optional<std::string> text;
    std::string problem;
};

// Hands out the rows of an RFC 4180 file one at a time, so that a huge file
// stops at its first bad row without being split whole.
class RowReader {
  public:
    RowReader(std::string_view bytes, char separator)
        : m_rest(bytes), m_separator(separator), m_cellEnds{separator, '\r', '\n'} {}

    bool atEnd() const { return m_rest.empty(); }

    // The next row's cells, at most maxCells of them: a row with more is
    // refused anyway, and a line of a million separators must not become a
    // million cells. An error for a quote never closed, text after a closing
    // quote, or a CR that does not start a CR LF.
    std::variant<std::vector<Cell>, SplitError> next(std::size_t maxCells) {
        std::vector<Cell> cells;
        for (;;) {
            Cell cell{{}, m_line};
            if (m_rest.starts_with('"')) {
                if (auto error = readQuoted(cell, cells.size())) return *std::move(error);
            } else {
                const std::size_t end = m_rest.find_first_of(m_cellEnds);
                cell.text = m_rest.substr(0, end);
                m_rest.remove_prefix(end == std::string_view::npos ? m_rest.size() : end);
            }
            cells.push_back(std::move(cell));
            if (cells.size() == maxCells) return cells;
            if (m_rest.starts_with(m_separator)) {
                m_rest.remove_prefix(1);
                continue;
            }
            if (m_rest.starts_with("\r\n") || m_rest.starts_with('\n')) {
                m_rest.remove_prefix(m_rest.starts_with('\r') ? 2 : 1);
                ++m_line;
                return cells;
            }
            if (m_rest.empty()) return cells;
            if (m_rest.starts_with('\r')) {
                return SplitError{m_line, cells.size() - 1, std::nullopt,
                                  "the line ends with a CR alone; rows end with CR LF or LF"};
            }
            // Only text after a closing quote stops a cell elsewhere.
            const std::size_t end = m_rest.find_first_of(m_cellEnds);
            return SplitError{m_line, cells.size() - 1, std::string(m_rest.substr(0, end)),
                              "follows the closing quote of the cell; a quoted cell ends at its "
                              "closing quote"};
        }
    }

  private:
    std::optional<SplitError> readQuoted(Cell& cell, std::size_t cellIndex) {
        std::size_t at = 1;
        for (;;) {
            const std::size_t quote = m_rest.find('"', at);
            if (quote == std::string_view::npos) {
                return SplitError{cell.line, cellIndex, std::nullopt,
                                  "a quoted cell starts here and is never closed"};
            }
            cell.text += m_rest.substr(at, quote - at);
            if (quote + 1 < m_rest.size() && m_rest[quote + 1] == '"') {
                cell.text += '"';
                at = quote + 2;
                continue;
            }
            for (std::size_t k = 1; k < quote; ++k) {
                if (m_rest[k] == '\n') ++m_line;
            }
            m_rest.remove_prefix(quote + 1);
            return std::nullopt;
        }
    }

    std::string_view m_rest;
    char m_separator;
    std::string m_cellEnds; // what ends an unquoted cell
    std::int64_t m_line = 1;
};

// The first ',', ';' or tab outside quotes on the header's line; a header
// without any is a single cell, refused as such.
char FindSeparator(std::string_view bytes) {
    bool quoted = false;
    for (const char c : bytes) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == ',' || c == ';' || c == '\t') return c;
        if (c == '\n') break;
    }
    return ',';
}

bool IsBlankRow(const std::vector<Cell>& cells) {
    return cells.size() == 1 && TrimBlanks(cells.front().text).empty();
}

bool MatchesIgnoringCase(std::string_view text, std::string_view word) {
    return EqualIgnoringCase(TrimBlanks(text), word);
}

// Reads the rows after the header into a table whose proposals and their
// names the header gave.
class NamedFileParser {
  public:
    explicit NamedFileParser(std::string_view bytes) : m_rows(bytes, FindSeparator(bytes)) {}

    ReadOutcome parse() {
        if (m_rows.atEnd()) {
            return BadCell{1, "column 1", std::nullopt,
                           "the file is empty; its first line must be the header " +
                               std::string(HeaderForm)};
        }
        // Room for one proposal too many, so that the error can name it.
        auto header = m_rows.next(MaxProposals + 3);
        if (auto* error = std::get_if<SplitError>(&header)) return headerError(*error);
        if (IsBlankRow(std::get<std::vector<Cell>>(header))) {
            return BadCell{1, headerColumn(0), std::nullopt,
                           "the line is blank; the first line must be the header " +
                               std::string(HeaderForm)};
        }
        if (auto bad = readHeader(std::get<std::vector<Cell>>(header))) return *std::move(bad);

        std::optional<std::int64_t> blankLine;
        while (!m_rows.atEnd()) {
            auto row = m_rows.next(m_columnNames.size() + 1);
            if (auto* error = std::get_if<SplitError>(&row)) return cellError(*error);
            const std::vector<Cell>& cells = std::get<std::vector<Cell>>(row);
            if (IsBlankRow(cells)) {
                if (!blankLine) blankLine = cells.front().line;
                continue;
            }
            if (blankLine) {
                return BadCell{*blankLine, columnName(0), std::nullopt,
                               "the line is blank; only blank lines at the end of the file are "
                               "ignored"};
            }
            if (auto bad = readLobby(cells)) return *std::move(bad);
        }
        // A run needs a lobby: a header alone is no table to work on.
        if (m_table.lobbyCount == 0) {
            return BadCell{2, columnName(0), std::nullopt,
                           "the file holds no lobby: a row for each lobby must follow the header"};
        }
        return FileTable{m_table, {}};
    }

  private:
    // A header cell is named by its place: its text may be what is wrong.
    static std::string headerColumn(std::size_t index) {
        return "column " + std::to_string(index + 1);
    }

    std::string columnName(std::size_t index) const {
        const std::size_t weightIndex = m_columnNames.size() - 1;
        if (index > weightIndex) return headerColumn(index) + " (after \"weight\")";
        return "column " + QuotedText(m_columnNames[index]);
    }

    BadCell headerError(const SplitError& error) const {
        return {error.line, headerColumn(error.cellIndex), error.text, error.problem};
    }
    BadCell cellError(const SplitError& error) const {
        return {error.line, columnName(error.cellIndex), error.text, error.problem};
    }

    std::optional<BadCell> readHeader(const std::vector<Cell>& cells) {
        const std::string expected = "the header must be " + std::string(HeaderForm);
        if (!MatchesIgnoringCase(cells.front().text, "lobby")) {
            return BadCell{1, headerColumn(0), cells.front().text, "is not \"lobby\"; " + expected};
        }
        if (cells.size() < 2) {
            return BadCell{1, headerColumn(1), std::nullopt,
                           "the header ends after \"lobby\"; " + expected};
        }
        const std::size_t tooMany = MaxProposals + 1; // index of a proposal beyond the limit
        if (cells.size() > tooMany + 1) {
            return BadCell{1, headerColumn(tooMany), cells[tooMany].text,
                           "would be proposal " + std::to_string(tooMany) +
                               "; a file holds at most " + std::to_string(MaxProposals) +
                               " proposals"};
        }
        if (!MatchesIgnoringCase(cells.back().text, "weight")) {
            return BadCell{1, headerColumn(cells.size() - 1), cells.back().text,
                           "is not \"weight\"; " + expected};
        }
        m_columnNames.emplace_back("lobby");
        for (std::size_t k = 1; k + 1 < cells.size(); ++k) {
            const int j = static_cast<int>(k);
            NameCheck name = CheckName(cells[k].text, DefaultProposalName(j));
            if (!name.ok()) {
                return BadCell{1, headerColumn(k), cells[k].text,
                               "cannot be a name: " + name.refusal};
            }
            m_table.proposalName[j] = std::move(name.name);
            m_columnNames.push_back(ProposalName(m_table.proposalName, j));
        }
        m_columnNames.emplace_back("weight");
        m_table.proposalCount = static_cast<int>(cells.size()) - 2;
        return std::nullopt;
    }

    std::optional<BadCell> readLobby(const std::vector<Cell>& cells) {
        const int i = m_table.lobbyCount + 1;
        const Cell& first = cells.front();
        if (i > MaxLobbies) {
            return BadCell{first.line, columnName(0), first.text,
                           "would be lobby " + std::to_string(i) + "; a file holds at most " +
                               std::to_string(MaxLobbies) + " lobbies"};
        }
        const std::size_t expected = m_columnNames.size();
        const std::string headerCells = "the header has " + std::to_string(expected) + " cells";
        if (cells.size() < expected) {
            return BadCell{cells.back().line, columnName(cells.size()), std::nullopt,
                           "the row ends before this column: it has " +
                               std::to_string(cells.size()) + " cells, " + headerCells};
        }
        if (cells.size() > expected) {
            const Cell& extra = cells[expected];
            return BadCell{extra.line, columnName(expected), extra.text,
                           "is a cell too many: " + headerCells};
        }
        NameCheck name = CheckName(first.text, DefaultLobbyName(i));
        if (!name.ok()) {
            return BadCell{first.line, columnName(0), first.text,
                           "cannot be a name: " + name.refusal};
        }
        for (int j = 1; j <= m_table.proposalCount; ++j) {
            const auto index = static_cast<std::size_t>(j);
            if (auto bad = readValue(cells[index], index, m_table.opinion[i][j])) return bad;
        }
        if (auto bad = readValue(cells.back(), expected - 1, m_table.weight[i])) return bad;
        m_table.lobbyName[i] = std::move(name.name);
        m_table.lobbyCount = i;
        return std::nullopt;
    }

    std::optional<BadCell> readValue(const Cell& cell, std::size_t index,
                                     std::int32_t& value) const {
        const std::string_view text = TrimBlanks(cell.text);
        if (text.empty()) {
            return BadCell{cell.line, columnName(index), std::nullopt, "the cell is empty"};
        }
        const std::optional<std::int32_t> parsed = ParseInteger(text);
        if (!parsed) {
            return BadCell{cell.line, columnName(index), cell.text,
                           std::string(IntegerProblem(text))};
        }
        value = *parsed;
        return std::nullopt;
    }

    RowReader m_rows;
    DataTable m_table;
    std::vector<std::string> m_columnNames; // "lobby", the proposals' names, "weight"
};

} // namespace

ReadOutcome ParseNamedDataFile(std::string_view bytes) {
    bytes = SkipByteOrderMark(bytes);
    if (LooksLikeUtf16(bytes)) {
        return BadCell{1, "column 1", std::nullopt,
                       "the file is UTF-16; a named file is UTF-8: save it as UTF-8"};
    }
    return NamedFileParser(bytes).parse();
}

} // namespace concordix
