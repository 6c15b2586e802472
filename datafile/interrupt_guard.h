#pragma once

#include <signal.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace concordix {

// Keeps a replacement of files whole when the process is told to end
// (SIGINT, SIGTERM, SIGHUP, where they would end it). Until hold(), such a
// signal removes the temporary files named here, then ends the process as it
// would have; from hold() to release() it waits, so that the renames are
// never cut short, and release() then ends the process with it. One guard
// lives at a time in a process: a signal handler can only reach it through
// static storage.
class InterruptGuard {
  public:
    explicit InterruptGuard(std::size_t temporaryFiles);
    ~InterruptGuard(); // release()
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // A buffer holding pattern, which mkostemp may turn into the temporary
    // file's name in place: the name is removed on a signal until hold().
    // At most temporaryFiles of them.
    char* addTemporary(const std::string& pattern);
    void hold();
    // Puts the signals' handling back; a signal that waited ends the process.
    void release();

    // For the signal handler.
    static void OnSignal(int signal);

  private:
    static constexpr std::array<int, 3> Signals = {SIGINT, SIGTERM, SIGHUP};

    std::unique_lock<std::mutex> m_only;
    std::vector<std::unique_ptr<char[]>> m_names; // room reserved up front
    std::atomic<std::size_t> m_count{0};
    std::atomic<bool> m_holding{false};
    std::atomic<int> m_held{0};
    std::array<bool, Signals.size()> m_installed{};
    std::array<struct sigaction, Signals.size()> m_previous{};
    bool m_released = false;
};

} // namespace concordix
