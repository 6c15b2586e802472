#pragma once

#include <filesystem>
#include <string>

namespace concordix {

// The file a save through name replaces: name with its symbolic links
// followed, or why they may not be followed.
struct LinkTarget {
    std::filesystem::path target; // need not exist: a dangling link leads to the file it makes
    std::string problem;          // empty when the links were followed
};

// Follows the links from name as the kernel would with fs.protected_symlinks
// on, whatever that setting: in a folder that is sticky and that others may
// write (/tmp), a link is followed only when it belongs to this user or to
// the folder's owner. A link planted there by another user could otherwise
// turn the save onto any file this user may write. A problem names the link
// at fault ("it" for name itself).
LinkTarget ResolveLinks(const std::filesystem::path& name);

} // namespace concordix
