#pragma once
// Checks of our own invariants: what holds whenever the engine's code is right, whatever its callers
// do. A broken one writes one line to stderr (file, line, the condition, what to look at) and aborts
// right there, so a debugger or the sanitizer stops on the frame that broke it rather than on the
// corruption it would cause later. Callers' mistakes and bad content throw instead, in every build.
//
//   BL_ASSERT(slot < _blocks.size() * BLOCK_SIZE, "a tween slot outside every block");
//   BL_ASSERT_INDEX(index, _parameters.size());   // 0 <= index < size, both printed when it fails
//
// On when BORDERLINE_ASSERTS is defined (the Debug builds). Otherwise both compile to nothing: the
// condition is not evaluated, though it stays compiled, so it cannot rot and names it uses count as used.
#include <utility>

namespace engine::detail {

template <class Index, class Size>
constexpr bool indexInRange(Index index, Size size) noexcept {
    return std::cmp_greater_equal(index, 0) && std::cmp_less(index, size);
}

}  // namespace engine::detail

#ifdef BORDERLINE_ASSERTS

#include <cstdio>
#include <cstdlib>

namespace engine::detail {

[[noreturn]] inline void assertFailed(const char* file, int line, const char* condition, const char* message) noexcept {
    std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", file, line, condition, message);
    std::abort();
}

template <class Index, class Size>
[[noreturn]] void indexFailed(const char* file, int line, const char* index, const char* size, Index i, Size n) noexcept {
    std::fprintf(stderr, "%s:%d: assertion failed: %s in [0, %s): index %lld, size %llu\n", file, line, index, size,
                 static_cast<long long>(i), static_cast<unsigned long long>(n));
    std::abort();
}

}  // namespace engine::detail

#define BL_ASSERT(condition, message)                                                                               \
    (static_cast<bool>(condition) ? static_cast<void>(0)                                                             \
                                  : ::engine::detail::assertFailed(__FILE__, __LINE__, #condition, (message)))

#define BL_ASSERT_INDEX(index, size)                                                                                 \
    (::engine::detail::indexInRange((index), (size))                                                                 \
         ? static_cast<void>(0)                                                                                      \
         : ::engine::detail::indexFailed(__FILE__, __LINE__, #index, #size, (index), (size)))

#else

#define BL_ASSERT(condition, message) static_cast<void>(sizeof(static_cast<bool>(condition)) + sizeof(message))
#define BL_ASSERT_INDEX(index, size) static_cast<void>(sizeof(::engine::detail::indexInRange((index), (size))))

#endif
