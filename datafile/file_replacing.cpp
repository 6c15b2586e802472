#include "file_replacing.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace concordix {

namespace {

namespace fs = std::filesystem;

std::error_code LastSystemError() { return {errno != 0 ? errno : EIO, std::generic_category()}; }

SaveResult SaveFailure(const fs::path& name, const std::error_code& error) {
    return {false, "Cannot save \"" + name.string() + "\": " + error.message()};
}

// Saving through a symbolic link replaces the file it points to, not the link.
fs::path ResolvedTarget(const fs::path& name) {
    std::error_code error;
    if (!fs::is_symlink(name, error)) return name;
    fs::path resolved = fs::canonical(name, error);
    return error ? name : resolved;
}

// Creates a file beside target under a name nobody uses. The exclusive mode
// refuses an existing file, so no other file can be clobbered by the attempt.
std::FILE* CreateTemporaryBeside(const fs::path& target, fs::path& temporary,
                                 std::error_code& error) {
    std::random_device random;
    constexpr int Attempts = 16;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        const unsigned long long tag = (static_cast<unsigned long long>(random()) << 32) | random();
        temporary = target;
        temporary.replace_filename("." + target.filename().string() + "." + std::to_string(tag) +
                                   ".tmp");
        if (std::FILE* file = std::fopen(temporary.string().c_str(), "wbx")) return file;
        error = LastSystemError();
        if (error != std::errc::file_exists) return nullptr;
    }
    return nullptr;
}

// Writes all bytes and closes the file whatever happens; the first failure wins.
std::error_code WriteAndClose(std::FILE* file, std::string_view bytes) {
    std::error_code error;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fflush(file) != 0) {
        error = LastSystemError();
    }
    if (std::fclose(file) != 0 && !error) error = LastSystemError();
    return error;
}

// A replaced file keeps its permissions; a new one gets the usual defaults.
std::error_code KeepPermissions(const fs::path& original, const fs::path& replacement) {
    std::error_code error;
    const fs::file_status status = fs::status(original, error);
    if (status.type() == fs::file_type::not_found) return {};
    if (error) return error;
    fs::permissions(replacement, status.permissions(), error);
    return error;
}

} // namespace

SaveResult WriteFileReplacing(const fs::path& name, std::string_view bytes) {
    if (name.empty()) return {false, "No file name given; nothing was saved"};
    const fs::path target = ResolvedTarget(name);
    std::error_code error;
    fs::path temporary;
    std::FILE* file = CreateTemporaryBeside(target, temporary, error);
    if (file == nullptr) return SaveFailure(name, error);
    error = WriteAndClose(file, bytes);
    if (!error) error = KeepPermissions(target, temporary);
    if (!error) fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored; // the save already failed; its first reason is the one to report
        fs::remove(temporary, ignored);
        return SaveFailure(name, error);
    }
    return {true, {}};
}

} // namespace concordix
