#include "cli/descriptor_input.h"
#include "cli/runner.h"

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // A closed pipe must fail the write (EPIPE), which the runner reports,
    // instead of ending the process silently.
    std::signal(SIGPIPE, SIG_IGN);
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    // Standard input read through its descriptor, so that one that cannot
    // be read (closed, a folder) is told from an empty one.
    concordix::DescriptorInput inputBuffer(STDIN_FILENO);
    std::istream input(&inputBuffer);
    return concordix::RunCommandLine(args, input, std::cout, std::cerr);
}
