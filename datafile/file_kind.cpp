/*
 * Puts file modes and errno values into words that callers can place in their messages.
 */
#include "datafile/file_kind.h"

#include <sys/stat.h>

#include <system_error>

namespace concordix {

std::string NotARegularFileReason(mode_t mode) {
    // Stays as it is when none of the tests below matches the mode.
    const char* kind = "a special file";
    if (S_ISDIR(mode)) kind = "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) kind = "a device";
    if (S_ISFIFO(mode)) kind = "a FIFO (named pipe)";
    if (S_ISSOCK(mode)) kind = "a socket";
    return std::string("it is ") + kind + ", not a regular file";
}

std::string SystemReason(int error) { return std::generic_category().message(error); }

} // namespace concordix
