#pragma once

#include <cstddef>

// The address sanitizer's allocation hooks, for tests that watch what the process allocates:
// its runtime calls them on every allocation and release. Declared here since the sanitizer's
// own header is not installed with every compiler. HALCYRA_ALLOCATION_HOOKS says whether this
// build has them (only an address-sanitized one does).
#if defined(__SANITIZE_ADDRESS__)
#define HALCYRA_ALLOCATION_HOOKS 1
extern "C" int __sanitizer_install_malloc_and_free_hooks(
    void (*onAllocated)(const volatile void*, size_t), void (*onFreed)(const volatile void*));
#endif
