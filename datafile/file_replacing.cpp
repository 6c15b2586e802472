#include "datafile/file_replacing.h"

#include "datafile/export_lock.h"
#include "datafile/file_kind.h"
#include "datafile/interrupt_guard.h"
#include "datafile/link_resolution.h"
#include "engine/names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

namespace concordix {

namespace {

namespace fs = std::filesystem;

// The temporary file's name keeps this much of the target's name, so that a
// leftover after a crash says whose it was, and still fits when the target's
// own name is as long as the file system allows.
constexpr std::size_t TemporaryStemBytes = 32;

std::string Quoted(const fs::path& name) { return QuotedText(name.string()); }

SaveResult Refused(const fs::path& name, const std::string& reason) {
    return FailedSave("Cannot save " + Quoted(name) + ": " + reason + "; nothing was saved");
}

// umask() can only be read by setting it, which another thread creating a
// file at that moment would feel; Linux shows it in /proc without a change.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) != 0) continue;
        const std::size_t digits = line.find_first_of("01234567");
        unsigned mask = 0;
        if (digits != std::string::npos &&
            std::from_chars(line.data() + digits, line.data() + line.size(), mask, 8).ec ==
                std::errc{}) {
            return static_cast<mode_t>(mask);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// A hidden name beside the target, cut at a character boundary.
std::string TemporaryPattern(const fs::path& target) {
    std::string stem = target.filename().string();
    if (stem.size() > TemporaryStemBytes) {
        std::size_t cut = TemporaryStemBytes;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0u) == 0x80u) --cut;
        stem.resize(cut);
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    return (folder / ("." + stem + ".XXXXXX")).string();
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// One file on its way: written to its temporary file, which is removed
// unless it has been renamed over the target.
class Replacement {
  public:
    explicit Replacement(fs::path name) : m_name(std::move(name)) {}
    ~Replacement() {
        if (m_temporary != nullptr) ::unlink(m_temporary);
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    Replacement(Replacement&& other) noexcept
        : m_name(std::move(other.m_name)), m_target(std::move(other.m_target)),
          m_temporary(std::exchange(other.m_temporary, nullptr)) {}
    Replacement& operator=(Replacement&&) = delete;

    const fs::path& name() const { return m_name; }
    const fs::path& target() const { return m_target; }
    fs::path folder() const {
        return m_target.has_parent_path() ? m_target.parent_path() : fs::path(".");
    }

    // Follows the name's links to the file to replace; an empty result means
    // success.
    std::string resolve() {
        LinkTarget resolved = ResolveLinks(m_name);
        m_target = std::move(resolved.target);
        return resolved.problem;
    }

    // The target's folder, as the file system knows it, and its name there:
    // two targets alike are one file, however their paths are spelled.
    std::optional<std::tuple<dev_t, ino_t, std::string>> identity() const {
        struct stat info {};
        if (::stat(folder().c_str(), &info) != 0) return std::nullopt;
        return std::tuple(info.st_dev, info.st_ino, m_target.filename().string());
    }

    // Writes bytes to a synced temporary file with the target's final mode
    // and owner, named through guard so that a signal removes it; an empty
    // result means success.
    std::string write(std::string_view bytes, InterruptGuard& guard) {
        struct stat info {};
        const bool exists = ::stat(m_target.c_str(), &info) == 0;
        if (!exists && errno != ENOENT) return SystemReason(errno);
        mode_t mode = 0;
        if (!exists) {
            mode = 0666 & ~CurrentUmask();
        } else {
            if (!S_ISREG(info.st_mode)) return NotARegularFileReason(info.st_mode);
            if (::access(m_target.c_str(), W_OK) != 0) {
                if (errno == EACCES || errno == EPERM || errno == EROFS) return "it is read-only";
                return SystemReason(errno);
            }
            mode = info.st_mode & 07777;
        }

        char* name = guard.addTemporary(TemporaryPattern(m_target));
        const int fd = ::mkostemp(name, O_CLOEXEC);
        if (fd < 0) return SystemReason(errno);
        m_temporary = name;
        // The owner first: a change of owner clears the set-user-ID bits
        // that the mode may then set again.
        if (exists && ::fchown(fd, info.st_uid, info.st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
            // Not the owner's to give, nor a group of ours: the file becomes ours.
        }
        int error = WriteAll(fd, bytes);
        if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
        if (error == 0 && ::fsync(fd) != 0) error = errno;
        if (::close(fd) != 0 && error == 0) error = errno;
        return error == 0 ? std::string() : SystemReason(error);
    }

    // Renames the temporary file over the target; an empty result means success.
    std::string replace() {
        if (::rename(m_temporary, m_target.c_str()) != 0) return SystemReason(errno);
        m_temporary = nullptr;
        return {};
    }

  private:
    fs::path m_name;                   // as given, for messages
    fs::path m_target;                 // links followed
    const char* m_temporary = nullptr; // the guard's, until renamed
};

// Two names of one replacement that lead to one file: one of the two files
// asked for would be lost.
std::optional<std::string> SameTarget(const std::vector<Replacement>& replacements) {
    std::map<std::tuple<dev_t, ino_t, std::string>, std::size_t> seen;
    for (std::size_t k = 0; k < replacements.size(); ++k) {
        const auto identity = replacements[k].identity();
        if (!identity) continue; // its write fails and says why
        const auto [first, unseen] = seen.emplace(*identity, k);
        if (unseen) continue;
        return "Cannot save " + Quoted(replacements[first->second].name()) + " and " +
               Quoted(replacements[k].name()) + ": both lead to the file " +
               Quoted(replacements[k].target().lexically_normal()) + "; nothing was saved";
    }
    return std::nullopt;
}

// Makes the renames in folder durable. A file system that cannot sync a
// folder (EINVAL) keeps its entries by its own rules.
int SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    ::close(fd);
    return error;
}

} // namespace

SaveResult ReplaceFiles(std::span<const FileToWrite> files, const ReplaceOptions& options) {
    const auto stepDone = [&options](ReplaceStep step, std::size_t k) {
        if (options.stepDone) options.stepDone(step, k);
    };
    for (const FileToWrite& file : files) {
        if (file.name.empty()) return FailedSave("No file name given; nothing was saved");
    }
    // Taken before anything is written, and held until every file is replaced.
    const std::variant<ExportLock, std::string> lock =
        options.lockFolder.empty() ? std::variant<ExportLock, std::string>()
                                   : ExportLock::Take(options.lockFolder, options.waiting);
    if (const auto* refusal = std::get_if<std::string>(&lock)) return FailedSave(*refusal);

    // Declared first, so that it still guards while the replacements remove
    // their temporary files on the way out.
    InterruptGuard guard(files.size());
    std::vector<Replacement> replacements;
    replacements.reserve(files.size());
    for (const FileToWrite& file : files) {
        replacements.emplace_back(file.name);
        if (const std::string reason = replacements.back().resolve(); !reason.empty()) {
            return Refused(file.name, reason);
        }
    }
    if (auto clash = SameTarget(replacements)) return FailedSave(*clash);
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::string reason = replacements[k].write(files[k].bytes, guard);
        if (!reason.empty()) return Refused(files[k].name, reason);
        stepDone(ReplaceStep::Written, k);
    }
    // The renames take microseconds: a signal waits for the last of them.
    guard.hold();
    std::string replaced;
    for (std::size_t k = 0; k < replacements.size(); ++k) {
        Replacement& replacement = replacements[k];
        // Every temporary file was written beside its target, so a rename can
        // only fail if the folder changed meanwhile; the files already
        // replaced cannot be put back, so the message says which they are.
        const std::string reason = replacement.replace();
        if (!reason.empty()) {
            return FailedSave(
                "Cannot save " + Quoted(replacement.name()) + ": " + reason +
                (replaced.empty() ? "; nothing was saved" : "; already replaced: " + replaced));
        }
        replaced += (replaced.empty() ? "" : ", ") + Quoted(replacement.name());
        stepDone(ReplaceStep::Renamed, k);
    }
    guard.release();
    std::set<fs::path> folders;
    for (const Replacement& replacement : replacements) folders.insert(replacement.folder());
    for (const fs::path& folder : folders) {
        if (const int error = SyncFolder(folder); error != 0) {
            return FailedSave("Saved, but the folder " + Quoted(folder) +
                              " could not be flushed to disk (" + SystemReason(error) +
                              "): a crash now could lose the saved files");
        }
    }
    return {true, {}, {}};
}

SaveResult WriteFileReplacing(const fs::path& name, std::string_view bytes) {
    const FileToWrite file{name, std::string(bytes)};
    return ReplaceFiles(std::span(&file, 1));
}

} // namespace concordix
