// What the solver passes share: the split of a row between the four-cell body
// and single cells, index clamps and lane helpers. Internal to ink/.
#pragma once

#include <cstdint>

#include "common/simd4.h"
#include "ink/solver_passes.h"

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

// Columns i ... i + 3 as floats.
inline f32x4 cellColumns(int32_t i) { return simd::toFloat(simd::splat(i) + i32x4{0, 1, 2, 3}); }

}  // namespace solver_pass
