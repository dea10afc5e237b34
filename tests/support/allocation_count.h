// Counts the heap allocations made by code linked into this test binary (the
// library and the tests), through linker-wrapped allocator symbols; calls
// from shared libraries (GL driver, C library, C++ runtime) are not counted.
#pragma once

#include <cstdint>

void startCountingAllocations();
// Stops counting; returns the allocations since the start, on every thread.
int64_t stopCountingAllocations();
