// Feeds arbitrary bytes to both data file parsers. For the classic parser the
// first byte chooses the counts; the rest is the file, which the named parser
// reads whole. Besides the sanitizers' checks, each input must keep the
// properties below, or the run aborts with the property named.
#include "datafile/data_file.h"
#include "engine/fixed_width.h"
#include "engine/integer_text.h"
#include "engine/names.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace concordix;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The abort is what makes the fuzzer keep the input as a failure; the property goes to stderr
// first, since nothing runs after it.
void Require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

std::int64_t LineCount(std::string_view bytes) {
    // Counts the text after the last line feed as a line too, even when it is empty: no bytes give
    // 1, "a\nb" gives 2 and "a\n" also gives 2. It is the upper bound for each line number a
    // parser reports.
    return 1 + std::count(bytes.begin(), bytes.end(), '\n');
}

// Lead bytes and continuation bytes in their places (overlong forms aside).
bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // Length 0 marks a byte that cannot start a character: a continuation byte, 0xC0, 0xC1, or
        // anything from 0xF8 up. It must be refused before the loop adds the length, or the
        // position would never move.
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF8 ? 0
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC2 ? 2
                                                  : 0;
        // Also refuses a character cut off by the end of the text: a lead byte 0xE2 with one byte
        // after it needs 3 and has 2. The loop below can then index without a check of its own.
        if (length == 0 || text.size() - at < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[at + k]) & 0xC0U) != 0x80U) return false;
        }
        at += length;
    }
    return true;
}

// A message shows what it quotes escaped and cut: no control byte, no
// malformed UTF-8, and short whatever the input's size.
void CheckMessage(const std::string& message) {
    Require(!message.empty() && message.size() <= 2000, "a message is short");
    Require(std::none_of(message.begin(), message.end(),
                         [](char c) {
                             // Where char is signed, bytes from 0x80 up are negative and would
                             // pass for control bytes; the cast keeps the UTF-8 bytes of a message
                             // out of this test.
                             const auto byte = static_cast<unsigned char>(c);
                             return byte < 32 || byte == 127;
                         }),
            "a message holds no control byte");
    Require(IsUtf8(message), "a message is UTF-8");
}

void CheckBadToken(std::string_view bytes, const ReadOutcome& outcome) {
    // The caller has already seen that the outcome is a BadToken; std::get throws on anything
    // else.
    const BadToken& bad = std::get<BadToken>(outcome);
    Require(!bad.token.empty(), "a bad token is not empty");
    Require(bad.token.find_first_of(" \t\r\n") == std::string::npos,
            "a bad token holds no blank, tab or line end");
    Require(bad.token.find('\x1a') == std::string::npos, "a bad token lies before any Ctrl-Z");
    // An integer here would mean that the parser stopped at a token it could have read.
    Require(!ParseInteger(bad.token), "a bad token is not an integer");
    // The token has to be an unbroken stretch of the input, so it must be kept raw; escaping and
    // cutting belong to the message, which CheckMessage looks at separately.
    Require(bytes.find(bad.token) != std::string_view::npos, "a bad token comes from the file");
    Require(bad.line >= 1 && bad.line <= LineCount(bytes),
            "a bad token's line lies within the file");
    CheckMessage(DescribeReadFailure("fuzz", outcome));
}

// The same tables, or failures at the same place.
bool SameOutcome(const ReadOutcome& a, const ReadOutcome& b) {
    // Equal indexes make each std::get on b below succeed once a's alternative is known. A pair of
    // FileNotOpened would fall through to BadCell and throw, but both callers rule that outcome
    // out before they compare.
    if (a.index() != b.index()) return false;
    if (const auto* table = std::get_if<FileTable>(&a)) {
        const FileTable& other = std::get<FileTable>(b);
        return table->table.lobbyCount == other.table.lobbyCount &&
               table->table.proposalCount == other.table.proposalCount &&
               table->table.opinion == other.table.opinion &&
               table->table.weight == other.table.weight &&
               table->table.lobbyName == other.table.lobbyName &&
               table->table.proposalName == other.table.proposalName &&
               table->warnings == other.warnings;
    }
    if (const auto* bad = std::get_if<BadToken>(&a)) {
        return bad->line == std::get<BadToken>(b).line && bad->token == std::get<BadToken>(b).token;
    }
    if (const auto* beyond = std::get_if<BeyondClassic>(&a)) {
        return beyond->what == std::get<BeyondClassic>(b).what;
    }
    const BadCell& cell = std::get<BadCell>(a);
    const BadCell& other = std::get<BadCell>(b);
    return cell.line == other.line && cell.column == other.column && cell.text == other.text &&
           cell.problem == other.problem;
}

// Reading for fewer lobbies reads the same first lobbies, or stops at the same token.
void CheckPrefix(const ReadOutcome& fewer, const ReadOutcome& more) {
    // Holds because both reads use the same proposal count, so the numbers fall on the same cells
    // until the shorter read ends. A token that stops the shorter read therefore stops the longer
    // one at the same line.
    if (const auto* bad = std::get_if<BadToken>(&fewer)) {
        const auto* same = std::get_if<BadToken>(&more);
        Require(same != nullptr && same->line == bad->line && same->token == bad->token,
                "more lobbies fail at the same token");
        return;
    }
    const auto* longer = std::get_if<FileTable>(&more);
    if (longer == nullptr) return; // a later lobby may hold a bad token
    const DataTable& table = std::get<FileTable>(fewer).table;
    for (int i = 1; i <= table.lobbyCount; ++i) {
        Require(table.weight[i] == longer->table.weight[i], "more lobbies keep the first weights");
        for (int j = 1; j <= table.proposalCount; ++j) {
            Require(table.opinion[i][j] == longer->table.opinion[i][j],
                    "more lobbies keep the first opinions");
        }
    }
}

// What a save writes reads back as the values' low 8 bits, with the same
// names, and writes the same again.
void CheckRoundTrip(const DataTable& table, DataFormat format) {
    const bool named = format == DataFormat::Named;
    const std::string text = named ? FormatNamedDataFile(table) : FormatDataFile(table);
    // The table's own counts are handed back to the parser, so a classic read knows how many
    // numbers to take and the count check below has something to match.
    const ReadOutcome outcome = ParseData(text, format, table.lobbyCount, table.proposalCount);
    const auto* back = std::get_if<FileTable>(&outcome);
    Require(back != nullptr, "a saved table reads back");
    Require(back->warnings.empty(), "a saved table reads back without a warning");
    Require(back->table.lobbyCount == table.lobbyCount &&
                back->table.proposalCount == table.proposalCount,
            "a saved table reads back with its counts");
    for (int i = 1; i <= table.lobbyCount; ++i) {
        // A value wider than 8 bits is expected to lose its upper part: 300 is 256 + 44, so it has
        // to come back as 44.
        Require(back->table.weight[i] == Low8(table.weight[i]),
                "a weight reads back as its low 8 bits");
        for (int j = 1; j <= table.proposalCount; ++j) {
            Require(back->table.opinion[i][j] == Low8(table.opinion[i][j]),
                    "an opinion reads back as its low 8 bits");
        }
    }
    if (named) {
        // Compares the whole name arrays, so slots past the counts must agree as well, not just
        // the names in use.
        Require(back->table.lobbyName == table.lobbyName &&
                    back->table.proposalName == table.proposalName,
                "names read back as they were");
    }
    const std::string again =
        named ? FormatNamedDataFile(back->table) : FormatDataFile(back->table);
    // The first text came from full values and this one from values already cut to 8 bits. They
    // match only if the writer cuts too: 300 and 44 must be written alike.
    Require(again == text, "saving what was read writes the same bytes");
}

// A byte order mark before the file changes nothing.
void CheckByteOrderMark(std::string_view bytes, DataFormat format, int lobbies, int proposals,
                        const ReadOutcome& outcome) {
    // With the mark already there, a second one would be added, and the property speaks of a
    // single mark only.
    if (bytes.starts_with(ByteOrderMark)) return;
    const std::string marked = std::string(ByteOrderMark) + std::string(bytes);
    // The comparison covers warnings and line numbers too; the mark holds no line feed, so a bad
    // token must keep its line.
    Require(SameOutcome(ParseData(marked, format, lobbies, proposals), outcome),
            "a byte order mark is skipped");
}

void CheckClassic(std::string_view bytes, int lobbies, int proposals) {
    // This outcome is the reference for the whole check: its own contents are tested first, then
    // it is compared with a read for MaxLobbies and with a read of the same bytes behind a byte
    // order mark.
    const ReadOutcome outcome = ParseDataFile(bytes, lobbies, proposals);
    Require(!std::holds_alternative<FileNotOpened>(outcome) &&
                !std::holds_alternative<BadCell>(outcome),
            "the classic parser opens no file and has no cells");
    if (std::holds_alternative<BadToken>(outcome)) {
        CheckBadToken(bytes, outcome);
    } else {
        const FileTable& read = std::get<FileTable>(outcome);
        Require(read.table.lobbyCount == lobbies && read.table.proposalCount == proposals,
                "the table has the counts asked for");
        std::string_view data =
            bytes.starts_with(ByteOrderMark) ? bytes.substr(ByteOrderMark.size()) : bytes;
        // Works out from the raw bytes which warnings are due, without asking the parser. The text
        // is split at the first Ctrl-Z: "1 2", Ctrl-Z, "3" leaves "1 2" as data and the rest
        // starting at the Ctrl-Z. Without one, find gives npos, min turns it into the size, and
        // the rest is empty.
        const std::string_view rest = data.substr(std::min(data.find('\x1a'), data.size()));
        data.remove_suffix(rest.size());
        // Looks only at the part before the Ctrl-Z, so a line feed after it does not make up for a
        // file that has only CRs in its data.
        const bool crOnly =
            data.find('\r') != std::string_view::npos && data.find('\n') == std::string_view::npos;
        const bool saysCrOnly = std::find(read.warnings.begin(), read.warnings.end(),
                                          CrOnlyWarning) != read.warnings.end();
        Require(saysCrOnly == crOnly,
                "a file is said to be read as one line exactly when it has a CR and no LF");
        // Blanks, line ends and further Ctrl-Z bytes after the first one are no data, so a file
        // merely padded with them must be read without this warning.
        const bool dataAfterCtrlZ = rest.find_first_not_of(" \t\r\n\x1a") != std::string::npos;
        // The Ctrl-Z warning has to come last, after a CR-only one if both are given. It is
        // matched by its ending, so other text may stand in front of it, while the CR-only warning
        // must match in full.
        const bool saysCtrlZ =
            !read.warnings.empty() && read.warnings.back().ends_with(CtrlZWarning);
        Require(saysCtrlZ == dataAfterCtrlZ,
                "a read warns of a Ctrl-Z exactly when data follows it");
        Require(read.warnings.size() <= 2, "a read warns at most twice");
        for (const std::string& warning : read.warnings) CheckMessage(warning);
        CheckRoundTrip(read.table, DataFormat::Classic);
    }
    // When lobbies is already MaxLobbies, this compares two reads of the same request, which must
    // then agree with each other.
    CheckPrefix(outcome, ParseDataFile(bytes, MaxLobbies, proposals));
    CheckByteOrderMark(bytes, DataFormat::Classic, lobbies, proposals, outcome);
}

// A council holds values within its ranges, and fails where it fails with a
// line within the file.
void CheckCouncil(std::string_view bytes) {
    const CouncilReadOutcome outcome = ParseCouncilFile(bytes);
    if (const auto* bad = std::get_if<BadCell>(&outcome)) {
        Require(bad->line >= 1 && bad->line <= LineCount(bytes),
                "a council's bad cell lies within the file");
        CheckMessage(DescribeCouncilReadFailure("fuzz.csv", outcome));
        return;
    }
    // An outcome that is neither a bad cell nor a council makes std::get throw, and nothing here
    // catches it, so that ends the run as well.
    const Council& council = std::get<Council>(outcome);
    std::int64_t sum = 0;
    for (const std::int64_t weight : council.weights) {
        // The room left is tested before the addition, so sum itself cannot overflow: with
        // INT64_MAX - 5 added up so far, a weight of 5 passes and 6 fails. The subtraction cannot
        // overflow either, because the weights before it were checked to be at least 0.
        Require(weight >= 0 && weight <= MaxMemberWeight && weight <= INT64_MAX - sum,
                "a council's weights lie in their range and sum below 2^63");
        sum += weight;
    }
    for (const std::int16_t opinion : council.opinions) {
        Require(opinion >= LowestCouncilOpinion && opinion <= HighestCouncilOpinion,
                "a council's opinions lie in their range");
    }
}

void CheckNamed(std::string_view bytes) {
    const ReadOutcome outcome = ParseNamedDataFile(bytes);
    if (const auto* bad = std::get_if<BadCell>(&outcome)) {
        Require(bad->line >= 1 && bad->line <= LineCount(bytes),
                "a bad cell's line lies within the file");
        Require(!bad->column.empty() && !bad->problem.empty(), "a bad cell says where and why");
        CheckMessage(DescribeReadFailure("fuzz.csv", outcome));
    } else if (std::holds_alternative<BeyondClassic>(outcome)) {
        // A council beyond the negotiation's limits: the council reader reads it.
        const CouncilReadOutcome council = ParseCouncilFile(bytes);
        // The council reader may still refuse these bytes for a reason of its own; only a council
        // that it does read must exceed at least one of the two limits.
        if (const auto* read = std::get_if<Council>(&council)) {
            Require(read->memberCount() > MaxLobbies || read->proposalCount() > MaxProposals,
                    "a council is refused by the negotiation only beyond its limits");
        }
        CheckMessage(DescribeReadFailure("fuzz.csv", outcome));
    } else {
        const auto* read = std::get_if<FileTable>(&outcome);
        Require(read != nullptr, "the named parser gives a table, a bad cell or a council");
        const DataTable& table = read->table;
        Require(table.lobbyCount >= 0 && table.lobbyCount <= MaxLobbies &&
                    table.proposalCount >= 0 && table.proposalCount <= MaxProposals,
                "a named file's counts are within the limits");
        for (int i = 1; i <= table.lobbyCount; ++i) {
            // Puts the stored name through the name check once more: it must come out unchanged,
            // so a name that the check would still refuse or alter cannot have got into the table.
            const NameCheck again = CheckName(table.lobbyName[i], DefaultLobbyName(i));
            Require(again.ok() && again.name == table.lobbyName[i], "a lobby's name is a name");
        }
        for (int j = 1; j <= table.proposalCount; ++j) {
            const NameCheck again = CheckName(table.proposalName[j], DefaultProposalName(j));
            Require(again.ok() && again.name == table.proposalName[j],
                    "a proposal's name is a name");
        }
        CheckRoundTrip(table, DataFormat::Named);
    }
    // The counts are placeholders: the outcome must equal that of ParseNamedDataFile, which takes
    // none, so for this format they must have no effect.
    CheckByteOrderMark(bytes, DataFormat::Named, 0, 0, outcome);
    // Runs whatever the named parser answered, so the council reader also meets tables small
    // enough for the negotiation and input that the named parser refused.
    CheckCouncil(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An empty input has no selector byte, and the size - 1 below would wrap round to a huge
    // length.
    if (size == 0) return 0;
    const int selector = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    // One byte gives both counts, like two digits in base MaxLobbies + 1: a selector of 0 asks for
    // 0 lobbies and 0 proposals, and one of MaxLobbies + 1 for 0 lobbies and 1 proposal. The added
    // ones let each count reach its maximum as well as 0.
    CheckClassic(bytes, selector % (MaxLobbies + 1),
                 (selector / (MaxLobbies + 1)) % (MaxProposals + 1));
    // The largest table is tried on each input, whatever the selector says.
    CheckClassic(bytes, MaxLobbies, MaxProposals);
    // With a single lobby, the prefix check sets the smallest table that has a lobby against the
    // largest.
    CheckClassic(bytes, 1, selector % (MaxProposals + 1));
    // The named format carries its own counts, so the selector plays no part here; its byte is
    // still left out of the text.
    CheckNamed(bytes);
    return 0;
}
