#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <variant>

namespace concordix {

// A full-size data file is under 1 KiB even with generous blanks; anything
// near this size is not a data file, and reading it whole would cost memory
// for nothing.
inline constexpr std::uint64_t MaxDataFileBytes = 64 * 1024 * 1024;

// The file could not be opened or read, or was refused; reason says why in
// words (the system's own words where it gave the reason).
struct FileNotOpened {
    std::string reason;
};

using BytesOrFailure = std::variant<std::string, FileNotOpened>;

// The whole of a regular file of at most limit bytes. Anything else (a
// folder, a device, a FIFO, a socket) is refused without being read, so that
// a FIFO without a writer cannot block and /dev/zero cannot fill the memory;
// a larger file is refused before a byte of it is read.
BytesOrFailure ReadWholeFile(const std::filesystem::path& name,
                             std::uint64_t limit = MaxDataFileBytes);

// Everything in, up to its end, refused as soon as it gives more than limit
// bytes: a pipe says its size only by ending. A stream that cannot be read
// is refused, with the reason its buffer threw as a std::system_error where
// it threw one.
BytesOrFailure ReadWholeStream(std::istream& in, std::uint64_t limit = MaxDataFileBytes);

} // namespace concordix
