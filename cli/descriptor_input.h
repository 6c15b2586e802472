#pragma once

#include <array>
#include <streambuf>

namespace concordix {

// Reads a file descriptor for an istream, and fails a read the descriptor
// refuses by throwing std::system_error with its error: the stream then
// turns bad, and ReadWholeStream says why. std::cin takes such a failure
// (a closed descriptor, a folder) for the end of an empty input.
class DescriptorInput : public std::streambuf {
  public:
    explicit DescriptorInput(int fd) : m_fd(fd) {}

  protected:
    int_type underflow() override;

  private:
    int m_fd;
    std::array<char, 65536> m_buffer{};
};

} // namespace concordix
