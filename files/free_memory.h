#pragma once

namespace vellicor {

// Hands the memory the program has freed back to the system where the allocator
// keeps it (glibc keeps the pages of many small freed blocks), so that leaving a
// large listing lowers the resident set. Costs a walk over the heap: call it after
// freeing much, not on every change.
void giveBackFreedMemory();

} // namespace vellicor
