#include "shared_work.h"

#include <algorithm>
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
    std::vector<std::jthread> helpers;
    for (std::size_t w = 1; w < workers; ++w) helpers.emplace_back(work, w);
    work(0);
}

} // namespace concordix
