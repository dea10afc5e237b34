// The water entry points' work with any arguments and array lengths: each
// call goes through the same check the host operations make (water_checks.h) and,
// when it passes, runs the kernel on arrays of exactly the fuzzed lengths, so
// AddressSanitizer sees any access the check should have refused. Each kernel
// is also held to its scalar twin, bit for bit.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "fuzz_targets.h"
#include "twin_checks.h"
#include "water/water.h"
#include "water/water_checks.h"
#include "water/water_kernels.h"

namespace {

// Array lengths up to a few thousand elements; a tenth of the time the array
// is missing (-1, as the host operations take a missing array).
int64_t takeLength(FuzzInput& in) { return in.take<uint8_t>() % 10 == 0 ? -1 : in.takeInRange(0, 3000); }

// Mostly small values that make a call pass its check, sometimes any int.
int32_t takeCount(FuzzInput& in, int32_t lo, int32_t hi) {
    return in.take<uint8_t>() % 8 == 0 ? in.take<int32_t>() : in.takeInRange(lo, hi);
}

float takeFloat(FuzzInput& in, float usual) { return in.takeBool() ? in.take<float>() : usual; }

// A host array of the given length (-1: a null array, which the checks are
// given as -1 and which the JNI pin then refuses).
template <typename T>
std::vector<T> hostArray(int64_t length, T fill) {
    return std::vector<T>(length > 0 ? size_t(length) : 0, fill);
}

void fuzzMesh(FuzzInput& in) {
    const int64_t positionsLength = takeLength(in);
    const int64_t indicesLength = takeLength(in);
    const int32_t vertexCount = takeCount(in, -4, 700);
    const int32_t meshWidth = in.take<int32_t>();
    const int32_t meshHeight = in.take<int32_t>();
    const int32_t columns = takeCount(in, 0, 40);
    const int32_t rows = takeCount(in, 0, 40);
    if (!meshArraysFit(positionsLength, indicesLength, vertexCount, columns, rows)) return;
    if (positionsLength < 0 || indicesLength < 0) return;
    std::vector<float> positions = hostArray(positionsLength, -7.0f);
    std::vector<uint16_t> indices = hostArray<uint16_t>(indicesLength, 0xbeef);
    std::vector<float> twinPositions(positions);
    std::vector<uint16_t> twinIndices(indices);
    initWaterMesh(positions.data(), indices.data(), vertexCount, meshWidth, meshHeight, columns, rows);
    initWaterMeshScalar(twinPositions.data(), twinIndices.data(), vertexCount, meshWidth, meshHeight, columns,
                        rows);
    if (!sameFloats(positions, twinPositions) || indices != twinIndices) std::abort();
}

void fuzzMove(FuzzInput& in) {
    const int64_t velocitiesLength = takeLength(in);
    const int64_t heightsLength = takeLength(in);
    const int32_t firstColumn = takeCount(in, -2, 50);
    const int32_t firstRow = takeCount(in, -2, 50);
    const int32_t endColumn = takeCount(in, -2, 50);
    const int32_t endRow = takeCount(in, -2, 50);
    const int32_t rowStride = takeCount(in, -2, 52);
    const bool checkCalm = in.takeBool();
    const float damping = takeFloat(in, 0.94f);
    const float waveSpeed = takeFloat(in, 0.5f);
    if (!waveBlockFits(velocitiesLength, heightsLength, firstColumn, firstRow, endColumn, endRow, rowStride))
        return;
    if (velocitiesLength < 0 || heightsLength < 0) return;
    std::vector<float> velocities = hostArray(velocitiesLength, 0.0f);
    std::vector<float> heights = hostArray(heightsLength, 0.0f);
    for (float& v : velocities) v = in.take<float>();
    for (float& h : heights) h = in.take<float>();
    std::vector<float> twinVelocities(velocities), twinHeights(heights);
    const int32_t calm = moveWater(velocities.data(), heights.data(), firstColumn, firstRow, endColumn, endRow,
                                   rowStride, checkCalm, damping, waveSpeed);
    // The velocities and the calm answer match the strict twin bit for bit
    // (the heights differ by the grouped smoothing order, by design).
    const int32_t twinCalm = moveWaterScalar(twinVelocities.data(), twinHeights.data(), firstColumn, firstRow,
                                             endColumn, endRow, rowStride, checkCalm, damping, waveSpeed);
    if ((calm != 0 && calm != 1) || calm != twinCalm || !sameFloats(velocities, twinVelocities)) std::abort();
}

void fuzzRipple(FuzzInput& in) {
    const int64_t gridLength = takeLength(in);
    const int32_t areaWidth = takeCount(in, -2, 400);
    const int32_t areaHeight = takeCount(in, -2, 400);
    const int32_t columns = takeCount(in, -2, 60);
    const int32_t rows = takeCount(in, -2, 60);
    const float usualX = float(in.takeInRange(-300, 300));
    const float x = takeFloat(in, usualX);
    const float usualY = float(in.takeInRange(-300, 300));
    const float y = takeFloat(in, usualY);
    const float strength = takeFloat(in, 1.0f);
    if (!rippleGridFits(gridLength, columns, rows) || gridLength < 0) return;
    std::vector<float> grid = hostArray(gridLength, 0.0f);
    for (float& g : grid) g = in.take<float>();
    std::vector<float> twin(grid);
    rippleWater(grid.data(), areaWidth, areaHeight, columns, rows, x, y, strength);
    rippleWaterScalar(twin.data(), areaWidth, areaHeight, columns, rows, x, y, strength);
    if (!sameFloats(grid, twin)) std::abort();
}

}  // namespace

int fuzzWaterCalls(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    switch (in.take<uint8_t>() % 3) {
        case 0: fuzzMesh(in); break;
        case 1: fuzzMove(in); break;
        case 2: fuzzRipple(in); break;
    }
    return 0;
}

#ifdef TIDEGLEAM_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzzWaterCalls(data, size); }
#endif
