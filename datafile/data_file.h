#pragma once

#include "data_table.h"
#include "file_replacing.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace concordix {

inline constexpr std::string_view CannotOpenMessage = "FileName ERROR ! Enter it again";

// The file could not be opened or read; reason is the system's word for why.
struct FileNotOpened {
    std::string reason;
};

// A token that is not an integer or is outside the signed 32-bit range.
struct BadToken {
    int line = 0; // 1-based line where the token starts
    std::string token;
};

using ReadOutcome = std::variant<DataTable, FileNotOpened, BadToken>;

// Reads one line of values per lobby: its opinion on each proposal, then its
// weight, then the rest of the line is skipped (through the next LF). Values
// are separated by any bytes with codes up to 32 and may run over several
// lines; a value is at most 32 characters (a longer run is split); a Ctrl-Z
// byte ends the file; a missing value reads as 0. The whole file is read
// before anything is returned, so a failure leaves the caller's state as it
// was. Counts are 0..MatrixDim.
ReadOutcome ReadDataFile(const std::filesystem::path& name, int lobbyCount, int proposalCount);
// The same rules applied to the file's bytes.
ReadOutcome ParseDataFile(std::string_view bytes, int lobbyCount, int proposalCount);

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

// The bytes a save writes: each value narrowed to its low 8 bits, two blanks
// before each, CR LF after each lobby's line.
std::string FormatDataFile(const DataTable& table);

// Writes the table with WriteFileReplacing: an existing file is either
// replaced whole or left as it was. A table holding a value that the file
// cannot keep (FindUnsavableValue) is refused and nothing is written.
SaveResult WriteDataFile(const std::filesystem::path& name, const DataTable& table);

// The values a save leaves in the state: opinions and weights at their low
// 8 bits, as written. InitialOpinion, TotalWeight and HalfWeight stay.
void StoreSavedData(NegotiationState& state, const DataTable& table);

} // namespace concordix
