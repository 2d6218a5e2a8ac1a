#include "platform/LargeBlocks.h"

// Any header of the C library says which one it is; asked before one is read, every test
// below would find none and the calls would do nothing.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Platform {

void returnLargeBlocks()
{
#if defined(__GLIBC__)
    // From a megabyte on: drawing buffers and pictures, not the small blocks that come and go
    // by the thousand (a fixed threshold also keeps the allocator from raising it again).
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

void returnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

bool reachesAllocator()
{
#if defined(__GLIBC__)
    return true;
#else
    return false;
#endif
}

} // namespace Platform
