/*
 * Checks how a worker treats a running job and a waiting one when newer work arrives or the worker
 * is destroyed. Jobs write to a shared journal while promises and futures fix the order of the
 * threads, so the expected entries need no sleeps.
 */
#include "latest_worker.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace concordix {
namespace {

// What the jobs did, in order, from any thread.
class Journal {
  public:
    void note(const std::string& entry) {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(entry);
    }
    std::vector<std::string> entries() {
        std::lock_guard lock(m_mutex);
        // Copied while the lock is held, so the caller can compare the entries without it.
        return m_entries;
    }

  private:
    std::mutex m_mutex;
    std::vector<std::string> m_entries;
};

TEST(LatestWorkerTest, ANewerJobStopsTheRunningOneAndReplacesTheWaitingOne) {
    Journal journal;
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> lastDone;
    // Declared after all that the jobs capture by reference, so it is destroyed before them.
    LatestWorker worker;
    worker.submit([&](std::stop_token stop) {
        started.set_value();
        released.wait();
        journal.note(stop.stop_requested() ? "first stopped" : "first not stopped");
    });
    // Once the first job is running, the next submit cannot replace it as a waiting one.
    started.get_future().wait();
    worker.submit([&](std::stop_token) { journal.note("second"); });
    worker.submit([&](std::stop_token stop) {
        journal.note(stop.stop_requested() ? "third stopped" : "third");
        lastDone.set_value();
    });
    // Only now, with both later jobs submitted, may the first read its stop token.
    release.set_value();
    lastDone.get_future().wait();
    EXPECT_EQ(journal.entries(), (std::vector<std::string>{"first stopped", "third"}));
}

TEST(LatestWorkerTest, DestroyingItStopsTheRunningJobAndWaitsForIt) {
    Journal journal;
    std::promise<void> started;
    {
        LatestWorker worker;
        worker.submit([&](std::stop_token stop) {
            started.set_value();
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            // The predicate is never true, so only a stop request ends this wait.
            wake.wait(lock, stop, [] { return false; });
            journal.note("stopped");
        });
        started.get_future().wait();
        worker.submit([&](std::stop_token) { journal.note("never run"); });
    }
    EXPECT_EQ(journal.entries(), std::vector<std::string>{"stopped"});
}

} // namespace
} // namespace concordix
