#include "data_file.h"

#include "fixed_width.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace concordix {

namespace {

namespace fs = std::filesystem;

std::error_code LastSystemError() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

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

std::string FormatDataFile(const DataTable& table) {
    std::string text;
    const auto put = [&text](std::int32_t value) {
        text += "  ";
        text += std::to_string(Low8(value));
    };
    for (int i = 1; i <= table.lobbyCount; ++i) {
        for (int j = 1; j <= table.proposalCount; ++j) put(table.opinion[i][j]);
        put(table.weight[i]);
        text += "\r\n";
    }
    return text;
}

SaveResult WriteDataFile(const fs::path& name, const DataTable& table) {
    if (name.empty()) return {false, "No file name given; nothing was saved"};
    const fs::path target = ResolvedTarget(name);
    std::error_code error;
    fs::path temporary;
    std::FILE* file = CreateTemporaryBeside(target, temporary, error);
    if (file == nullptr) return SaveFailure(name, error);
    error = WriteAndClose(file, FormatDataFile(table));
    if (!error) error = KeepPermissions(target, temporary);
    if (!error) fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored; // the save already failed; its first reason is the one to report
        fs::remove(temporary, ignored);
        return SaveFailure(name, error);
    }
    return {true, {}};
}

void StoreSavedData(NegotiationState& state, const DataTable& table) {
    for (int i = 1; i <= table.lobbyCount; ++i) {
        for (int j = 1; j <= table.proposalCount; ++j) state.Opinion[i][j] = Low8(table.opinion[i][j]);
        state.Weight[i] = Low8(table.weight[i]);
    }
}

} // namespace concordix
