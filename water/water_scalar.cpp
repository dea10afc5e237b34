// The strict scalar twins of the water kernels: plain formulas, one cell at a
// time, in the order the steps are defined. This file is built without
// auto-vectorisation so that tests and benchmarks set the SIMD bodies against
// genuinely scalar code.
#include "water/water_kernels.h"

// A vertexCount of zero or less writes nothing, and the count may end partway down a column.
// numDetailsHeight must not be zero, as writeVertex divides by it.
void writeVerticesScalar(float* positions, int32_t vertexCount, int32_t numDetailsHeight, MeshSpacing s) {
    for (int32_t v = 0; v < vertexCount; ++v) writeVertex(positions, v, numDetailsHeight, s);
}

// Row step a is the outer loop, so squares follow each other across the columns. On a 3 x 3 grid
// the first square (a = b = 1) gives 0, 1, 4, 0, 4, 3.
void writeIndicesScalar(uint16_t* indices, int32_t numDetailsWidth, int32_t numDetailsHeight) {
    uint16_t* out = indices;
    for (int32_t a = 1; a < numDetailsHeight; ++a) {
        for (int32_t b = 1; b < numDetailsWidth; ++b) {
            writeSquareIndices(out, static_cast<uint32_t>(a), static_cast<uint32_t>(b),
                               static_cast<uint32_t>(numDetailsHeight));
            out += 6;
        }
    }
}

void initWaterMeshScalar(float* positions, uint16_t* indices, int32_t vertexCount, int32_t meshSizeWidth,
                         int32_t meshSizeHeight, int32_t numDetailsWidth, int32_t numDetailsHeight) {
    MeshSpacing s = meshSpacing(meshSizeWidth, meshSizeHeight, numDetailsWidth, numDetailsHeight);
    writeVerticesScalar(positions, vertexCount, numDetailsHeight, s);
    writeIndicesScalar(indices, numDetailsWidth, numDetailsHeight);
}

int32_t moveWaterScalar(float* velocities, float* heights, int32_t firstColumn, int32_t firstRow,
                        int32_t endColumn, int32_t endRow, int32_t rowStride, bool checkCalm, float damping,
                        float waveSpeed) {
    // An empty block counts as calm.
    if (firstRow >= endRow || firstColumn >= endColumn) return 1;
    const int64_t stride = rowStride;
    bool calm = true;
    // This pass writes velocities only, so each cell sees the old heights of all its neighbours.
    // Merging it with the height pass cell by cell would feed in new ones.
    for (int64_t r = firstRow; r < endRow; ++r) {
        for (int64_t c = firstColumn; c < endColumn; ++c) {
            float v = stepVelocity(velocities, heights, r * stride + c, stride, damping, waveSpeed);
            if (checkCalm && calm && outsideCalm(v)) calm = false;
        }
    }
    for (int64_t r = firstRow; r < endRow; ++r)
        for (int64_t c = firstColumn; c < endColumn; ++c) stepHeight(velocities, heights, r * stride + c);
    const float k = smoothingFor(damping);
    // Row-major order decides the result: the cells above and to the left are already smoothed,
    // those to the right and below still hold step-2 heights.
    for (int64_t r = firstRow; r < endRow; ++r)
        for (int64_t c = firstColumn; c < endColumn; ++c) smoothHeight(heights, r * stride + c, stride, k);
    return calm ? 1 : 0;
}

void rippleWaterScalar(float* grid, int32_t areaWidth, int32_t areaHeight, int32_t columns, int32_t rows,
                       float x, float y, float strength) {
    RippleBox box;
    // On false the grid stays untouched and some box fields may be unset.
    if (!rippleBox(areaWidth, areaHeight, columns, rows, x, y, box)) return;
    for (int32_t r = box.firstRow; r < box.endRow; ++r) {
        float* row = grid + static_cast<int64_t>(r) * columns;
        const float dy = box.cy - static_cast<float>(r);
        // With cx = 10 and 20 columns this visits columns 7 to 13. On a row where dy is 0, column
        // 12 gains 1 x strength and column 7, at distance 3, keeps its value.
        for (int32_t c = box.firstColumn; c < box.endColumn; ++c)
            row[c] = rippleCell(row[c], box.cx, c, dy * dy, strength);
    }
}
