#pragma once

namespace vellicor {

// Hands the memory the program has freed back to the system where the allocator
// keeps it (glibc keeps the pages of many small freed blocks), so that leaving a
// large listing lowers the resident set. Costs a walk over the heap: call it after
// freeing much, not on every change.
void giveBackFreedMemory();

// Has every thread allocate from the one heap that giveBackFreedMemory trims whole.
// glibc gives each new thread a heap of its own, whose free top it never trims on
// request; and a block that the main thread frees for another thread's heap (a
// window system event read in its own thread) is handed to the main thread's next
// allocation of its size, so that a list the view then grows block by block grows in
// that other heap and keeps its pages after a large listing is left. Call it first in
// main, before any thread starts.
void useOneHeap();

} // namespace vellicor
