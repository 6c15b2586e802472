#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <variant>

namespace concordix {

// A folder's export lock (flock on its ExportLockName file), held while the
// object lives. Advisory: it keeps exports from mixing their files, not
// anything else from writing there.
class ExportLock {
  public:
    ExportLock() = default; // holds nothing
    ~ExportLock();
    ExportLock(ExportLock&& other) noexcept;
    ExportLock& operator=(ExportLock&&) = delete;
    ExportLock(const ExportLock&) = delete;
    ExportLock& operator=(const ExportLock&) = delete;

    // Takes the lock of folder, making its lock file when there is none, and
    // waits while another export holds it; waiting is told once, in words,
    // when that has taken a second. A folder that does not exist is not
    // locked: nothing can be written into it anyway, and the files' own
    // failures name them. Otherwise a lock that cannot be taken gives the
    // sentence that says why.
    static std::variant<ExportLock, std::string>
    Take(const std::filesystem::path& folder,
         const std::function<void(const std::string&)>& waiting);

  private:
    explicit ExportLock(int fd) : m_fd(fd) {}
    int m_fd = -1;
};

} // namespace concordix
