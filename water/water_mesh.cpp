// The flat water mesh: vertex positions column by column and the triangle
// index list, four vertices and four grid squares at a time.
#include "common/simd4.h"
#include "water/water.h"
#include "water/water_kernels.h"

using simd::f32x4;
using simd::i32x4;
using simd::u16x8;

namespace {

// Column 0, four vertices at a time: x = 0 x dx - W/2, y = H/2 - r x dy.
void writeFirstColumn(float* positions, int32_t count, int32_t numDetailsHeight, MeshSpacing s) {
    const f32x4 x = simd::splat(static_cast<float>(0) * s.dx - s.halfWidth);
    const f32x4 dy = simd::splat(s.dy), halfHeight = simd::splat(s.halfHeight), zero = simd::splat(0.0f);
    const i32x4 lanes{0, 1, 2, 3};
    int32_t r = 0;
    for (; r + 4 <= count; r += 4) {
        f32x4 y = halfHeight - simd::toFloat(simd::splat(r) + lanes) * dy;
        simd::storeInterleaved3(positions + 3 * static_cast<int64_t>(r), x, y, zero);
    }
    for (; r < count; ++r) writeVertex(positions, r, numDetailsHeight, s);
}

// Column c >= 1 is column 0 with another x: copy column 0's records four
// vertices (three vectors) at a time, putting in x by lane masks.
void writeFromFirstColumn(float* positions, int32_t column, int32_t count, int32_t numDetailsHeight,
                          MeshSpacing s) {
    const int64_t first = static_cast<int64_t>(column) * numDetailsHeight;
    const i32x4 x = reinterpret_cast<i32x4>(simd::splat(static_cast<float>(column) * s.dx - s.halfWidth));
    // The lanes of the three vectors of four (x, y, z) records that hold x,
    // and x's bits in those lanes (zero elsewhere); y and z are copied.
    const i32x4 xLanes0{-1, 0, 0, -1}, xLanes1{0, 0, -1, 0}, xLanes2{0, -1, 0, 0};
    const i32x4 x0 = x & xLanes0, x1 = x & xLanes1, x2 = x & xLanes2;
    const float* from = positions;
    float* to = positions + 3 * first;
    auto put = [](float* at, const float* source, i32x4 xLanes, i32x4 xBits) {
        i32x4 copied = reinterpret_cast<i32x4>(simd::load(source)) & ~xLanes;
        simd::store(at, reinterpret_cast<f32x4>(copied | xBits));
    };
    int32_t r = 0;
    for (; r + 4 <= count; r += 4) {
        const int64_t at = 3 * static_cast<int64_t>(r);
        put(to + at, from + at, xLanes0, x0);
        put(to + at + 4, from + at + 4, xLanes1, x1);
        put(to + at + 8, from + at + 8, xLanes2, x2);
    }
    for (; r < count; ++r) writeVertex(positions, static_cast<int32_t>(first + r), numDetailsHeight, s);
}

}  // namespace

// Vertex v lies in column v / numDetailsHeight, row v % numDetailsHeight:
// column by column, every column is column 0 with its own x, so the exact
// quotient and remainder come from the loop structure, with no division.
void writeVerticesSimd(float* positions, int32_t vertexCount, int32_t numDetailsHeight, MeshSpacing s) {
    if (vertexCount <= 0) return;
    const int32_t height = numDetailsHeight;
    writeFirstColumn(positions, vertexCount < height ? vertexCount : height, height, s);
    const int32_t columns = (vertexCount - 1) / height + 1;
    for (int32_t c = 1; c < columns; ++c) {
        const int64_t left = vertexCount - static_cast<int64_t>(c) * height;
        writeFromFirstColumn(positions, c, left < height ? static_cast<int32_t>(left) : height, height, s);
    }
}

// Two adjacent squares (b, b + 1) of one row step a share R = b x rows + a:
// their twelve entries are R minus a fixed pattern of offsets, in 16-bit lanes
// (wrapping modulo 65536). Two such pairs, b to b + 3, fill three whole vectors.
void writeIndicesSimd(uint16_t* indices, int32_t numDetailsWidth, int32_t numDetailsHeight) {
    const uint32_t rows = static_cast<uint32_t>(numDetailsHeight);
    const uint16_t h = static_cast<uint16_t>(rows);
    auto u16 = [](uint32_t v) { return static_cast<uint16_t>(v); };
    // Square b: R-(h+1), R-h, R, R-(h+1), R, R-1; square b+1 (R + h): R-1, R, R+h,
    // R-1, R+h, R+h-1; squares b+2 and b+3 the same pair 2h further on.
    const u16x8 offsets0{u16(h + 1), h, 0, u16(h + 1), 0, 1, 1, 0};
    const u16x8 offsets1{u16(-h), 1, u16(-h), u16(1 - h), u16(1 - h), u16(-h), u16(-2 * h), u16(1 - h)};
    const u16x8 offsets2{u16(-2 * h), u16(1 - 2 * h), u16(1 - 2 * h), u16(-2 * h),
                         u16(-3 * h), u16(1 - 2 * h), u16(-3 * h),    u16(1 - 3 * h)};
    const uint32_t squares = static_cast<uint32_t>(numDetailsWidth - 1);
    uint16_t* out = indices;
    for (uint32_t a = 1; a < rows; ++a) {
        uint32_t b = 1;
        for (; b + 3 <= squares; b += 4) {
            u16x8 r = simd::splat(u16(b * rows + a));
            simd::store(out, r - offsets0);
            simd::store(out + 8, r - offsets1);
            simd::store(out + 16, r - offsets2);
            out += 24;
        }
        for (; b <= squares; ++b) {
            writeSquareIndices(out, a, b, rows);
            out += 6;
        }
    }
}

void initWaterMesh(float* positions, uint16_t* indices, int32_t vertexCount, int32_t meshSizeWidth,
                   int32_t meshSizeHeight, int32_t numDetailsWidth, int32_t numDetailsHeight) {
    MeshSpacing s = meshSpacing(meshSizeWidth, meshSizeHeight, numDetailsWidth, numDetailsHeight);
    writeVerticesSimd(positions, vertexCount, numDetailsHeight, s);
    writeIndicesSimd(indices, numDetailsWidth, numDetailsHeight);
}
