#pragma once
// Counts every heap allocation of the program by replacing the global operator new and delete. A program
// includes this header in exactly one file (a benchmark is one file), since the replacements are
// definitions. Benchmarks read the count before and after the code they measure.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<std::size_t> g_allocationCount{0};

inline std::size_t allocationCount() { return g_allocationCount.load(std::memory_order_relaxed); }

namespace detail {
inline void* countedAlloc(std::size_t size) {
    g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
inline void* countedAlignedAlloc(std::size_t size, std::align_val_t align) {
    g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
inline void* countedAllocNoThrow(std::size_t size) noexcept {
    g_allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
}  // namespace detail

}  // namespace bench

void* operator new(std::size_t size) { return bench::detail::countedAlloc(size); }
void* operator new[](std::size_t size) { return bench::detail::countedAlloc(size); }
void* operator new(std::size_t size, std::align_val_t a) { return bench::detail::countedAlignedAlloc(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return bench::detail::countedAlignedAlloc(size, a); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return bench::detail::countedAllocNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return bench::detail::countedAllocNoThrow(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
