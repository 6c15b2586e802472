#include "datafile/interrupt_guard.h"

#include <unistd.h>

#include <cstring>

namespace concordix {

namespace {

// The guard that the handler serves, and the lock that lets only one live.
std::atomic<InterruptGuard*>& CurrentGuard() {
    static std::atomic<InterruptGuard*> current{nullptr};
    return current;
}

std::mutex& OneGuardAtATime() {
    static std::mutex only;
    return only;
}

} // namespace

InterruptGuard::InterruptGuard(std::size_t temporaryFiles) : m_only(OneGuardAtATime()) {
    m_names.reserve(temporaryFiles);
    CurrentGuard().store(this);
    for (std::size_t k = 0; k < Signals.size(); ++k) {
        struct sigaction current {};
        ::sigaction(Signals[k], nullptr, &current);
        // An ignored or handled signal ends nothing: it is the program's own.
        if (current.sa_handler != SIG_DFL || (current.sa_flags & SA_SIGINFO) != 0) continue;
        struct sigaction handler {};
        handler.sa_handler = &InterruptGuard::OnSignal;
        sigemptyset(&handler.sa_mask);
        for (const int other : Signals) sigaddset(&handler.sa_mask, other);
        handler.sa_flags = SA_RESTART;
        m_installed[k] = ::sigaction(Signals[k], &handler, &m_previous[k]) == 0;
    }
}

InterruptGuard::~InterruptGuard() { release(); }

char* InterruptGuard::addTemporary(const std::string& pattern) {
    auto name = std::make_unique<char[]>(pattern.size() + 1);
    std::memcpy(name.get(), pattern.c_str(), pattern.size() + 1);
    m_names.push_back(std::move(name));
    // Counted only once it is whole: the handler reads no further.
    m_count.store(m_names.size());
    return m_names.back().get();
}

void InterruptGuard::hold() { m_holding.store(true); }

void InterruptGuard::release() {
    if (m_released) return;
    m_released = true;
    for (std::size_t k = 0; k < Signals.size(); ++k) {
        if (m_installed[k]) ::sigaction(Signals[k], &m_previous[k], nullptr);
    }
    CurrentGuard().store(nullptr);
    if (const int held = m_held.load(); held != 0) ::raise(held);
}

void InterruptGuard::OnSignal(int signal) {
    InterruptGuard* guard = CurrentGuard().load();
    if (guard != nullptr && guard->m_holding.load()) {
        guard->m_held.store(signal);
        return;
    }
    if (guard != nullptr) {
        const std::size_t count = guard->m_count.load();
        for (std::size_t k = 0; k < count; ++k) ::unlink(guard->m_names[k].get());
    }
    // Ended as the signal would have ended the process without the guard.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    ::raise(signal);
}

} // namespace concordix
