#include "descriptor_input.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace concordix {

DescriptorInput::int_type DescriptorInput::underflow() {
    for (;;) {
        const ssize_t count = ::read(m_fd, m_buffer.data(), m_buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) throw std::system_error(errno, std::generic_category());
        if (count == 0) return traits_type::eof();
        setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + count);
        return traits_type::to_int_type(m_buffer.front());
    }
}

} // namespace concordix
