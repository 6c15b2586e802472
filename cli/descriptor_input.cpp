/*
 * Feeds an istream from a file descriptor: each time the buffer runs out, underflow() waits until
 * something can be read, then refills the buffer with a single read().
 */
#include "cli/descriptor_input.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace concordix {

void DescriptorInput::waitForBytes() const {
    // A descriptor that cannot be read at all is left for read() to refuse.
    const int flags = ::fcntl(m_fd, F_GETFL);
    if (!m_keepWaiting || flags < 0 || (flags & O_ACCMODE) == O_WRONLY) return;
    pollfd ready{m_fd, POLLIN, 0};
    // Zero is a timeout and a negative result an error such as a signal; both lead to the
    // question. A hang-up counts as ready, so read() then reports the end.
    while (::poll(&ready, 1, WaitStepMilliseconds) <= 0) {
        if (!m_keepWaiting()) throw std::system_error(EINTR, std::generic_category());
    }
}

DescriptorInput::int_type DescriptorInput::underflow() {
    for (;;) {
        waitForBytes();
        const ssize_t count = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) throw std::system_error(errno, std::generic_category());
        if (count == 0) return traits_type::eof();
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + count);
        // to_int_type keeps a byte 0xFF distinct from eof().
        return traits_type::to_int_type(m_buffer.front());
    }
}

} // namespace concordix
