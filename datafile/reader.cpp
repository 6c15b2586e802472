#include "datafile/data_file.h"

#include "datafile/text_rules.h"
#include "engine/integer_text.h"
#include "engine/names.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdio>
#include <type_traits>

namespace concordix {

namespace {

// Old editors close a text file with Ctrl-Z; nothing after it is data.
constexpr char EndOfFileMark = '\x1a';

// Only blanks, tabs and line ends separate values; any other control byte is
// part of a token, which it makes a bad one.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Hands out the file's tokens in order and knows which line each starts on.
// A line ends at LF only, so CR LF and LF both end one and a lone CR does not.
class TokenCursor {
  public:
    explicit TokenCursor(std::string_view bytes) : m_rest(bytes) {}

    // The next run of bytes that are no separators, however long; empty
    // when only separators remain.
    std::string_view NextToken() {
        std::size_t start = 0;
        while (start < m_rest.size() && IsSeparator(m_rest[start])) {
            if (m_rest[start] == '\n') ++m_line;
            ++start;
        }
        std::size_t end = start;
        while (end < m_rest.size() && !IsSeparator(m_rest[end])) ++end;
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

// Reads the next value into value; with only separators left it reads 0.
// Returns the offending token when it is not a signed 32-bit integer.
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

// Why a token that is not a value is not one: its first control byte, or
// what is wrong with it as an integer.
std::string TokenProblem(std::string_view token) {
    const auto control = std::find_if(token.begin(), token.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (control == token.end()) return std::string(IntegerProblem(token));
    std::array<char, 8> escaped{};
    std::snprintf(escaped.data(), escaped.size(), "\\x%02X", static_cast<unsigned char>(*control));
    return std::string("holds the control byte ") + escaped.data() +
           ", which separates no values (only blanks, tabs and line ends do)";
}

// Bytes that hold something to read: not blanks, line ends or Ctrl-Z.
bool HoldsData(std::string_view bytes) {
    return bytes.find_first_not_of(" \t\r\n\x1a") != std::string_view::npos;
}

// What the old rules did to data that its author may not have meant: a CR
// alone within a line (the rest of the line goes on after it), and anything
// after the Ctrl-Z that ends the data. data is what is read, rest what
// follows from the Ctrl-Z on.
std::vector<std::string> ReadWarnings(std::string_view data, std::string_view rest) {
    std::vector<std::string> warnings;
    if (data.find('\r') != std::string_view::npos && data.find('\n') == std::string_view::npos) {
        // A file from an old Mac: its lines are all one line to these rules.
        warnings.emplace_back(CrOnlyWarning);
    } else {
        std::int64_t firstLine = 0;
        std::int64_t moreLines = 0;
        std::int64_t line = 1;
        for (std::string_view lines = data; !lines.empty(); ++line) {
            const std::size_t end = std::min(lines.find('\n'), lines.size());
            const std::string_view text = lines.substr(0, end);
            const std::size_t cr = text.find('\r');
            if (cr != std::string_view::npos && HoldsData(text.substr(cr))) {
                if (firstLine == 0) {
                    firstLine = line;
                } else {
                    ++moreLines;
                }
            }
            lines.remove_prefix(std::min(end + 1, lines.size()));
        }
        if (firstLine > 0) {
            warnings.push_back(
                "line " + std::to_string(firstLine) + ": " + std::string(MidLineCrWarning) +
                (moreLines > 0 ? " (and on " + std::to_string(moreLines) +
                                     (moreLines == 1 ? " more line)" : " more lines)")
                               : ""));
        }
    }
    if (HoldsData(rest)) {
        const std::int64_t line = 1 + std::count(data.begin(), data.end(), '\n');
        warnings.push_back("line " + std::to_string(line) + ": " + std::string(CtrlZWarning));
    }
    return warnings;
}

// The data of a classic file: after a byte order mark, up to a Ctrl-Z.
std::string_view ClassicData(std::string_view bytes) {
    bytes = SkipByteOrderMark(bytes);
    return bytes.substr(0, std::min(bytes.find(EndOfFileMark), bytes.size()));
}

} // namespace

std::optional<NotDataFile> FindNotDataFile(std::string_view bytes) {
    const std::string_view data = ClassicData(bytes);
    std::optional<NotDataFile> first;
    std::int64_t line = 1;
    std::size_t lineStart = 0;
    std::size_t at = 0;
    while (at < data.size()) {
        if (IsSeparator(data[at])) {
            if (data[at] == '\n') {
                ++line;
                lineStart = at + 1;
            }
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < data.size() && !IsSeparator(data[end])) ++end;
        const std::string_view token = data.substr(at, end - at);
        if (ParseInteger(token)) return std::nullopt;
        if (!first) {
            // A program's bytes run long without a blank: the start says enough.
            constexpr std::size_t ShownBytes = 32;
            first = NotDataFile{line, static_cast<std::int64_t>(at - lineStart) + 1,
                                std::string(token.substr(0, ShownBytes))};
        }
        at = end;
    }
    return first;
}

ClassicShape GuessClassicShape(std::string_view bytes) {
    ClassicShape shape;
    for (std::string_view lines = ClassicData(bytes); !lines.empty();) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        TokenCursor cursor(lines.substr(0, end));
        std::int32_t tokens = 0;
        while (!cursor.NextToken().empty()) ++tokens;
        if (tokens > 0) {
            if (shape.lobbies == 0) shape.proposals = tokens - 1;
            ++shape.lobbies;
        }
        lines.remove_prefix(std::min(end + 1, lines.size()));
    }
    return shape;
}

DataFormat FormatOfName(const std::filesystem::path& name) {
    const std::string extension = name.extension().string();
    return EqualIgnoringCase(extension, ".csv") ? DataFormat::Named : DataFormat::Classic;
}

DataFormat FormatOfBytes(std::string_view bytes) {
    bytes = SkipByteOrderMark(bytes);
    // A classic file cannot be UTF-16 either; the named reader says what it is.
    if (LooksLikeUtf16(bytes)) return DataFormat::Named;
    bytes.remove_prefix(std::min(bytes.find_first_not_of(" \t\r\n"), bytes.size()));
    if (bytes.starts_with('"')) bytes.remove_prefix(1);
    constexpr std::string_view FirstCell = "lobby";
    return EqualIgnoringCase(bytes.substr(0, FirstCell.size()), FirstCell) ? DataFormat::Named
                                                                           : DataFormat::Classic;
}

ReadOutcome ParseDataFile(std::string_view bytes, int lobbyCount, int proposalCount) {
    assert(lobbyCount >= 0 && lobbyCount <= MatrixDim);
    assert(proposalCount >= 0 && proposalCount <= MatrixDim);
    bytes = SkipByteOrderMark(bytes);
    const std::string_view rest = bytes.substr(std::min(bytes.find(EndOfFileMark), bytes.size()));
    bytes.remove_suffix(rest.size());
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
    read.warnings = ReadWarnings(bytes, rest);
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

namespace {

// The sentence for each way a read can fail, for the file called quotedName.
std::string FailureText(const std::string& quotedName, const FileNotOpened& failure) {
    return std::string(CannotOpenMessage) + " (" + quotedName +
           " could not be read: " + failure.reason + ")";
}
std::string FailureText(const std::string& quotedName, const BadToken& bad) {
    return quotedName + ", line " + std::to_string(bad.line) + ": " + QuotedText(bad.token) + " " +
           TokenProblem(bad.token);
}
std::string FailureText(const std::string& quotedName, const BadCell& bad) {
    const std::string text = bad.text ? QuotedText(*bad.text) + " " : "";
    return quotedName + ", line " + std::to_string(bad.line) + ", " + bad.column + ": " + text +
           bad.problem;
}
std::string FailureText(const std::string& quotedName, const BeyondClassic& beyond) {
    return quotedName + " " + beyond.what +
           ". Its power and the rules laboratory take any size: " + std::string(CouncilToolsHint) +
           ".";
}
std::string FailureText(const std::string& quotedName, const NotDataFile& notData) {
    return quotedName + " is not a data file: it holds no integer at all (line " +
           std::to_string(notData.line) + ", column " + std::to_string(notData.column) + ": " +
           QuotedText(notData.token) + " " + TokenProblem(notData.token) + ")";
}
std::string FailureText(const std::string&, const FileTable&) { return {}; }
std::string FailureText(const std::string&, const Council&) { return {}; }

} // namespace

std::string DescribeReadFailure(const std::filesystem::path& name, const ReadOutcome& failure) {
    const std::string quotedName = QuotedText(name.string());
    return std::visit([&](const auto& outcome) { return FailureText(quotedName, outcome); },
                      failure);
}

CouncilReadOutcome ReadCouncilFile(const std::filesystem::path& name) {
    BytesOrFailure bytes = ReadWholeFile(name);
    if (auto* failure = std::get_if<FileNotOpened>(&bytes)) return std::move(*failure);
    return ParseCouncilFile(std::get<std::string>(bytes));
}

std::string DescribeCouncilReadFailure(const std::filesystem::path& name,
                                       const CouncilReadOutcome& failure) {
    const std::string quotedName = QuotedText(name.string());
    return std::visit([&](const auto& outcome) { return FailureText(quotedName, outcome); },
                      failure);
}

} // namespace concordix
