// Internal to the water: the one-cell formulas that the SIMD bodies' remainders
// and the scalar twins share, and the strict scalar twins themselves, which the
// tests and benchmarks set against the SIMD bodies behind water.h.
#pragma once

#include <cmath>
#include <cstdint>

// Wave step constants (single precision).
constexpr float calmLimit = 0.009f;
constexpr float heightLimit = 100.0f;
constexpr float strongSmoothingDamping = 0.94f;  // compared for exact equality
constexpr float strongSmoothing = 0.068f;
constexpr float normalSmoothing = 0.018f;

// Ripple constants: the cone radius in cells, and the first row and column
// that can receive an impulse (the last row and column never do).
constexpr float rippleRadius = 3.0f;
constexpr int32_t rippleLowMargin = 2;

// ---- Mesh

struct MeshSpacing {
    float dx;  // column spacing
    float dy;  // row spacing
    float halfWidth;
    float halfHeight;
};

// Requires both counts >= 2.
inline MeshSpacing meshSpacing(int32_t meshSizeWidth, int32_t meshSizeHeight, int32_t numDetailsWidth,
                               int32_t numDetailsHeight) {
    return MeshSpacing{static_cast<float>(meshSizeWidth) / static_cast<float>(numDetailsWidth - 1),
                       static_cast<float>(meshSizeHeight) / static_cast<float>(numDetailsHeight - 1),
                       static_cast<float>(meshSizeWidth) * 0.5f, static_cast<float>(meshSizeHeight) * 0.5f};
}

// Vertex v lies in column v / numDetailsHeight, row v % numDetailsHeight.
inline void writeVertex(float* positions, int32_t v, int32_t numDetailsHeight, MeshSpacing s) {
    int32_t column = v / numDetailsHeight;
    int32_t row = v % numDetailsHeight;
    float* p = positions + 3 * static_cast<int64_t>(v);
    p[0] = static_cast<float>(column) * s.dx - s.halfWidth;
    p[1] = s.halfHeight - static_cast<float>(row) * s.dy;
    p[2] = 0.0f;
}

// The two counter-clockwise triangles of grid square (a, b), 1 <= a < rows,
// 1 <= b < columns, in the vertex order's own layout (vertex b x rows + a is
// column b, row a): P, Q, R, P, R, S, each modulo 65536 (unsigned arithmetic
// wraps; only the low 16 bits are kept). With equal counts these are the
// values of the documented formula, which numbers points b x numDetailsWidth + a.
inline void writeSquareIndices(uint16_t* out, uint32_t a, uint32_t b, uint32_t rows) {
    uint32_t p = (b - 1) * rows + (a - 1);
    uint32_t q = (b - 1) * rows + a;
    uint32_t r = b * rows + a;
    uint32_t s = b * rows + (a - 1);
    out[0] = static_cast<uint16_t>(p);
    out[1] = static_cast<uint16_t>(q);
    out[2] = static_cast<uint16_t>(r);
    out[3] = static_cast<uint16_t>(p);
    out[4] = static_cast<uint16_t>(r);
    out[5] = static_cast<uint16_t>(s);
}

// ---- Waves

inline float smoothingFor(float damping) {
    return damping == strongSmoothingDamping ? strongSmoothing : normalSmoothing;
}

// g[i - stride] + g[i - 1] + g[i + 1] + g[i + stride] - 4 g[i], in this order.
inline float laplacian(const float* g, int64_t i, int64_t stride) {
    return g[i - stride] + g[i - 1] + g[i + 1] + g[i + stride] - 4.0f * g[i];
}

// Step 1 of one cell; returns the new velocity.
inline float stepVelocity(float* velocities, const float* heights, int64_t i, int64_t stride, float damping,
                          float waveSpeed) {
    float v = (velocities[i] + waveSpeed * laplacian(heights, i, stride)) * damping;
    velocities[i] = v;
    return v;
}

inline bool outsideCalm(float velocity) { return velocity > calmLimit || velocity < -calmLimit; }

// Step 2 of one cell. NaN passes through, as the comparisons are false.
inline void stepHeight(const float* velocities, float* heights, int64_t i) {
    float t = heights[i] + velocities[i];
    heights[i] = t > heightLimit ? heightLimit : (t < -heightLimit ? -heightLimit : t);
}

// Step 3 of one cell, in place.
inline void smoothHeight(float* heights, int64_t i, int64_t stride, float k) {
    heights[i] = heights[i] + k * laplacian(heights, i, stride);
}

// ---- Ripples

// The cells a touch can reach: rows [firstRow, endRow) x columns
// [firstColumn, endColumn), around the grid coordinates (cx, cy).
struct RippleBox {
    float cx;
    float cy;
    int32_t firstColumn;
    int32_t endColumn;
    int32_t firstRow;
    int32_t endRow;
};

// max(2, floor(c - 3)) to min(count - 1, floor(c + 4)), clamped in double
// (exact for every int32 and every float) before any conversion to int, so a
// huge or non-finite coordinate gives an empty range, never an undefined
// float-to-int conversion. Returns false for an empty range.
inline bool rippleRange(float c, int32_t count, int32_t& first, int32_t& end) {
    if (!std::isfinite(c)) return false;
    double lo = std::floor(static_cast<double>(c - rippleRadius));
    double hi = std::floor(static_cast<double>(c + (rippleRadius + 1.0f)));
    lo = lo > rippleLowMargin ? lo : rippleLowMargin;
    double highEnd = static_cast<double>(count) - 1.0;
    hi = hi < highEnd ? hi : highEnd;
    if (!(lo < hi)) return false;
    first = static_cast<int32_t>(lo);
    end = static_cast<int32_t>(hi);
    return true;
}

// False when no cell can change (empty box, non-finite coordinates).
inline bool rippleBox(int32_t areaWidth, int32_t areaHeight, int32_t columns, int32_t rows, float x, float y,
                      RippleBox& box) {
    box.cx = (x / static_cast<float>(areaWidth) + 0.5f) * static_cast<float>(columns);
    box.cy = (y / static_cast<float>(areaHeight) + 0.5f) * static_cast<float>(rows);
    return rippleRange(box.cx, columns, box.firstColumn, box.endColumn) &&
           rippleRange(box.cy, rows, box.firstRow, box.endRow);
}

// One cell: value + (3 - d) * strength when d < 3, else value unchanged.
// dy2 is (cy - row)^2.
inline float rippleCell(float value, float cx, int32_t column, float dy2, float strength) {
    float dx = cx - static_cast<float>(column);
    float weight = rippleRadius - std::sqrt(dx * dx + dy2);
    return weight > 0.0f ? value + weight * strength : value;
}

// ---- Strict scalar twins of the SIMD bodies (water.h), one cell at a time in
// the plain order; built without auto-vectorisation.

void writeVerticesScalar(float* positions, int32_t vertexCount, int32_t numDetailsHeight, MeshSpacing s);
void writeIndicesScalar(uint16_t* indices, int32_t numDetailsWidth, int32_t numDetailsHeight);
void initWaterMeshScalar(float* positions, uint16_t* indices, int32_t vertexCount, int32_t meshSizeWidth,
                         int32_t meshSizeHeight, int32_t numDetailsWidth, int32_t numDetailsHeight);

// The three steps as three passes over the block, the smoothing strictly in
// place cell by cell.
int32_t moveWaterScalar(float* velocities, float* heights, int32_t firstColumn, int32_t firstRow,
                        int32_t endColumn, int32_t endRow, int32_t rowStride, bool checkCalm, float damping,
                        float waveSpeed);

void rippleWaterScalar(float* grid, int32_t areaWidth, int32_t areaHeight, int32_t columns, int32_t rows,
                       float x, float y, float strength);

// moveWater's SIMD body in the baseline instruction set (SSE2 on x86-64, where
// moveWater itself runs the AVX encoding of the same sweep when the processor
// has it), for the tests that hold the two to the same bits.
int32_t moveWaterBaseline(float* velocities, float* heights, int32_t firstColumn, int32_t firstRow,
                          int32_t endColumn, int32_t endRow, int32_t rowStride, bool checkCalm, float damping,
                          float waveSpeed);

// The SIMD bodies of the mesh, for the tests that compare them one by one.
void writeVerticesSimd(float* positions, int32_t vertexCount, int32_t numDetailsHeight, MeshSpacing s);
void writeIndicesSimd(uint16_t* indices, int32_t numDetailsWidth, int32_t numDetailsHeight);
