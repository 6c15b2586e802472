#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace concordix {

struct SaveResult {
    bool ok = false;
    std::string error; // names the file and the reason when !ok
    std::string note;  // something the user should know about a save that succeeded
};

inline SaveResult FailedSave(std::string error) { return {false, std::move(error), {}}; }

struct FileToWrite {
    std::filesystem::path name;
    std::string bytes;
};

// Replaces every file whole, or none. Each is first written to a private
// (0600) temporary file beside it and flushed to disk; only when all were
// written are they renamed over their targets, and the folders synced.
// - A replaced file keeps its mode, and its owner where the process may set
//   it; a new file gets 0666 less the umask.
// - A file that exists but may not be written (access(2)) is refused as
//   read-only, not replaced through the rights on its folder; a folder, a
//   device, a FIFO or a socket is refused.
// - Through a symbolic link the file it points to is replaced and the link
//   stays; a dangling link creates the file it points to.
// - On failure the message names the file; no target is touched and no
//   temporary file stays behind.
SaveResult ReplaceFiles(std::span<const FileToWrite> files);

// ReplaceFiles for one file.
SaveResult WriteFileReplacing(const std::filesystem::path& name, std::string_view bytes);

} // namespace concordix
