// The counters and the failure switch of the replaced allocator (CountingAllocator.h), for
// the other source files of a program that includes that one once.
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

namespace counting_allocator {

// Fails the n-th counted allocation made while it lives, counting from zero.
class FailingAt {
public:
    explicit FailingAt(long n) {
        failAfter = n;
        counting = true;
    }
    ~FailingAt() {
        counting = false;
        failAfter = -1;
    }
    FailingAt(const FailingAt&) = delete;
    FailingAt& operator=(const FailingAt&) = delete;
    bool failed() const { return failAfter < 0; }
};

}  // namespace counting_allocator
