#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace concordix {

// Runs jobs one at a time on a thread of its own, for work that may take
// longer than a frame: only the newest request matters. A job submitted while
// another waits replaces it, and the job running is asked to stop through its
// stop token; it then returns early or its result is not wanted. Destroying
// the worker stops the running job and waits for it. A job must not throw.
class LatestWorker {
  public:
    using Job = std::function<void(std::stop_token)>;

    LatestWorker();
    ~LatestWorker();
    LatestWorker(const LatestWorker&) = delete;
    LatestWorker& operator=(const LatestWorker&) = delete;

    void submit(Job job);
    // Drops the waiting job and asks the running one to stop.
    void cancel();

  private:
    void work(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::optional<Job> m_waiting;
    std::stop_source m_running{std::nostopstate};
    // Last: the thread starts once everything it uses exists.
    std::jthread m_thread;
};

} // namespace concordix
