#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

namespace concordix {

// Items 0 to count - 1 (the samples of a study, the orders of a trading)
// handed out in chunks to whichever thread asks next: threads that run at
// different speeds still finish together, and a stop is seen soon.
class ChunkQueue {
  public:
    struct Chunk {
        std::int64_t first = 0;
        std::int64_t end = 0; // one past the last item
    };

    ChunkQueue(std::int64_t count, std::int64_t chunkSize, std::stop_token stop = {});

    // The next chunk; none once every chunk is handed out or stop is requested.
    std::optional<Chunk> next();
    // Whether stop is requested: asked between the items of a chunk too, so
    // that a thousand threads, each in the middle of its chunk, stop at once.
    bool stopped() const { return m_stop.stop_requested(); }
    // The threads worth running when `threads` are offered: at least one, and
    // no more than there are chunks.
    std::size_t workersFor(int threads) const;

  private:
    std::int64_t m_count;
    std::int64_t m_chunkSize;
    std::int64_t m_chunks;
    std::stop_token m_stop;
    std::atomic<std::int64_t> m_next{0};
};

// Runs work(0) on the calling thread and work(1) to work(workers - 1) each on
// a thread of its own; returns once every one has returned. Every thread is
// started before any work begins: a thread that cannot start throws
// std::system_error at once, and no work has been done.
void RunOnThreads(std::size_t workers, const std::function<void(std::size_t)>& work);

} // namespace concordix
