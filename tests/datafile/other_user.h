#pragma once

#include "datafile/file_replacing.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace concordix::testing {

// What save gives when run in a child process as the user called user: a
// root process may write any file and follow any link, so the rules that
// stop other users are seen only from one. nullopt when this process cannot
// become that user (it is not root, or there is no such user).
inline std::optional<SaveResult> SaveAsUser(const char* user,
                                            const std::function<SaveResult()>& save) {
    const passwd* account = ::getpwnam(user);
    if (::geteuid() != 0 || account == nullptr) return std::nullopt;
    const uid_t uid = account->pw_uid;
    const gid_t gid = account->pw_gid;
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) {
            ::_exit(3);
        }
        const SaveResult result = save();
        const ssize_t written = ::write(pipeEnds[1], result.error.data(), result.error.size());
        ::_exit(result.ok ? 0 : written >= 0 ? 1 : 2);
    }
    ::close(pipeEnds[1]);
    std::string error;
    char buffer[512];
    for (ssize_t count; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) {
        error.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 2) return std::nullopt;
    return SaveResult{WEXITSTATUS(status) == 0, error, {}};
}

} // namespace concordix::testing
