#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace concordix {

struct SaveResult {
    bool ok = false;
    std::string error; // names the file and the system's reason when !ok
};

// Writes bytes to a temporary file beside name and renames it over name, so
// that an existing file is either replaced whole or left byte for byte as it
// was. A replaced file keeps its permissions; through a symbolic link, the
// file it points to is replaced.
SaveResult WriteFileReplacing(const std::filesystem::path& name, std::string_view bytes);

} // namespace concordix
