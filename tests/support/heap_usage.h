// Bytes the process's allocator holds for live blocks, to tell a flat heap
// from a growing one over a long run. Under AddressSanitizer or
// ThreadSanitizer the sanitizer's allocator answers; otherwise glibc's.
#pragma once

#include <cstddef>

size_t heapBytesInUse();
