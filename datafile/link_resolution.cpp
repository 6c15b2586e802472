#include "datafile/link_resolution.h"

#include "datafile/file_kind.h"
#include "engine/names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace concordix {

namespace {

namespace fs = std::filesystem;

// As the kernel's limit on links followed while resolving one name.
constexpr int MaxLinkHops = 40;

// Whether the kernel's rule for shared folders forbids following the link
// described by link, which lies in folder.
bool PlantedByAnotherUser(const fs::path& folder, const struct stat& link) {
    struct stat shared {};
    if (::stat(folder.c_str(), &shared) != 0) return false; // the save fails there anyway
    const bool sharedFolder = (shared.st_mode & S_ISVTX) != 0 && (shared.st_mode & S_IWOTH) != 0;
    return sharedFolder && link.st_uid != ::geteuid() && link.st_uid != shared.st_uid;
}

} // namespace

LinkTarget ResolveLinks(const fs::path& name) {
    fs::path at = name;
    for (int hops = 0; hops <= MaxLinkHops; ++hops) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0) {
            if (errno == ENOENT) return {at, {}};
            return {at, SystemReason(errno)};
        }
        if (!S_ISLNK(info.st_mode)) return {at, {}};
        const fs::path folder = at.has_parent_path() ? at.parent_path() : fs::path(".");
        if (PlantedByAnotherUser(folder, info)) {
            return {at, (hops == 0 ? std::string("it") : QuotedText(at.string())) +
                            " is a link planted by another user in a shared folder"};
        }
        std::error_code readError;
        const fs::path target = fs::read_symlink(at, readError);
        if (readError) return {at, readError.message()};
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return {at, std::make_error_code(std::errc::too_many_symbolic_link_levels).message()};
}

} // namespace concordix
