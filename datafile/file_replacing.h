#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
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

// Where a replacement stands, for ReplaceOptions::stepDone.
enum class ReplaceStep { Written, Renamed };

// The lock file an export leaves in its folder: the only file it writes
// besides the files it was asked for.
inline constexpr const char* ExportLockName = ".concordix-export.lock";

// How a set of files is replaced beyond the rules every replacement keeps.
struct ReplaceOptions {
    // An export: the files are written and replaced while this folder's
    // export lock is held (flock on ExportLockName in it), so that two
    // exports into one folder, from any processes, never mix their files.
    // Empty: no lock.
    std::filesystem::path lockFolder;
    // Told once, in words, when another export has held the lock for a
    // second; the replacement then waits on for it.
    std::function<void(const std::string&)> waiting;
    // Called after the temporary file of files[k] is written and synced
    // (Written, k), and after it is renamed over its target (Renamed, k): a
    // seam for tests that interrupt a replacement at a known point.
    std::function<void(ReplaceStep, std::size_t)> stepDone;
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
SaveResult ReplaceFiles(std::span<const FileToWrite> files, const ReplaceOptions& options = {});

// ReplaceFiles for one file.
SaveResult WriteFileReplacing(const std::filesystem::path& name, std::string_view bytes);

} // namespace concordix
