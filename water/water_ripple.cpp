// Ripple impulses: a cone of radius 3 cells added four cells at a time. Cells
// outside the radius are written back unchanged (a masked select), so they
// stay bit-identical; the distance is the exact square root, so the touched
// cell gains exactly 3 x strength and every cell matches the scalar formula.
#include "common/simd4.h"
#include "water/water.h"
#include "water/water_kernels.h"

using simd::f32x4;
using simd::i32x4;

void rippleWater(float* grid, int32_t areaWidth, int32_t areaHeight, int32_t columns, int32_t rows, float x,
                 float y, float strength) {
    RippleBox box;
    if (!rippleBox(areaWidth, areaHeight, columns, rows, x, y, box)) return;
    const int32_t bodyEnd = box.firstColumn + ((box.endColumn - box.firstColumn) & ~3);
    const f32x4 cx = simd::splat(box.cx), s = simd::splat(strength);
    const f32x4 radius = simd::splat(rippleRadius), zero = simd::splat(0.0f);
    const i32x4 lanes{0, 1, 2, 3};
    for (int32_t r = box.firstRow; r < box.endRow; ++r) {
        float* row = grid + static_cast<int64_t>(r) * columns;
        const float dy = box.cy - static_cast<float>(r);
        const float dy2 = dy * dy;
        for (int32_t c = box.firstColumn; c < bodyEnd; c += 4) {
            f32x4 dx = cx - simd::toFloat(simd::splat(c) + lanes);
            f32x4 weight = radius - simd::sqrt(dx * dx + simd::splat(dy2));
            f32x4 value = simd::load(row + c);
            simd::store(row + c, simd::select(weight > zero, value + weight * s, value));
        }
        for (int32_t c = bodyEnd; c < box.endColumn; ++c)
            row[c] = rippleCell(row[c], box.cx, c, dy2, strength);
    }
}
