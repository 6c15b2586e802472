/*
 * Passes the newest job to one thread through a single waiting slot, which the mutex guards along
 * with the running job's stop source.
 */
#include "latest_worker.h"

namespace concordix {

LatestWorker::LatestWorker() : m_thread([this](std::stop_token stop) { work(stop); }) {}

LatestWorker::~LatestWorker() {
    // Comes first because the wait below still accepts a waiting job after a stop request.
    cancel();
    m_thread.request_stop();
    m_thread.join();
}

void LatestWorker::submit(Job job) {
    {
        std::lock_guard lock(m_mutex);
        m_waiting = std::move(job);
        m_running.request_stop();
    }
    m_wake.notify_one();
}

void LatestWorker::cancel() {
    std::lock_guard lock(m_mutex);
    m_waiting.reset();
    m_running.request_stop();
}

void LatestWorker::work(std::stop_token stop) {
    for (;;) {
        Job job;
        std::stop_token jobStop;
        {
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait(lock, stop, [this] { return m_waiting.has_value(); })) return;
            job = std::move(*m_waiting);
            m_waiting.reset();
            // A stopped source stays stopped, so each job needs a new one.
            m_running = std::stop_source();
            jobStop = m_running.get_token();
        }
        job(jobStop);
    }
}

} // namespace concordix
