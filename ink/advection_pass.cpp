// The self-advection of the velocity. Every four-cell body performs the same float operations in the
// same order as its single-cell twin (the build disables contraction), so the
// two give bit-identical cells.
#include "ink/solver_passes.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>

#include "common/simd4.h"
#include "ink/solver_pass_common.h"

namespace {

using namespace solver_pass;

// ---------------------------------------------------------------- advection

struct AdvectionConstants {
    f32x4 timeStep, texelX, texelY, dissipation;
    f32x4 touchX, touchY, pixelX, shareX, shareY;
    f32x4 lastColumn, lastRow, sourceWidth, secondLastColumn;
    i32x4 lastRowIndex, rowFloats;
};

inline float touchShare(int32_t dragMode) { return float(dragMode) - 1.5f; }

inline bool nearTouch(const AdvectVelocityProgram& p, int32_t i, int32_t j) {
    const float ex = p.touchPoint.x - float(i) * p.cellToPixel.x;
    const float ey = p.touchPoint.y - float(j) * p.cellToPixel.y;
    return ex * ex + ey * ey < 625.0f;
}

template <bool touch>
inline void advectCell(const AdvectVelocityProgram& p, const float* velocity, float* out, int32_t i,
                       int32_t j) {
    const float u = (float(i) + 0.5f - p.timeStep * velocity[0]) * p.texelSize.x;
    const float v = (float(j) + 0.5f - p.timeStep * velocity[1]) * p.texelSize.y;
    Vec2 s = sampleBilinear(p.source, u, v);
    if (touch && nearTouch(p, i, j)) {
        const float share = touchShare(p.dragMode);
        s.x += share * p.touchDelta.x;
        s.y += share * p.touchDelta.y;
    }
    out[0] = p.dissipation * s.x;
    out[1] = p.dissipation * s.y;
}

// The two horizontal corners of one source row for four lanes. Each lane reads
// cells xs and xs + 1 with one load, xs = min(x0, w - 2): x1 = min(x0 + 1, w - 1)
// is always xs + 1, and where x0 = w - 1 the left corner is that cell too (a
// lane only there when the trace reaches the last column exactly).
template <bool lastColumn>
inline void cornerPairs(const float* source, const int32_t* offsets, i32x4 atLastColumn, f32x4& x0, f32x4& y0,
                        f32x4& x1, f32x4& y1) {
    x0 = simd::load(source + offsets[0]);
    y0 = simd::load(source + offsets[1]);
    x1 = simd::load(source + offsets[2]);
    y1 = simd::load(source + offsets[3]);
    simd::transpose(x0, y0, x1, y1);
    if (!lastColumn) return;
    x0 = simd::select(atLastColumn, x1, x0);
    y0 = simd::select(atLastColumn, y1, y0);
}

// The four-cell body in two phases over a run of cells, so that the gathers
// of many cells are in flight at once instead of each waiting for its own
// long chain of address arithmetic: the trace-back phase stores the corner
// offsets and fractions, the gather phase reads them.
constexpr int32_t advectRunGroups = 16;

struct AdvectionRun {
    int32_t lower[advectRunGroups * 4];
    int32_t upper[advectRunGroups * 4];
    f32x4 fx[advectRunGroups];
    f32x4 fy[advectRunGroups];
    i32x4 atLastColumn[advectRunGroups];
};

// Trace-back of four cells (centres: their column centres i + 0.5) and the clamped
// bilinear position of sampleBilinear; returns the lanes at the last column.
// Float offsets and indices are exact: the pass takes this body only for
// sources of fewer than 2^23 cells.
inline i32x4 traceFour(const AdvectionConstants& k, const float* velocity, f32x4 centres, f32x4 rowCentre,
                       AdvectionRun& run, int32_t g) {
    const f32x4 a = simd::load(velocity), b = simd::load(velocity + 4);
    const f32x4 vx = simd::evenLanes(a, b), vy = simd::oddLanes(a, b);
    const f32x4 u = clampUnit((centres - k.timeStep * vx) * k.texelX);
    const f32x4 v = clampUnit((rowCentre - k.timeStep * vy) * k.texelY);
    const f32x4 px = k.lastColumn * u, py = k.lastRow * v;
    const i32x4 y0 = simd::truncToInt(py);
    const f32x4 x0 = simd::toFloat(simd::truncToInt(px)), y0f = simd::toFloat(y0);
    run.fx[g] = px - x0;
    run.fy[g] = py - y0f;
    const i32x4 atLastColumn = x0 > k.secondLastColumn;
    run.atLastColumn[g] = atLastColumn;
    const f32x4 xs = simd::min(x0, k.secondLastColumn);
    const i32x4 lower = simd::truncToInt((y0f * k.sourceWidth + xs) * 2.0f);
    simd::store(run.lower + g * 4, lower);
    simd::store(run.upper + g * 4, lower + ((y0 < k.lastRowIndex) & k.rowFloats));
    return atLastColumn;
}

// The corner weights summed in sampleBilinear's order, the touch term (rows
// that the touch disc reaches), the dissipation.
template <bool touch, bool lastColumn>
inline void blendFour(const float* source, const AdvectionConstants& k, const AdvectionRun& run, int32_t g,
                      f32x4 columns, f32x4 rowCorner, float* out) {
    const f32x4 fx = run.fx[g], fy = run.fy[g];
    const f32x4 w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy);
    const f32x4 w01 = (1.0f - fx) * fy, w11 = fx * fy;
    f32x4 g00x, g00y, g10x, g10y, g01x, g01y, g11x, g11y;
    cornerPairs<lastColumn>(source, run.lower + g * 4, run.atLastColumn[g], g00x, g00y, g10x, g10y);
    cornerPairs<lastColumn>(source, run.upper + g * 4, run.atLastColumn[g], g01x, g01y, g11x, g11y);
    f32x4 sx = w00 * g00x + w10 * g10x + w01 * g01x + w11 * g11x;
    f32x4 sy = w00 * g00y + w10 * g10y + w01 * g01y + w11 * g11y;
    if (touch) {
        const f32x4 ex = k.touchX - columns * k.pixelX;
        const f32x4 ey = k.touchY - rowCorner;
        const i32x4 near = ex * ex + ey * ey < 625.0f;
        sx = simd::select(near, sx + k.shareX, sx);
        sy = simd::select(near, sy + k.shareY, sy);
    }
    sx = k.dissipation * sx;
    sy = k.dissipation * sy;
    simd::store(out, simd::interleaveLow(sx, sy));
    simd::store(out + 4, simd::interleaveHigh(sx, sy));
}

template <bool touch, bool lastColumn>
void blendRun(const float* source, const AdvectionConstants& k, const AdvectionRun& run, int32_t groups,
              f32x4 columns, f32x4 rowCorner, float* out) {
    for (int32_t g = 0; g < groups; ++g, columns += 4.0f)
        blendFour<touch, lastColumn>(source, k, run, g, columns, rowCorner, out + g * 8);
}

template <bool touch>
void advectRows(const AdvectVelocityProgram& p, CellBody body) {
    const VectorGrid& output = p.output;
    const VectorGrid& source = p.source;
    const int32_t width = output.width;
    // Column centres counted up by 4 stay exact below 2^22 columns.
    const bool wide = hasStorage(source) && source.width >= 2 && width < (1 << 22) &&
                      int64_t(source.width) * source.height < (int64_t(1) << 23);
    const int32_t fourEnd = fourCellEnd(0, width, wide ? body : CellBody::single);
    const float share = touchShare(p.dragMode);
    const AdvectionConstants k{simd::splat(p.timeStep),
                               simd::splat(p.texelSize.x),
                               simd::splat(p.texelSize.y),
                               simd::splat(p.dissipation),
                               simd::splat(p.touchPoint.x),
                               simd::splat(p.touchPoint.y),
                               simd::splat(p.cellToPixel.x),
                               simd::splat(share * p.touchDelta.x),
                               simd::splat(share * p.touchDelta.y),
                               simd::splat(float(source.width - 1)),
                               simd::splat(float(source.height - 1)),
                               simd::splat(float(source.width)),
                               simd::splat(float(source.width - 2)),
                               simd::splat(source.height - 1),
                               simd::splat(source.width * 2)};
    AdvectionRun run;
    for (int32_t j = 0; j < output.height; ++j) {
        const float* velocityRow = p.velocity.data + size_t(j) * width * 2;
        float* outRow = output.data + size_t(j) * width * 2;
        const f32x4 rowCentre = simd::splat(float(j) + 0.5f);
        const float rowCorner = float(j) * p.cellToPixel.y;
        // ex * ex + ey * ey is at least ey * ey (or NaN): rows with
        // !(ey * ey < 625) have no cell near the touch.
        const float ey = p.touchPoint.y - rowCorner;
        const bool touchRow = touch && ey * ey < 625.0f;
        for (int32_t first = 0; first < fourEnd; first += advectRunGroups * 4) {
            const int32_t groups = std::min(advectRunGroups, (fourEnd - first) / 4);
            const f32x4 firstColumns = cellColumns(first);
            i32x4 atLastColumn = simd::splat(0);
            f32x4 centres = firstColumns + 0.5f;
            for (int32_t g = 0; g < groups; ++g, centres += 4.0f)
                atLastColumn |= traceFour(k, velocityRow + (first + g * 4) * 2, centres, rowCentre, run, g);
            float* out = outRow + first * 2;
            const f32x4 corner = simd::splat(rowCorner);
            const bool lastColumn = simd::anyLane(atLastColumn);
            if (touchRow && lastColumn)
                blendRun<true, true>(source.data, k, run, groups, firstColumns, corner, out);
            else if (touchRow)
                blendRun<true, false>(source.data, k, run, groups, firstColumns, corner, out);
            else if (lastColumn)
                blendRun<false, true>(source.data, k, run, groups, firstColumns, corner, out);
            else
                blendRun<false, false>(source.data, k, run, groups, firstColumns, corner, out);
        }
        for (int32_t i = fourEnd; i < width; ++i) advectCell<touch>(p, velocityRow + i * 2, outRow + i * 2, i, j);
    }
}

}  // namespace

void advectVelocity(const AdvectVelocityProgram& program, CellBody body) {
    if (!hasStorage(program.output) || !sameCells(program.velocity, program.output)) return;
    if (program.dragMode > 0)
        advectRows<true>(program, body);
    else
        advectRows<false>(program, body);
}
