#include "ink/grids.h"

#include <cstddef>

namespace {

// NaN goes to 0, so an undefined trace still reads a cell of the grid.
inline float clampUnit(float t) {
    const float low = t > 0.0f ? t : 0.0f;
    return low < 1.0f ? low : 1.0f;
}

// Index of the nearest cell along one axis of size n: trunc((n - 1) t + 0.5),
// the product in float, the rounding addition and the truncation in double.
inline int32_t nearestIndex(int32_t n, float t) {
    const float scaled = float(n - 1) * clampUnit(t);
    return int32_t(double(scaled) + 0.5);
}

// Corners and weight of one axis of a bilinear lookup.
struct Span {
    int32_t i0, i1;
    float f;
};
inline Span bilinearSpan(int32_t n, float t) {
    const float position = float(n - 1) * clampUnit(t);
    const int32_t i0 = int32_t(position);
    const int32_t last = n - 1;
    return {i0, i0 + 1 < last ? i0 + 1 : last, position - float(i0)};
}

}  // namespace

// A grid without storage reads as 0: there is no cell to clamp to.
float sampleNearest(ScalarGrid grid, float u, float v) {
    if (!hasStorage(grid)) return 0.0f;
    const int32_t i = nearestIndex(grid.width, u);
    const int32_t j = nearestIndex(grid.height, v);
    return grid.data[size_t(j) * grid.width + i];
}

Vec2 sampleNearest(VectorGrid grid, float u, float v) {
    if (!hasStorage(grid)) return {0.0f, 0.0f};
    const int32_t i = nearestIndex(grid.width, u);
    const int32_t j = nearestIndex(grid.height, v);
    const float* cell = grid.data + (size_t(j) * grid.width + i) * 2;
    return {cell[0], cell[1]};
}

// The one-float variant blends the two row interpolations.
float sampleBilinear(ScalarGrid grid, float u, float v) {
    if (!hasStorage(grid)) return 0.0f;
    const Span x = bilinearSpan(grid.width, u);
    const Span y = bilinearSpan(grid.height, v);
    const float* row0 = grid.data + size_t(y.i0) * grid.width;
    const float* row1 = grid.data + size_t(y.i1) * grid.width;
    const float bottom = (1.0f - x.f) * row0[x.i0] + x.f * row0[x.i1];
    const float top = (1.0f - x.f) * row1[x.i0] + x.f * row1[x.i1];
    return (1.0f - y.f) * bottom + y.f * top;
}

// Four corner weights, summed in corner order (x0 y0, x1 y0, x0 y1, x1 y1);
// the advection's four-cell body repeats exactly these operations.
Vec2 sampleBilinear(VectorGrid grid, float u, float v) {
    if (!hasStorage(grid)) return {0.0f, 0.0f};
    const Span x = bilinearSpan(grid.width, u);
    const Span y = bilinearSpan(grid.height, v);
    const float w00 = (1.0f - x.f) * (1.0f - y.f);
    const float w10 = x.f * (1.0f - y.f);
    const float w01 = (1.0f - x.f) * y.f;
    const float w11 = x.f * y.f;
    const float* g00 = grid.data + (size_t(y.i0) * grid.width + x.i0) * 2;
    const float* g10 = grid.data + (size_t(y.i0) * grid.width + x.i1) * 2;
    const float* g01 = grid.data + (size_t(y.i1) * grid.width + x.i0) * 2;
    const float* g11 = grid.data + (size_t(y.i1) * grid.width + x.i1) * 2;
    return {w00 * g00[0] + w10 * g10[0] + w01 * g01[0] + w11 * g11[0],
            w00 * g00[1] + w10 * g10[1] + w01 * g01[1] + w11 * g11[1]};
}
