#include "support/heap_usage.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// In the sanitizer runtimes' common allocator interface (GCC ships no header
// for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();

size_t heapBytesInUse() { return __sanitizer_get_current_allocated_bytes(); }
#else
#include <malloc.h>

// Summed over every arena, so the solver worker's allocations count too.
size_t heapBytesInUse() { return mallinfo2().uordblks; }
#endif
