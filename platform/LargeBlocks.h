#pragma once

// Large blocks this process frees go straight back to the system. Left to itself the C
// library's allocator raises, each time such a block is freed, the size from which it maps
// blocks of their own; after the first window-sized drawing buffer is let go, every later one
// comes from the heap and stays resident once freed, so an open window keeps the pixels of
// every page it showed. Called once, first thing in main, before any thread starts.
namespace Platform {

void returnLargeBlocks();

// Hands the system back the free memory the allocator still keeps between the blocks in use
// (it gives back on its own only what lies at the very end of its heaps): after a window
// let go of a whole page, what that page held. A few milliseconds; any thread.
void returnFreeMemory();

// Whether the calls above reach this C library's allocator (the GNU one); with another they do
// nothing.
[[nodiscard]] bool reachesAllocator();

} // namespace Platform
