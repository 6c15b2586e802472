#pragma once

#include <array>
#include <functional>
#include <streambuf>

namespace concordix {

// Reads a file descriptor for an istream, and fails a read the descriptor
// refuses by throwing std::system_error with its error: the stream then
// turns bad, and ReadWholeStream says why. std::cin takes such a failure
// (a closed descriptor, a folder) for the end of an empty input.
class DescriptorInput : public std::streambuf {
  public:
    // While no byte has come, keepWaiting (if given) is asked about every
    // WaitStepMilliseconds whether to go on waiting; false fails the read as
    // interrupted (EINTR).
    static constexpr int WaitStepMilliseconds = 50;
    explicit DescriptorInput(int fd, std::function<bool()> keepWaiting = {})
        : m_fd(fd), m_keepWaiting(std::move(keepWaiting)) {}

  protected:
    int_type underflow() override;

  private:
    void waitForBytes() const;

    int m_fd;
    std::function<bool()> m_keepWaiting;
    // Not zeroed: read() fills what is used of it, and the runner makes one
    // for every run, which reads standard input only for FILE "-".
    std::array<char, 65536> m_buffer;
};

} // namespace concordix
