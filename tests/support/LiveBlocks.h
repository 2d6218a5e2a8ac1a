#pragma once

#include "tests/support/SanitizerHooks.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <cstddef>

// The blocks of at least a given size the process holds at a moment, counted through the address
// sanitizer's allocation hooks: a drawing buffer or a picture kept after it is needed shows as one
// more. Without the sanitizer nothing is counted (available() says so). One per test process;
// any thread allocates meanwhile.
namespace LiveBlocks {

namespace detail {
inline std::atomic<size_t> threshold { 0 };
inline std::atomic_flag busy = ATOMIC_FLAG_INIT;
inline std::array<const volatile void*, 256> live {};

struct Lock {
    Lock()
    {
        while (busy.test_and_set(std::memory_order_acquire)) { }
    }
    ~Lock() { busy.clear(std::memory_order_release); }
};

inline void allocated(const volatile void* block, size_t size)
{
    const size_t least = threshold.load(std::memory_order_relaxed);
    if (least == 0 || size < least)
        return;
    const Lock lock;
    for (auto& slot : live) {
        if (!slot) {
            slot = block;
            return;
        }
    }
}

inline void freed(const volatile void* block)
{
    if (!block || threshold.load(std::memory_order_relaxed) == 0)
        return;
    const Lock lock;
    for (auto& slot : live) {
        if (slot == block)
            slot = nullptr;
    }
}
} // namespace detail

[[nodiscard]] inline bool available()
{
#if defined(HALCYRA_ALLOCATION_HOOKS)
    return true;
#else
    return false;
#endif
}

// Counts, from now on, the blocks of at least `bytes` allocated (none for 0), forgetting those
// counted before.
inline void watch(size_t bytes)
{
#if defined(HALCYRA_ALLOCATION_HOOKS)
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(detail::allocated, detail::freed) != 0;
    Q_UNUSED(installed);
#endif
    const detail::Lock lock;
    detail::live.fill(nullptr);
    detail::threshold = bytes;
}

// The blocks counted that are not freed yet.
[[nodiscard]] inline int count()
{
    const detail::Lock lock;
    int n = 0;
    for (const auto* slot : detail::live)
        n += slot ? 1 : 0;
    return n;
}

} // namespace LiveBlocks
