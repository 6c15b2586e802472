#pragma once

#include <sys/types.h>

#include <string>

namespace concordix {

// Why a file of this mode (from stat) is neither read nor replaced, in words:
// "it is a folder, not a regular file". Only for modes that are not regular.
std::string NotARegularFileReason(mode_t mode);

// Why a system call failed, in words, from its errno: "No such file or directory".
std::string SystemReason(int error);

} // namespace concordix
