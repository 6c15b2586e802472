#include "datafile/bounded_read.h"

#include "datafile/file_kind.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ios>
#include <system_error>

namespace concordix {

namespace {

FileNotOpened MoreThanTheLimit(std::uint64_t limit) {
    return {"it holds more than the limit of " + std::to_string(limit) + " bytes"};
}

// Closes the descriptor whatever way the read ends.
class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

} // namespace

BytesOrFailure ReadWholeFile(const std::filesystem::path& name, std::uint64_t limit) {
    // The kind is looked at before opening: opening a device can act on it.
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) return FileNotOpened{SystemReason(errno)};
    if (!S_ISREG(info.st_mode)) return FileNotOpened{NotARegularFileReason(info.st_mode)};
    // Non-blocking, so that a FIFO put in the file's place meanwhile cannot
    // block the open; it is refused below by the same test.
    const Descriptor file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) return FileNotOpened{SystemReason(errno)};
    if (::fstat(file.get(), &info) != 0) return FileNotOpened{SystemReason(errno)};
    if (!S_ISREG(info.st_mode)) return FileNotOpened{NotARegularFileReason(info.st_mode)};
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size > limit) {
        return FileNotOpened{"it is " + std::to_string(size) + " bytes, more than the limit of " +
                             std::to_string(limit) + " bytes"};
    }

    std::string bytes;
    bytes.reserve(size);
    // Not zeroed: read() fills what is used of it, and zeroing 64 KiB costs a
    // small run as much as reading its file.
    std::array<char, 65536> buffer;
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return FileNotOpened{SystemReason(errno)};
        if (count == 0) break;
        bytes.append(buffer.data(), static_cast<std::size_t>(count));
        // The file may have grown since its size was looked at.
        if (bytes.size() > limit) return MoreThanTheLimit(limit);
    }
    return bytes;
}

namespace {

BytesOrFailure ReadUpToTheLimit(std::istream& in, std::uint64_t limit) {
    std::string bytes;
    // Room for the most that is kept, reserved once: a stream that grew the
    // string by doubling would briefly hold twice the limit. Pages that are
    // never written take no memory.
    bytes.reserve(limit);
    std::array<char, 65536> buffer{};
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const auto count = static_cast<std::size_t>(in.gcount());
        if (bytes.size() + count > limit) return MoreThanTheLimit(limit);
        bytes.append(buffer.data(), count);
    }
    return bytes;
}

} // namespace

BytesOrFailure ReadWholeStream(std::istream& in, std::uint64_t limit) {
    // With badbit among the exceptions, the stream hands on what its buffer
    // threw (DescriptorInput throws the system's error), instead of only
    // turning bad.
    const std::ios::iostate exceptions = in.exceptions();
    in.exceptions(std::ios::badbit);
    BytesOrFailure read = FileNotOpened{"it could not be read to its end"};
    try {
        read = ReadUpToTheLimit(in, limit);
    } catch (const std::ios::failure&) {
        // Bad without a reason of its own; the message above says what is known.
    } catch (const std::system_error& error) {
        read = FileNotOpened{error.code().message()};
    }
    in.clear();
    in.exceptions(exceptions);
    return read;
}

} // namespace concordix
