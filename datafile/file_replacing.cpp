#include "file_replacing.h"

#include "file_kind.h"
#include "names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <set>
#include <system_error>
#include <utility>
#include <vector>

namespace concordix {

namespace {

namespace fs = std::filesystem;

// As the kernel's limit on links followed while resolving one name.
constexpr int MaxLinkHops = 40;
// The temporary file's name keeps this much of the target's name, so that a
// leftover after a crash says whose it was, and still fits when the target's
// own name is as long as the file system allows.
constexpr std::size_t TemporaryStemBytes = 32;

std::string SystemReason(int error) { return std::generic_category().message(error); }

std::string Quoted(const fs::path& name) { return QuotedText(name.string()); }

SaveResult Refused(const fs::path& name, const std::string& reason) {
    return FailedSave("Cannot save " + Quoted(name) + ": " + reason + "; nothing was saved");
}

// Follows symbolic links from name to the file a save replaces. The result
// need not exist: a dangling link leads to the file it would create.
fs::path ResolveLinks(fs::path name, int& error) {
    for (int hops = 0; hops <= MaxLinkHops; ++hops) {
        struct stat info {};
        if (::lstat(name.c_str(), &info) != 0) {
            if (errno != ENOENT) error = errno;
            return name;
        }
        if (!S_ISLNK(info.st_mode)) return name;
        std::error_code readError;
        const fs::path target = fs::read_symlink(name, readError);
        if (readError) {
            error = readError.value();
            return name;
        }
        name = target.is_absolute() ? target : name.parent_path() / target;
    }
    error = ELOOP;
    return name;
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
        if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
    }
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;
    Replacement(Replacement&& other) noexcept
        : m_name(std::move(other.m_name)), m_target(std::move(other.m_target)),
          m_temporary(std::exchange(other.m_temporary, {})) {}
    Replacement& operator=(Replacement&&) = delete;

    const fs::path& name() const { return m_name; }
    fs::path folder() const {
        return m_target.has_parent_path() ? m_target.parent_path() : fs::path(".");
    }

    // Writes bytes to a synced temporary file with the target's final mode
    // and owner; an empty result means success.
    std::string write(std::string_view bytes) {
        int error = 0;
        m_target = ResolveLinks(m_name, error);
        if (error != 0) return SystemReason(error);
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

        std::string pattern = TemporaryPattern(m_target);
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) return SystemReason(errno);
        m_temporary = pattern;
        // The owner first: a change of owner clears the set-user-ID bits
        // that the mode may then set again.
        if (exists && ::fchown(fd, info.st_uid, info.st_gid) != 0 &&
            ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
            // Not the owner's to give, nor a group of ours: the file becomes ours.
        }
        error = WriteAll(fd, bytes);
        if (error == 0 && ::fchmod(fd, mode) != 0) error = errno;
        if (error == 0 && ::fsync(fd) != 0) error = errno;
        if (::close(fd) != 0 && error == 0) error = errno;
        return error == 0 ? std::string() : SystemReason(error);
    }

    // Renames the temporary file over the target; an empty result means success.
    std::string replace() {
        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0) return SystemReason(errno);
        m_temporary.clear();
        return {};
    }

  private:
    fs::path m_name;   // as given, for messages
    fs::path m_target; // links followed
    fs::path m_temporary;
};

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

SaveResult ReplaceFiles(std::span<const FileToWrite> files) {
    std::vector<Replacement> replacements;
    replacements.reserve(files.size());
    for (const FileToWrite& file : files) {
        if (file.name.empty()) return FailedSave("No file name given; nothing was saved");
        replacements.emplace_back(file.name);
        const std::string reason = replacements.back().write(file.bytes);
        if (!reason.empty()) return Refused(file.name, reason);
    }
    std::string replaced;
    for (Replacement& replacement : replacements) {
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
    }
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
