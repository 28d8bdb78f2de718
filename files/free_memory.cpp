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

} // namespace vellicor
