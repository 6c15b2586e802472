#include "data_file.h"

#include "integer_text.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>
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
    explicit TokenCursor(std::string_view bytes)
        : m_rest(bytes.substr(0, bytes.find(EndOfFileMark))) {}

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

    int Line() const { return m_line; }

  private:
    std::string_view m_rest;
    int m_line = 1;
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

// A sign and digits only: such a token failed for its size, not its shape.
bool HasIntegerShape(std::string_view token) {
    if (!token.empty() && (token.front() == '+' || token.front() == '-')) token.remove_prefix(1);
    if (token.empty()) return false;
    for (const char c : token) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string SystemReason(int error) { return std::generic_category().message(error); }

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

ReadOutcome ParseDataFile(std::string_view bytes, int lobbyCount, int proposalCount) {
    assert(lobbyCount >= 0 && lobbyCount <= MatrixDim);
    assert(proposalCount >= 0 && proposalCount <= MatrixDim);
    DataTable table;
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
    return table;
}

ReadOutcome ReadDataFile(const std::filesystem::path& name, int lobbyCount, int proposalCount) {
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.string().c_str(), "rb"));
    if (!file) return FileNotOpened{SystemReason(errno)};
    std::string bytes;
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        bytes.append(buffer, count);
    }
    // A directory opens on some systems and only fails here, with its own reason.
    if (std::ferror(file.get())) return FileNotOpened{SystemReason(errno)};
    return ParseDataFile(bytes, lobbyCount, proposalCount);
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
                       outcome.token + "\" " +
                       (HasIntegerShape(outcome.token) ? "is outside the 32-bit range"
                                                       : "is not an integer");
            } else {
                return {};
            }
        },
        failure);
}

} // namespace concordix
