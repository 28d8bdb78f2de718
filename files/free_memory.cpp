#include "free_memory.h"

// Any C library header says which C library this is.
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vellicor {

void giveBackFreedMemory() {
#if defined(__GLIBC__)
    (void)::malloc_trim(0);
#endif
}

void useOneHeap() {
#if defined(__GLIBC__)
    (void)::mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace vellicor
