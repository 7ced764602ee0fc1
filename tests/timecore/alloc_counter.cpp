// Counts the program's heap allocations, so that tests and benchmarks can show that a call
// allocates nothing.
// Kept in its own file: the replaced operators must not be inlined into their callers.
#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_allocations{0};
}

namespace corvane::alloc_counter {
long long Allocations() noexcept {
    return g_allocations.load(std::memory_order_relaxed);
}
}  // namespace corvane::alloc_counter

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
