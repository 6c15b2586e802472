#pragma once

#include "datafile/bounded_read.h"
#include "datafile/file_replacing.h"
#include "engine/council.h"
#include "engine/data_table.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace concordix {

inline constexpr std::string_view CannotOpenMessage = "FileName ERROR ! Enter it again";
inline constexpr std::string_view CrOnlyWarning =
    "lines end with CR only; the file was read as one line";
// After "line N: ", for a classic file.
inline constexpr std::string_view MidLineCrWarning =
    "a CR in the middle of the line; what follows it was read as the rest of that line";
inline constexpr std::string_view CtrlZWarning =
    "a Ctrl-Z ends the data here; what follows it was not read";

// The classic file holds values only and is read for counts given from
// outside; the named file (a name ending in .csv) is a table with a header
// row that gives the names and the counts.
enum class DataFormat { Classic, Named };

// Named for a name ending in ".csv", in any case.
DataFormat FormatOfName(const std::filesystem::path& name);
// For bytes without a name (standard input): Named when they begin, after a
// byte order mark, blanks and line ends, with the header's first cell "lobby"
// (a classic file cannot: its first token would not be an integer), or when
// they look like UTF-16, which the named reader refuses as such.
DataFormat FormatOfBytes(std::string_view bytes);

// A table read from a file, with what the reader noticed about the file
// itself (values that a commit narrows: FindNarrowedValues).
struct FileTable {
    DataTable table;
    std::vector<std::string> warnings;
};

// A token of a classic file that is not an integer or is outside the signed
// 32-bit range, or that holds a control byte.
struct BadToken {
    std::int64_t line = 0; // 1-based line where the token starts
    std::string token;
};

// A cell of a named file that cannot be read.
struct BadCell {
    std::int64_t line = 0;           // 1-based line of the file where the cell starts
    std::string column;              // which column, in words: column "Tram line"
    std::optional<std::string> text; // the cell's text, when there is one to show
    std::string problem;             // what is wrong, said after the text
};

// A named file that reads as a council but is beyond what the program's own
// negotiation takes: more than MaxLobbies lobbies or MaxProposals proposals.
// Where a council goes that the negotiation does not take, said after a refusal.
inline constexpr std::string_view CouncilToolsHint =
    "concordix-run --power or --rules, or power() and rules() in the Python module";

struct BeyondClassic {
    std::string what; // "holds 27 lobbies: the negotiation takes at most 8"
};

// A classic file of which not one value can be read: it holds tokens and none
// is an integer (a program, a picture, a letter). Where its first token
// starts: FindNotDataFile.
struct NotDataFile {
    std::int64_t line = 0;   // 1-based
    std::int64_t column = 0; // 1-based, in bytes
    std::string token;       // its first 32 bytes
};

using ReadOutcome =
    std::variant<FileTable, FileNotOpened, BadToken, BadCell, BeyondClassic, NotDataFile>;

// The classic format. Reads one line of values per lobby: its opinion on each
// proposal, then its weight, then the rest of the line is skipped (through the
// next LF). Values are separated by blanks, tabs and line ends only and may
// run over several lines; a token is read whole however long, and one
// holding any other control byte is bad; a Ctrl-Z byte ends the data; a
// missing value reads as 0; a UTF-8 byte order mark at the start is skipped.
// Warns: of a file with a CR and no LF, read as one line (CrOnlyWarning); of
// data after a lone CR on its line (MidLineCrWarning, for the first such line
// with a count of the others); of data after a Ctrl-Z (CtrlZWarning). Counts
// are 0..MatrixDim.
ReadOutcome ParseDataFile(std::string_view bytes, int lobbyCount, int proposalCount);

// The named format, RFC 4180 with a header row:
//   lobby,<name of proposal 1>,...,<name of proposal N>,weight
//   <lobby name>,<opinion 1>,...,<opinion N>,<weight>
// The separator is the first ',', ';' or tab outside quotes in the header;
// UTF-8 with or without a byte order mark (UTF-16 is refused as such); CR LF
// or LF line ends; blank lines at the end ignored, a blank first line refused. "lobby" and "weight"
// are matched in any case; names follow CheckName; a value is a signed 32-bit integer, blanks
// around it allowed. At most MaxCouncilMembers rows and MaxCouncilProposals proposals are read;
// a file of more than MaxLobbies rows or MaxProposals proposals is BeyondClassic.
ReadOutcome ParseNamedDataFile(std::string_view bytes);

// The counts a classic file's shape suggests: one lobby per line that holds a
// token, and as many proposals as the first such line holds tokens before its
// weight. Only a guess for the user to confirm: values may run over lines.
struct ClassicShape {
    std::int32_t lobbies = 0;
    std::int32_t proposals = 0;
};
ClassicShape GuessClassicShape(std::string_view bytes);

// A classic file that holds tokens and not one integer among them (after a
// byte order mark, up to a Ctrl-Z): where its first token starts. The
// windows refuse such a file whatever the counts; DescribeReadFailure words it.
std::optional<NotDataFile> FindNotDataFile(std::string_view bytes);

// The same format read as a council: at most MaxCouncilMembers lobbies and
// MaxCouncilProposals proposals (none at all: a council for power alone),
// opinions from LowestCouncilOpinion to HighestCouncilOpinion, weights from 0
// to MaxMemberWeight summing below 2^63. All or nothing.
using CouncilReadOutcome = std::variant<Council, FileNotOpened, BadCell>;
CouncilReadOutcome ParseCouncilFile(std::string_view bytes);
// Reads the file whole first (ReadWholeFile's limits apply).
CouncilReadOutcome ReadCouncilFile(const std::filesystem::path& name);
// As DescribeReadFailure; an outcome holding a council gives "".
std::string DescribeCouncilReadFailure(const std::filesystem::path& name,
                                       const CouncilReadOutcome& failure);

ReadOutcome ParseData(std::string_view bytes, DataFormat format, int lobbyCount, int proposalCount);

// Reads the file in the format its name says (ReadWholeFile's limits apply).
// The counts are those of a classic file; a named file gives its own. The
// whole file is read before anything is returned, so a failure leaves the
// caller's state as it was.
ReadOutcome ReadDataFile(const std::filesystem::path& name, int lobbyCount, int proposalCount);

// One sentence for the user naming what went wrong and where, for a failed
// read of the file called name. An outcome holding a table gives "".
std::string DescribeReadFailure(const std::filesystem::path& name, const ReadOutcome& failure);

// Values a data file holds: a save writes each at 8 bits, so one outside
// this range would come back as another number.
inline constexpr std::int32_t LowestSavedValue = -128;
inline constexpr std::int32_t HighestSavedValue = 127;

// A value that a save would change: the opinion of lobby on proposal, or the
// lobby's weight when proposal is 0.
struct UnsavableValue {
    int lobby = 0;
    int proposal = 0;
    std::int32_t value = 0;
};

// The first value outside LowestSavedValue..HighestSavedValue, lobby by
// lobby, each lobby's opinions before its weight.
std::optional<UnsavableValue> FindUnsavableValue(const DataTable& table);

// The bytes a classic save writes: each value narrowed to its low 8 bits, two
// blanks before each, CR LF after each lobby's line. Names are not kept.
std::string FormatDataFile(const DataTable& table);

// The bytes a named save writes: the header row and one row per lobby,
// comma-separated, CR LF after each row, every name in full (defaults too)
// and quoted only where RFC 4180 needs it, values narrowed to their low 8 bits.
std::string FormatNamedDataFile(const DataTable& table);

// The bytes a council's save writes: the named format with every value as it
// is, weights up to MaxMemberWeight included, which ParseCouncilFile reads back.
std::string FormatCouncilFile(const Council& council);

inline constexpr std::string_view NamesNotKeptNote =
    "The names were not saved: the classic format keeps none. Save under a name ending in "
    ".csv to keep them.";

// Writes the table in the format its name says, with WriteFileReplacing: an
// existing file is either replaced whole or left as it was. A table holding a
// value that the file cannot keep (FindUnsavableValue) is refused and nothing
// is written. A classic save of a table with names other than the defaults
// carries NamesNotKeptNote.
SaveResult WriteDataFile(const std::filesystem::path& name, const DataTable& table);

} // namespace concordix
