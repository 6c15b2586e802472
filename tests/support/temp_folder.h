#pragma once

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace concordix::testing {

namespace fs = std::filesystem;

// What an old file holds, and what replaces it: the bytes of a data file
// each, so that a test can tell which one a name holds.
constexpr std::string_view OldBytes = "  1  2\r\n";
constexpr std::string_view NewBytes = "  5  -3  2\r\n";

// A fresh, empty folder for one test, removed with its contents afterwards.
class TempFolder {
  public:
    TempFolder() {
        std::random_device random;
        do {
            m_path = fs::temp_directory_path() /
                     ("concordix-datafile-" + std::to_string(random()) + std::to_string(random()));
        } while (!fs::create_directory(m_path));
    }
    ~TempFolder() {
        std::error_code ignored; // a leftover folder in /tmp must not fail the test
        fs::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return m_path; }
    fs::path operator/(const fs::path& name) const { return m_path / name; }

  private:
    fs::path m_path;
};

inline void WriteBytes(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write test file " + file.string());
}

inline std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read test file " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A FIFO that nobody writes to: opened for reading the usual way, it blocks.
inline fs::path MakeFifo(const fs::path& name) {
    if (::mkfifo(name.c_str(), 0600) != 0) throw std::runtime_error("cannot make " + name.string());
    return name;
}

// A socket bound to name; the socket itself is closed, its entry stays.
inline fs::path MakeSocket(const fs::path& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    name.string().copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const int bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);
    if (bound != 0) throw std::runtime_error("cannot bind " + name.string());
    return name;
}

// Every entry under folder with its bytes ("<folder>" for a folder, the
// target of a link, "<special>" for a FIFO or a socket, which are not read),
// to show that nothing was added, removed or changed. Links are not followed:
// a link in a loop is an entry like any other.
inline void AddSnapshot(const fs::path& folder, const fs::path& root,
                        std::map<std::string, std::string>& entries) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(root).string();
        const fs::file_status status = entry.symlink_status();
        if (fs::is_symlink(status)) {
            entries[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
        } else if (fs::is_directory(status)) {
            entries[name] = "<folder>";
            AddSnapshot(entry.path(), root, entries);
        } else if (fs::is_regular_file(status)) {
            entries[name] = ReadBytes(entry.path());
        } else {
            entries[name] = "<special>";
        }
    }
}

inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    AddSnapshot(folder, folder, entries);
    return entries;
}

} // namespace concordix::testing
