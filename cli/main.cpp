#include "runner.h"

#include <csignal>
#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // A closed pipe must fail the write (EPIPE), which the runner reports,
    // instead of ending the process silently.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return concordix::RunCommandLine(args, std::cin, std::cout, std::cerr);
}
