// What the solver passes share: the split of a row between the four-cell body
// and single cells, index clamps and lane helpers. Internal to ink/.
#pragma once

#include <cstdint>
#include <cstring>

#include "common/cpu_features.h"
#include "common/simd4.h"
#include "ink/solver_passes.h"

// Row kernels are inlined into each entry point, so that they are compiled
// for the entry's instruction set.
#define SOLVER_INLINE inline __attribute__((always_inline))

// An entry point of a pass's VEX body, chosen at run time where the processor
// has AVX: the baseline's operations in the VEX encoding, whose three-operand
// forms and unaligned memory operands spare the register copies and loads of
// SSE2 (the same bits). The compiler's own vectorisation stays at four lanes
// (the build asks both compilers to prefer 128-bit vectors).
#if defined(__x86_64__)
#define SOLVER_VEX_BODY __attribute__((target("avx")))
#endif

namespace solver_pass {

using simd::f32x4;
using simd::i32x4;

template <typename GridA, typename GridB>
inline bool sameCells(const GridA& a, const GridB& b) {
    return a.width == b.width && a.height == b.height;
}

// Columns that the four-cell body covers in a row of n columns from first
// (up to, not including, end): a multiple of four, or none for the twin.
inline int32_t fourCellEnd(int32_t first, int32_t end, CellBody body) {
    if (body == CellBody::single || end - first < 4) return first;
    return first + (end - first) / 4 * 4;
}

inline int32_t clampIndex(int32_t k, int32_t n) { return k < 0 ? 0 : (k > n - 1 ? n - 1 : k); }

inline f32x4 clampUnit(f32x4 t) {
    return simd::min(simd::max(t, simd::splat(0.0f)), simd::splat(1.0f));
}

// Whether a four-cell body runs in its VEX encoding.
inline bool vexBody(CellBody body, Encoding encoding) {
#if defined(__x86_64__)
    return body == CellBody::fourCell && encoding == Encoding::best && cpuHasAvx();
#else
    (void)body;
    (void)encoding;
    return false;
#endif
}

// Columns i ... i + 3 as floats.
inline f32x4 cellColumns(int32_t i) { return simd::toFloat(simd::splat(i) + i32x4{0, 1, 2, 3}); }

// ------------------------------------------------------------------ export

inline f32x4 packedOffset(f32x4 c) {
    return simd::min(simd::max(c, simd::splat(-127.0f)), simd::splat(127.0f)) + 127.0f;
}

// Packs groups of four cells (x0 y0 x1 y1, x2 y2 x3 y3 each) into their
// sixteen bytes a group: per component the high byte then the low byte, as one
// 16-bit word each. Both bytes lie in 0 ... 254, so they narrow to 16-bit
// lanes before they combine. Two groups go through each stage together, so
// that the conversions of one overlap those of the other.
template <int groups>
SOLVER_INLINE void packGroups(const f32x4 (&cells)[2 * groups], uint8_t* bytes) {
    f32x4 v[2 * groups];
    i32x4 high[2 * groups], low[2 * groups];
    for (int k = 0; k < 2 * groups; ++k) v[k] = packedOffset(cells[k]);
    for (int k = 0; k < 2 * groups; ++k) high[k] = simd::truncToInt(v[k]);
    for (int k = 0; k < 2 * groups; ++k) low[k] = simd::truncToInt((v[k] - simd::toFloat(high[k])) * 255.0f);
    for (int g = 0; g < groups; ++g) {
        const simd::u16x8 h = simd::narrowSmallTo16(high[2 * g], high[2 * g + 1]);
        const simd::u16x8 l = simd::narrowSmallTo16(low[2 * g], low[2 * g + 1]);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        const simd::u16x8 packed = h | (l << 8);
#else
        const simd::u16x8 packed = (h << 8) | l;
#endif
        std::memcpy(bytes + g * 16, &packed, sizeof packed);
    }
}

SOLVER_INLINE void packFourCells(f32x4 first, f32x4 second, uint8_t* bytes) {
    const f32x4 cells[2] = {first, second};
    packGroups<1>(cells, bytes);
}

// v lies in 0 ... 254, so truncation is the floor; no reciprocal of 255 is
// involved, so the high byte is never one less than floor(v).
SOLVER_INLINE PackedComponent packComponent(float c) {
    const float clamped = c > -127.0f ? c : -127.0f;
    const float v = (clamped < 127.0f ? clamped : 127.0f) + 127.0f;
    const int32_t high = int32_t(v);
    return {uint8_t(high), uint8_t(int32_t((v - float(high)) * 255.0f))};
}

// One cell's four bytes, one component at a time.
SOLVER_INLINE void packCell(const float* cell, uint8_t* bytes) {
    const PackedComponent x = packComponent(cell[0]);
    const PackedComponent y = packComponent(cell[1]);
    bytes[0] = x.high;
    bytes[1] = x.low;
    bytes[2] = y.high;
    bytes[3] = y.low;
}

// The first columns cells of a row into their bytes: four-cell groups up to
// fourEnd, single cells after.
SOLVER_INLINE void packRow(const float* cells, uint8_t* bytes, int32_t columns, int32_t fourEnd) {
    int32_t i = 0;
    for (; i < fourEnd; i += 4) packFourCells(simd::load(cells + i * 2), simd::load(cells + i * 2 + 4), bytes + i * 4);
    for (; i < columns; ++i) packCell(cells + i * 2, bytes + i * 4);
}

}  // namespace solver_pass
