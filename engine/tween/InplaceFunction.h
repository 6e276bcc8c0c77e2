#pragma once
// A move-only callable kept inside the object itself: storing one never touches the heap.
// A callable whose captures do not fit is a compile error, never a silent allocation.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity>
class InplaceFunction;

template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
public:
    static constexpr std::size_t capacity = Capacity;

    InplaceFunction() noexcept = default;
    InplaceFunction(std::nullptr_t) noexcept {}

    template <class F, class D = std::decay_t<F>>
        requires(!std::is_same_v<D, InplaceFunction> && !std::is_same_v<D, std::nullptr_t> &&
                 std::is_invocable_r_v<R, D&, Args...>)
    InplaceFunction(F&& callable) {  // NOLINT(google-explicit-constructor): lambdas convert where a callback is asked for
        static_assert(sizeof(D) <= Capacity,
                      "[InplaceFunction] The callable's captures exceed the in-place buffer; capture less "
                      "(a Ref or a pointer to the state instead of the state itself).");
        static_assert(alignof(D) <= alignof(std::max_align_t), "[InplaceFunction] The callable is over-aligned.");
        static_assert(std::is_nothrow_move_constructible_v<D>,
                      "[InplaceFunction] The callable must be nothrow move constructible.");
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (callable == nullptr) return;
        }
        ::new (static_cast<void*>(_storage)) D(std::forward<F>(callable));
        _invoke = &invokeStored<D>;
        _manage = &manageStored<D>;
    }

    InplaceFunction(InplaceFunction&& other) noexcept { takeFrom(other); }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        if (this != &other) {
            reset();
            takeFrom(other);
        }
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;
    ~InplaceFunction() { reset(); }

    explicit operator bool() const noexcept { return _invoke != nullptr; }
    R operator()(Args... args) { return _invoke(_storage, std::forward<Args>(args)...); }

    // Destroys the stored callable (and its captures) now.
    void reset() noexcept {
        if (_manage) _manage(_storage, nullptr);
        _invoke = nullptr;
        _manage = nullptr;
    }

private:
    template <class D>
    static R invokeStored(void* storage, Args&&... args) {
        return std::invoke(*static_cast<D*>(storage), std::forward<Args>(args)...);
    }
    // With a source: move-construct into `self` and destroy the source. Without: destroy `self`.
    template <class D>
    static void manageStored(void* self, void* source) noexcept {
        if (source) {
            ::new (self) D(std::move(*static_cast<D*>(source)));
            static_cast<D*>(source)->~D();
        } else {
            static_cast<D*>(self)->~D();
        }
    }
    void takeFrom(InplaceFunction& other) noexcept {
        if (other._manage) other._manage(_storage, other._storage);
        _invoke = other._invoke;
        _manage = other._manage;
        other._invoke = nullptr;
        other._manage = nullptr;
    }

    // The pointers come first so that a call touches the same cache line as the start of the captures.
    R (*_invoke)(void*, Args&&...) = nullptr;
    void (*_manage)(void*, void*) noexcept = nullptr;
    alignas(std::max_align_t) unsigned char _storage[Capacity];
};

}  // namespace engine
