#include "data_file.h"

#include "integer_text.h"
#include "names.h"
#include "text_rules.h"

#include <array>
#include <cassert>
#include <cstdio>
#include <type_traits>

namespace concordix {

namespace {

// Old editors close a text file with Ctrl-Z; nothing after it is data.
constexpr char EndOfFileMark = '\x1a';
constexpr std::size_t MaxTokenLength = 32;

// Every control character counts as a separator, line ends included.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Hands out the file's tokens in order and knows which line each starts on.
// A line ends at LF only, so CR LF and LF both end one and a lone CR does not.
class TokenCursor {
  public:
    explicit TokenCursor(std::string_view bytes) : m_rest(bytes) {}

    // The next run of non-blank bytes, cut to MaxTokenLength (the remainder
    // starts the following token); empty when only blanks remain.
    std::string_view NextToken() {
        std::size_t start = 0;
        while (start < m_rest.size() && IsBlank(m_rest[start])) {
            if (m_rest[start] == '\n') ++m_line;
            ++start;
        }
        std::size_t end = start;
        while (end < m_rest.size() && end - start < MaxTokenLength && !IsBlank(m_rest[end])) {
            ++end;
        }
        const std::string_view token = m_rest.substr(start, end - start);
        m_rest.remove_prefix(end);
        return token;
    }

    // Drops everything up to and including the next LF.
    void SkipLine() {
        const std::size_t lineEnd = m_rest.find('\n');
        if (lineEnd == std::string_view::npos) {
            m_rest = {};
            return;
        }
        m_rest.remove_prefix(lineEnd + 1);
        ++m_line;
    }

    // 64 bits: a file of more than 2^31 line ends must not wrap the count.
    std::int64_t Line() const { return m_line; }

  private:
    std::string_view m_rest;
    std::int64_t m_line = 1;
};

// Reads the next value into value; with only blanks left it reads 0. Returns
// the offending token when it is not a signed 32-bit integer.
std::optional<BadToken> ReadValue(TokenCursor& cursor, std::int32_t& value) {
    const std::string_view token = cursor.NextToken();
    if (token.empty()) {
        value = 0;
        return std::nullopt;
    }
    const std::optional<std::int32_t> parsed = ParseInteger(token);
    if (!parsed) return BadToken{cursor.Line(), std::string(token)};
    value = *parsed;
    return std::nullopt;
}

// A token as a message shows it: printable ASCII as it is, every other byte
// as \xHH, so that an invisible or unreadable byte is seen for what it is.
std::string ShowTokenBytes(std::string_view token) {
    std::string shown;
    for (const char c : token) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 32 && byte < 127) {
            shown += c;
            continue;
        }
        std::array<char, 8> escaped{};
        std::snprintf(escaped.data(), escaped.size(), "\\x%02X", byte);
        shown += escaped.data();
    }
    return shown;
}

} // namespace

DataFormat FormatOfName(const std::filesystem::path& name) {
    const std::string extension = name.extension().string();
    return EqualIgnoringCase(extension, ".csv") ? DataFormat::Named : DataFormat::Classic;
}

DataFormat FormatOfBytes(std::string_view bytes) {
    bytes = TrimBlanks(SkipByteOrderMark(bytes));
    if (bytes.starts_with('"')) bytes.remove_prefix(1);
    constexpr std::string_view FirstCell = "lobby";
    return EqualIgnoringCase(bytes.substr(0, FirstCell.size()), FirstCell) ? DataFormat::Named
                                                                           : DataFormat::Classic;
}

ReadOutcome ParseDataFile(std::string_view bytes, int lobbyCount, int proposalCount) {
    assert(lobbyCount >= 0 && lobbyCount <= MatrixDim);
    assert(proposalCount >= 0 && proposalCount <= MatrixDim);
    bytes = SkipByteOrderMark(bytes);
    bytes = bytes.substr(0, bytes.find(EndOfFileMark));
    FileTable read;
    DataTable& table = read.table;
    table.lobbyCount = lobbyCount;
    table.proposalCount = proposalCount;
    TokenCursor cursor(bytes);
    for (int i = 1; i <= lobbyCount; ++i) {
        for (int j = 1; j <= proposalCount; ++j) {
            if (auto bad = ReadValue(cursor, table.opinion[i][j])) return *std::move(bad);
        }
        if (auto bad = ReadValue(cursor, table.weight[i])) return *std::move(bad);
        cursor.SkipLine();
    }
    // A file from an old Mac: its lines are all one line to these rules.
    const bool crOnly =
        bytes.find('\r') != std::string_view::npos && bytes.find('\n') == std::string_view::npos;
    if (crOnly) read.warnings.emplace_back(CrOnlyWarning);
    return read;
}

ReadOutcome ParseData(std::string_view bytes, DataFormat format, int lobbyCount,
                      int proposalCount) {
    if (format == DataFormat::Named) return ParseNamedDataFile(bytes);
    return ParseDataFile(bytes, lobbyCount, proposalCount);
}

ReadOutcome ReadDataFile(const std::filesystem::path& name, int lobbyCount, int proposalCount) {
    BytesOrFailure bytes = ReadWholeFile(name);
    if (auto* failure = std::get_if<FileNotOpened>(&bytes)) return std::move(*failure);
    return ParseData(std::get<std::string>(bytes), FormatOfName(name), lobbyCount, proposalCount);
}

std::string DescribeReadFailure(const std::filesystem::path& name, const ReadOutcome& failure) {
    const std::string quotedName = "\"" + name.string() + "\"";
    return std::visit(
        [&](const auto& outcome) -> std::string {
            using Outcome = std::decay_t<decltype(outcome)>;
            if constexpr (std::is_same_v<Outcome, FileNotOpened>) {
                return std::string(CannotOpenMessage) + " (" + quotedName +
                       " could not be read: " + outcome.reason + ")";
            } else if constexpr (std::is_same_v<Outcome, BadToken>) {
                return quotedName + ", line " + std::to_string(outcome.line) + ": \"" +
                       ShowTokenBytes(outcome.token) + "\" " +
                       std::string(IntegerProblem(outcome.token));
            } else if constexpr (std::is_same_v<Outcome, BadCell>) {
                const std::string text =
                    outcome.text ? "\"" + ShowUnprintable(*outcome.text) + "\" " : "";
                return quotedName + ", line " + std::to_string(outcome.line) + ", " +
                       outcome.column + ": " + text + outcome.problem;
            } else {
                return {};
            }
        },
        failure);
}

} // namespace concordix
