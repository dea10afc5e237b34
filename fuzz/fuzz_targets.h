// The fuzz targets' entry functions: libFuzzer calls them through
// LLVMFuzzerTestOneInput, the unit tests replay the kept corpus through them.
// Each returns 0 and aborts on a broken invariant.
#pragma once

#include <cstddef>
#include <cstdint>

// water/: initWaters, move and ripple with any arguments and array lengths,
// through the checks the host operations make.
int fuzzWaterCalls(const uint8_t* data, size_t size);
// jni/ and ink/: touch events, the ink schedule and the solver step.
int fuzzTouchSequence(const uint8_t* data, size_t size);
// ink/: lookups, passes and the velocity export on grids of any floats.
int fuzzGridPasses(const uint8_t* data, size_t size);
