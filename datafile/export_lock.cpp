#include "datafile/export_lock.h"

#include "datafile/file_kind.h"
#include "datafile/file_replacing.h"
#include "engine/names.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

namespace concordix {

namespace {

// How long a waiting export stays silent, and how often it looks again
// meanwhile.
constexpr std::chrono::seconds SilentWait{1};
constexpr std::chrono::milliseconds LookAgain{10};

// The lock file, made when missing; never through a link (one planted in a
// shared folder could point anywhere), and never blocking on a FIFO put in
// its place. -1 with errno set on failure.
int OpenLockFile(const std::filesystem::path& name) {
    constexpr int Flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    for (;;) {
        const int fd = ::open(name.c_str(), Flags);
        if (fd >= 0 || errno != ENOENT) return fd;
        // Made by us alone, or opened as another export made it.
        const int made = ::open(name.c_str(), Flags | O_CREAT | O_EXCL, 0666);
        if (made >= 0 || errno != EEXIST) return made;
    }
}

int Lock(int fd, int how) {
    int result = 0;
    do {
        result = ::flock(fd, how);
    } while (result != 0 && errno == EINTR);
    return result;
}

} // namespace

ExportLock::~ExportLock() {
    if (m_fd >= 0) ::close(m_fd);
}

ExportLock::ExportLock(ExportLock&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

std::variant<ExportLock, std::string>
ExportLock::Take(const std::filesystem::path& folder,
                 const std::function<void(const std::string&)>& waiting) {
    const std::filesystem::path name = folder / ExportLockName;
    const auto refused = [&](const std::string& reason) {
        return "Cannot lock " + QuotedText(name.string()) + " for the export: " + reason +
               "; nothing was saved";
    };
    const int fd = OpenLockFile(name);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return ExportLock();
    if (fd < 0) return refused(SystemReason(errno));
    ExportLock lock(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) return refused(SystemReason(errno));
    if (!S_ISREG(info.st_mode)) return refused(NotARegularFileReason(info.st_mode));

    const auto silentUntil = std::chrono::steady_clock::now() + SilentWait;
    while (Lock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) return refused(SystemReason(errno));
        if (std::chrono::steady_clock::now() >= silentUntil) {
            if (waiting) {
                waiting("waiting for another export into " + QuotedText(folder.string()) +
                        " to finish");
            }
            if (Lock(fd, LOCK_EX) != 0) return refused(SystemReason(errno));
            break;
        }
        std::this_thread::sleep_for(LookAgain);
    }
    return lock;
}

} // namespace concordix
