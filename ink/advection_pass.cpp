// The self-advection of the velocity. Every four-cell body performs the same float operations in the
// same order as its single-cell twin (the build disables contraction), so the
// two give bit-identical cells.
#include "ink/solver_passes.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>

#include "common/cpu_features.h"
#endif

#include "common/simd4.h"
#include "ink/solver_pass_common.h"

namespace {

using namespace solver_pass;

// The four-cell body is compiled twice on x86-64: in the SSE2 baseline and in
// the VEX encoding (three-operand forms, memory operands without alignment,
// roundps for the truncation), the latter chosen at run time. Every helper is
// inlined into each body's entry point so that it takes that entry's encoding.
enum class Encoding { baseline, avx };
#define ADVECT_INLINE inline __attribute__((always_inline))

struct AdvectionConstants {
    f32x4 timeStep, texelX, texelY, dissipation;
    f32x4 touchX, touchY, pixelX, shareX, shareY;
    f32x4 lastColumn, lastRow, sourceWidth, secondLastColumn;
    i32x4 rowCells;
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

// float(int(p)) for lanes in [0, 2^23).
ADVECT_INLINE f32x4 truncate(f32x4 p) { return simd::toFloat(simd::truncToInt(p)); }

// The body in two phases over a run of groups of four cells, so that the
// gathers of many cells are in flight at once instead of each waiting for
// its own long chain of address arithmetic: the trace-back phase stores the
// corner offsets and fractions, the gather phase reads them.
//
// The common run never reaches the last column or row of the source: each
// lane reads its two lower corners with one load at its offset and its two
// upper ones at the same offset a source row further. Only a run where some
// trace lands on the last column or row (the row's last group is always taken
// so) is traced again with the careful corners: the lower left corner clamped
// to the second last column (a lane at the last column takes the right cell
// for both), the upper row clamped to the last.
constexpr int32_t advectRunGroups = 32;

struct AdvectionRun {
    int32_t lower[advectRunGroups * 4];  // cells
    int32_t upper[advectRunGroups * 4];  // careful runs only
    f32x4 fx[advectRunGroups];
    f32x4 fy[advectRunGroups];
    i32x4 atLastColumn[advectRunGroups];  // careful runs only
};

// Trace-back of four cells (centres: their column centres i + 0.5) to the
// clamped bilinear position of sampleBilinear: its corner (x0, y0) and
// fractions. Float offsets are exact: the pass takes this body only for
// sources of fewer than 2^23 cells.
struct Trace {
    f32x4 x0, y0;
};

template <Encoding encoding>
ADVECT_INLINE Trace traceFour(const AdvectionConstants& k, const float* velocity, f32x4 centres,
                              f32x4 rowCentre, AdvectionRun& run, int32_t g) {
    const f32x4 a = simd::load(velocity), b = simd::load(velocity + 4);
    const f32x4 vx = simd::evenLanes(a, b), vy = simd::oddLanes(a, b);
    const f32x4 u = clampUnit((centres - k.timeStep * vx) * k.texelX);
    const f32x4 v = clampUnit((rowCentre - k.timeStep * vy) * k.texelY);
    const f32x4 px = k.lastColumn * u, py = k.lastRow * v;
    const f32x4 x0 = truncate(px), y0 = truncate(py);
    run.fx[g] = px - x0;
    run.fy[g] = py - y0;
    return {x0, y0};
}

// The common trace: returns the lanes' corners for the run's reach.
template <Encoding encoding>
ADVECT_INLINE Trace traceCommon(const AdvectionConstants& k, const float* velocity, f32x4 centres,
                                f32x4 rowCentre, AdvectionRun& run, int32_t g) {
    const Trace t = traceFour<encoding>(k, velocity, centres, rowCentre, run, g);
    simd::store(run.lower + g * 4, simd::truncToInt(t.y0 * k.sourceWidth + t.x0));
    return t;
}

template <Encoding encoding>
ADVECT_INLINE void traceCareful(const AdvectionConstants& k, const float* velocity, f32x4 centres,
                                f32x4 rowCentre, AdvectionRun& run, int32_t g) {
    const Trace t = traceFour<encoding>(k, velocity, centres, rowCentre, run, g);
    run.atLastColumn[g] = t.x0 > k.secondLastColumn;
    const f32x4 xs = simd::min(t.x0, k.secondLastColumn);
    const i32x4 lower = simd::truncToInt(t.y0 * k.sourceWidth + xs);
    simd::store(run.lower + g * 4, lower);
    simd::store(run.upper + g * 4, lower + ((t.y0 < k.lastRow) & k.rowCells));
}

// The two horizontal corners of one source row for four lanes, each lane's
// pair of cells read with one load from row + its offset.
template <bool lastColumn>
ADVECT_INLINE void cornerPairs(const float* row, const int32_t* offsets, i32x4 atLastColumn, f32x4& x0,
                               f32x4& y0, f32x4& x1, f32x4& y1) {
    x0 = simd::load(row + size_t(offsets[0]) * 2);
    y0 = simd::load(row + size_t(offsets[1]) * 2);
    x1 = simd::load(row + size_t(offsets[2]) * 2);
    y1 = simd::load(row + size_t(offsets[3]) * 2);
    simd::transpose(x0, y0, x1, y1);
    if (!lastColumn) return;
    x0 = simd::select(atLastColumn, x1, x0);
    y0 = simd::select(atLastColumn, y1, y0);
}

// The corner weights summed in sampleBilinear's order, the touch term (rows
// that the touch disc reaches), the dissipation. source and upperRow: the
// source and its second row (the careful gather reads both rows from source).
template <bool touch, bool careful>
ADVECT_INLINE void blendFour(const float* source, const float* upperRow, const AdvectionConstants& k,
                             const AdvectionRun& run, int32_t g, f32x4 columns, f32x4 rowCorner, float* out) {
    const f32x4 fx = run.fx[g], fy = run.fy[g];
    const f32x4 w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy);
    const f32x4 w01 = (1.0f - fx) * fy, w11 = fx * fy;
    f32x4 g00x, g00y, g10x, g10y, g01x, g01y, g11x, g11y;
    const i32x4 atLastColumn = careful ? run.atLastColumn[g] : simd::splat(0);
    cornerPairs<careful>(source, run.lower + g * 4, atLastColumn, g00x, g00y, g10x, g10y);
    cornerPairs<careful>(careful ? source : upperRow, (careful ? run.upper : run.lower) + g * 4, atLastColumn,
                         g01x, g01y, g11x, g11y);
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

// One run of groups whose first cells are first + 4 g.
template <bool touch, bool careful>
ADVECT_INLINE void blendRun(const float* source, const float* upperRow, const AdvectionConstants& k,
                            const AdvectionRun& run, int32_t groups, int32_t first, f32x4 rowCorner,
                            float* outRow) {
    f32x4 columns = cellColumns(first);
    for (int32_t g = 0; g < groups; ++g, columns += 4.0f)
        blendFour<touch, careful>(source, upperRow, k, run, g, columns, rowCorner, outRow + (first + g * 4) * 2);
}

template <bool touch, bool careful>
ADVECT_INLINE void blendRunOf(const float* source, const float* upperRow, const AdvectionConstants& k,
                              const AdvectionRun& run, int32_t groups, int32_t first, bool touchRow,
                              f32x4 rowCorner, float* outRow) {
    if (touch && touchRow)
        blendRun<true, careful>(source, upperRow, k, run, groups, first, rowCorner, outRow);
    else
        blendRun<false, careful>(source, upperRow, k, run, groups, first, rowCorner, outRow);
}

template <Encoding encoding>
ADVECT_INLINE void traceCarefulRun(const AdvectionConstants& k, const float* velocityRow, int32_t first,
                                   int32_t groups, f32x4 rowCentre, AdvectionRun& run) {
    f32x4 centres = cellColumns(first) + 0.5f;
    for (int32_t g = 0; g < groups; ++g, centres += 4.0f)
        traceCareful<encoding>(k, velocityRow + (first + g * 4) * 2, centres, rowCentre, run, g);
}

template <bool touch, Encoding encoding>
ADVECT_INLINE void advectRows(const AdvectVelocityProgram& p, CellBody body) {
    const VectorGrid& output = p.output;
    const VectorGrid& source = p.source;
    const int32_t width = output.width;
    // Column centres counted up by 4 stay exact below 2^22 columns.
    const bool wide = hasStorage(source) && source.width >= 2 && width < (1 << 22) &&
                      int64_t(source.width) * source.height < (int64_t(1) << 23);
    const int32_t fourEnd = fourCellEnd(0, width, wide ? body : CellBody::single);
    // The groups before the row's last one, which ends at the last column
    // (overlapping the one before it unless the width is a multiple of 4).
    const int32_t commonGroups = fourEnd > 0 ? (width - 1) / 4 : 0;
    const int32_t lastGroup = width - 4;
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
                               simd::splat(source.width)};
    const float* upperRow = wide ? source.data + size_t(source.width) * 2 : nullptr;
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
        const f32x4 corner = simd::splat(rowCorner);
        for (int32_t first = 0; first < commonGroups * 4; first += advectRunGroups * 4) {
            const int32_t groups = std::min(advectRunGroups, commonGroups - first / 4);
            f32x4 reachX = simd::splat(0.0f), reachY = reachX;
            f32x4 centres = cellColumns(first) + 0.5f;
            for (int32_t g = 0; g < groups; ++g, centres += 4.0f) {
                const Trace t =
                    traceCommon<encoding>(k, velocityRow + (first + g * 4) * 2, centres, rowCentre, run, g);
                reachX = simd::max(reachX, t.x0);
                reachY = simd::max(reachY, t.y0);
            }
            if (simd::anyLane((reachX > k.secondLastColumn) | (reachY >= k.lastRow))) {
                traceCarefulRun<encoding>(k, velocityRow, first, groups, rowCentre, run);
                blendRunOf<touch, true>(source.data, upperRow, k, run, groups, first, touchRow, corner, outRow);
            } else {
                blendRunOf<touch, false>(source.data, upperRow, k, run, groups, first, touchRow, corner, outRow);
            }
        }
        if (fourEnd > 0) {
            traceCarefulRun<encoding>(k, velocityRow, lastGroup, 1, rowCentre, run);
            blendRunOf<touch, true>(source.data, upperRow, k, run, 1, lastGroup, touchRow, corner, outRow);
        } else {
            for (int32_t i = 0; i < width; ++i) advectCell<touch>(p, velocityRow + i * 2, outRow + i * 2, i, j);
        }
    }
}

template <Encoding encoding>
ADVECT_INLINE void advectAll(const AdvectVelocityProgram& program, CellBody body) {
    if (!hasStorage(program.output) || !sameCells(program.velocity, program.output)) return;
    if (program.dragMode > 0)
        advectRows<true, encoding>(program, body);
    else
        advectRows<false, encoding>(program, body);
}

#if defined(__x86_64__)
__attribute__((target("avx"))) void advectVelocityAvx(const AdvectVelocityProgram& program, CellBody body) {
    advectAll<Encoding::avx>(program, body);
}
#endif

}  // namespace

void advectVelocityBaseline(const AdvectVelocityProgram& program, CellBody body) {
    advectAll<Encoding::baseline>(program, body);
}

void advectVelocity(const AdvectVelocityProgram& program, CellBody body) {
#if defined(__x86_64__)
    if (cpuHasAvx()) return advectVelocityAvx(program, body);
#endif
    advectVelocityBaseline(program, body);
}
