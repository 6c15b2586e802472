#include "bench/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Replaces the global allocation functions of the benchmark program so that a
// benchmark can show that what it measures allocates nothing. The array and
// nothrow forms come through these too; nothing measured uses over-aligned
// types. Kept in a file of its own so that the compiler does not inline these
// bodies into callers and mistake them for a mismatched malloc/delete pair.

namespace {
std::atomic<long> g_allocations{0};
} // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace concordix {

long HeapAllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

} // namespace concordix
