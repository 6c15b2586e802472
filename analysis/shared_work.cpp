#include "analysis/shared_work.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace concordix {

ChunkQueue::ChunkQueue(std::int64_t count, std::int64_t chunkSize, std::stop_token stop)
    : m_count(count), m_chunkSize(chunkSize), m_chunks((count + chunkSize - 1) / chunkSize),
      m_stop(std::move(stop)) {}

std::optional<ChunkQueue::Chunk> ChunkQueue::next() {
    if (m_stop.stop_requested()) return std::nullopt;
    const std::int64_t chunk = m_next++;
    if (chunk >= m_chunks) return std::nullopt;
    const std::int64_t first = chunk * m_chunkSize;
    return Chunk{first, std::min(first + m_chunkSize, m_count)};
}

std::size_t ChunkQueue::workersFor(int threads) const {
    return static_cast<std::size_t>(
        std::clamp<std::int64_t>(threads, 1, std::max<std::int64_t>(m_chunks, 1)));
}

void RunOnThreads(std::size_t workers, const std::function<void(std::size_t)>& work) {
    // Every thread is started before any works, so that a machine that cannot
    // start them all says so at once, and no work is thrown away.
    enum Gate : int { Closed, Open, Abandoned };
    std::atomic<int> gate{Closed};
    const auto openGate = [&gate](Gate how) {
        gate.store(how);
        gate.notify_all();
    };
    const auto behindGate = [&](std::size_t worker) {
        gate.wait(Closed);
        if (gate.load() == Open) work(worker);
    };
    std::vector<std::jthread> helpers;
    try {
        for (std::size_t w = 1; w < workers; ++w) helpers.emplace_back(behindGate, w);
    } catch (...) {
        // The helpers started end at once and are joined on the way out.
        openGate(Abandoned);
        throw;
    }
    openGate(Open);
    work(0);
}

} // namespace concordix
