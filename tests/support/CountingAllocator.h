// Replaces every form of the global operator new and delete with ones that count the
// allocations made while counting is on and can be told to fail the n-th one. Include it in
// exactly one source file of a program. Memory comes from malloc and goes back to free, so the
// sanitizers still see every allocation.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace counting_allocator {

inline std::atomic<bool> counting{false};
inline std::atomic<long> allocations{0};
// Counted allocations to let through before one fails; negative: none fails.
inline std::atomic<long> failAfter{-1};

// Called for each counted allocation: a place for a debugger's breakpoint, to see where
// the allocations come from.
[[gnu::noinline]] inline void Counted() {
    asm volatile("");
}

// Counts; false when this allocation is to fail.
inline bool Admit() {
    if (!counting.load(std::memory_order_relaxed)) {
        return true;
    }
    allocations.fetch_add(1, std::memory_order_relaxed);
    Counted();
    long left = failAfter.load(std::memory_order_relaxed);
    while (left >= 0) {
        if (failAfter.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
            return left != 0;
        }
    }
    return true;
}

[[gnu::noinline]] inline void* Allocate(std::size_t size, std::size_t alignment) {
    if (!Admit()) {
        return nullptr;
    }
    if (size == 0) {
        size = 1;
    }
    if (alignment <= alignof(std::max_align_t)) {
        return std::malloc(size);
    }
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

[[gnu::noinline]] inline void* AllocateOrThrow(std::size_t size, std::size_t alignment) {
    if (void* p = Allocate(size, alignment)) {
        return p;
    }
    throw std::bad_alloc();
}

}  // namespace counting_allocator

// Out of line, so that the compiler does not pair an inlined free with the allocation it sees
// and warn about a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    return counting_allocator::AllocateOrThrow(size, 0);
}
[[gnu::noinline]] void* operator new[](std::size_t size) {
    return counting_allocator::AllocateOrThrow(size, 0);
}
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return counting_allocator::Allocate(size, 0);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return counting_allocator::Allocate(size, 0);
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment) {
    return counting_allocator::AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t alignment) {
    return counting_allocator::AllocateOrThrow(size, static_cast<std::size_t>(alignment));
}
[[gnu::noinline]] void* operator new(std::size_t size, std::align_val_t alignment,
                                     const std::nothrow_t&) noexcept {
    return counting_allocator::Allocate(size, static_cast<std::size_t>(alignment));
}
[[gnu::noinline]] void* operator new[](std::size_t size, std::align_val_t alignment,
                                       const std::nothrow_t&) noexcept {
    return counting_allocator::Allocate(size, static_cast<std::size_t>(alignment));
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::align_val_t,
                                         const std::nothrow_t&) noexcept {
    std::free(p);
}
