#include "datafile/data_file.h"

#include "datafile/text_rules.h"
#include "engine/integer_text.h"
#include "engine/names.h"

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

// What a named file is read as: a table for the program's own negotiation
// (32-bit values, narrowed by the commit) or a council (values of their own
// ranges).
enum class NamedReading { Classic, Council };

// The rows of a named file as read, before they become a table or a council.
struct NamedRows {
    std::vector<std::string> proposalNames;
    std::vector<std::string> lobbyNames;
    std::vector<std::int32_t> opinions; // row by row
    std::vector<std::int64_t> weights;
};

// Reads the rows after the header into the names and values whose proposals
// and their names the header gave.
class NamedFileParser {
  public:
    NamedFileParser(std::string_view bytes, NamedReading reading)
        : m_rows(bytes, FindSeparator(bytes)), m_reading(reading) {}

    std::variant<NamedRows, BadCell> parse() {
        if (m_rows.atEnd()) {
            return BadCell{1, "column 1", std::nullopt,
                           "the file is empty; its first line must be the header " +
                               std::string(HeaderForm)};
        }
        // Room for one proposal too many, so that the error can name it.
        auto header = m_rows.next(MaxCouncilProposals + 3);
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
        if (m_read.lobbyNames.empty()) {
            return BadCell{2, columnName(0), std::nullopt,
                           "the file holds no lobby: a row for each lobby must follow the header"};
        }
        return std::move(m_read);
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
        const std::size_t tooMany = MaxCouncilProposals + 1; // index of a proposal beyond the limit
        if (cells.size() > tooMany + 1) {
            return BadCell{1, headerColumn(tooMany), cells[tooMany].text,
                           "would be proposal " + std::to_string(tooMany) +
                               "; a file holds at most " + std::to_string(MaxCouncilProposals) +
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
            m_columnNames.push_back(name.name.empty() ? DefaultProposalName(j) : name.name);
            m_read.proposalNames.push_back(std::move(name.name));
        }
        m_columnNames.emplace_back("weight");
        return std::nullopt;
    }

    std::optional<BadCell> readLobby(const std::vector<Cell>& cells) {
        const int i = static_cast<int>(m_read.lobbyNames.size()) + 1;
        const Cell& first = cells.front();
        if (i > MaxCouncilMembers) {
            return BadCell{first.line, columnName(0), first.text,
                           "would be lobby " + std::to_string(i) + "; a file holds at most " +
                               std::to_string(MaxCouncilMembers) + " lobbies"};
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
        for (std::size_t k = 1; k + 1 < expected; ++k) {
            std::int64_t opinion = 0;
            if (auto bad = readValue(cells[k], k, false, opinion)) return bad;
            m_read.opinions.push_back(static_cast<std::int32_t>(opinion));
        }
        std::int64_t weight = 0;
        if (auto bad = readValue(cells.back(), expected - 1, true, weight)) return bad;
        m_read.weights.push_back(weight);
        m_read.lobbyNames.push_back(std::move(name.name));
        return std::nullopt;
    }

    // A value in the range of what it is: any 32-bit integer for the
    // negotiation, which narrows it; an opinion or a weight of a council.
    std::optional<BadCell> readValue(const Cell& cell, std::size_t index, bool isWeight,
                                     std::int64_t& value) {
        const std::string_view text = TrimBlanks(cell.text);
        if (text.empty()) {
            return BadCell{cell.line, columnName(index), std::nullopt, "the cell is empty"};
        }
        const std::optional<std::int64_t> parsed = ParseWholeNumber(text);
        const auto bad = [&](std::string problem) {
            return BadCell{cell.line, columnName(index), cell.text, std::move(problem)};
        };
        const bool councilWeight = parsed && *parsed >= 0 && *parsed <= MaxMemberWeight;
        if (m_reading == NamedReading::Classic) {
            if (!ParseInteger(text)) {
                std::string problem(IntegerProblem(text));
                if (isWeight && councilWeight) {
                    problem += " of the negotiation; its power and the rules laboratory take "
                               "weights up to " +
                               std::to_string(MaxMemberWeight) + ": " +
                               std::string(CouncilToolsHint);
                }
                return bad(std::move(problem));
            }
            value = *parsed;
            return std::nullopt;
        }
        if (!parsed && text.find_first_not_of("+-0123456789") != std::string_view::npos) {
            return bad(std::string(IntegerProblem(text)));
        }
        if (isWeight) {
            if (!councilWeight) {
                return bad("is not a weight from 0 to " + std::to_string(MaxMemberWeight));
            }
            if (*parsed > INT64_MAX - m_weightSum) {
                return bad("brings the sum of the weights to 2^63 or more");
            }
            m_weightSum += *parsed;
        } else if (!parsed || *parsed < LowestCouncilOpinion || *parsed > HighestCouncilOpinion) {
            return bad("is not an opinion from " + std::to_string(LowestCouncilOpinion) + " to " +
                       std::to_string(HighestCouncilOpinion));
        }
        value = *parsed;
        return std::nullopt;
    }

    RowReader m_rows;
    NamedReading m_reading;
    NamedRows m_read;
    std::int64_t m_weightSum = 0;
    std::vector<std::string> m_columnNames; // "lobby", the proposals' names, "weight"
};

std::variant<NamedRows, BadCell> ParseNamed(std::string_view bytes, NamedReading reading) {
    bytes = SkipByteOrderMark(bytes);
    if (LooksLikeUtf16(bytes)) {
        return BadCell{1, "column 1", std::nullopt,
                       "the file is UTF-16; a named file is UTF-8: save it as UTF-8"};
    }
    return NamedFileParser(bytes, reading).parse();
}

} // namespace

ReadOutcome ParseNamedDataFile(std::string_view bytes) {
    std::variant<NamedRows, BadCell> parsed = ParseNamed(bytes, NamedReading::Classic);
    if (auto* bad = std::get_if<BadCell>(&parsed)) return std::move(*bad);
    NamedRows& rows = std::get<NamedRows>(parsed);
    const auto lobbies = static_cast<int>(rows.lobbyNames.size());
    const auto proposals = static_cast<int>(rows.proposalNames.size());
    const auto beyond = [](int count, const char* what, int limit) {
        return BeyondClassic{"holds " + std::to_string(count) + " " + what +
                             ": the negotiation takes at most " + std::to_string(limit)};
    };
    if (lobbies > MaxLobbies) return beyond(lobbies, "lobbies", MaxLobbies);
    if (proposals > MaxProposals) return beyond(proposals, "proposals", MaxProposals);
    DataTable table;
    table.lobbyCount = lobbies;
    table.proposalCount = proposals;
    for (int j = 1; j <= proposals; ++j) {
        table.proposalName[j] = std::move(rows.proposalNames[static_cast<std::size_t>(j - 1)]);
    }
    for (int i = 1; i <= lobbies; ++i) {
        const auto row = static_cast<std::size_t>(i - 1);
        table.lobbyName[i] = std::move(rows.lobbyNames[row]);
        for (int j = 1; j <= proposals; ++j) {
            table.opinion[i][j] = rows.opinions[row * static_cast<std::size_t>(proposals) +
                                                static_cast<std::size_t>(j - 1)];
        }
        // Read within 32 bits.
        table.weight[i] = static_cast<std::int32_t>(rows.weights[row]);
    }
    return FileTable{std::move(table), {}};
}

CouncilReadOutcome ParseCouncilFile(std::string_view bytes) {
    std::variant<NamedRows, BadCell> parsed = ParseNamed(bytes, NamedReading::Council);
    if (auto* bad = std::get_if<BadCell>(&parsed)) return std::move(*bad);
    NamedRows& rows = std::get<NamedRows>(parsed);
    Council council;
    council.memberNames = std::move(rows.lobbyNames);
    council.proposalNames = std::move(rows.proposalNames);
    council.weights = std::move(rows.weights);
    // Each read within an opinion's range.
    council.opinions.assign(rows.opinions.begin(), rows.opinions.end());
    return council;
}

} // namespace concordix
