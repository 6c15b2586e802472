#pragma once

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

// Every entry under folder with its bytes ("<folder>" for a folder), to show
// that nothing was added, removed or changed.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        entries[name] = entry.is_directory() ? "<folder>" : ReadBytes(entry.path());
    }
    return entries;
}

} // namespace concordix::testing
