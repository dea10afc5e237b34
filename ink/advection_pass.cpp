// The self-advection of the velocity. Every four-cell body performs the same
// float operations in the same order as its single-cell twin (the build
// disables contraction), so the two give bit-identical cells; on x86-64 the
// body is also compiled in the VEX encoding, chosen at run time, with the same
// operations.
#include "ink/solver_passes.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>

#include "common/simd4.h"
#include "ink/solver_pass_common.h"

namespace {

using namespace solver_pass;

// Pairs: x then y constants for two cells.
struct AdvectionConstants {
    f32x4 timeStep, texel, dissipation;
    f32x4 touchX, pixelX, share;
    f32x4 lastCell, lastRow, sourceWidth, secondLastColumn;
    f32x4 twoColumns, fourColumns;
    i32x4 rowCells;
    simd::i16x8 cellStep, reachLimit;  // (1, width), (width - 2, height - 2) pairs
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
SOLVER_INLINE f32x4 truncate(f32x4 p) { return simd::toFloat(simd::truncToInt(p)); }

// The body in two phases over a run of groups of four cells, so that the
// gathers of many cells are in flight at once instead of each waiting for
// its own long chain of address arithmetic: the trace-back phase stores the
// corner offsets and fractions, the gather phase reads them.
//
// The common run never reaches the last column or row of the source: each
// lane reads its two lower corners with one load at its offset and its two
// upper ones at the same offset a source row further. Only a run where some
// trace lands on the last column or row (and a row's last cells, always) is
// traced again with the careful corners: the lower left corner clamped to the
// second last column (a lane at the last column takes the right cell for
// both), the upper row clamped to the last.
//
// Cells stay in their interleaved (x, y) layout throughout: a vector holds
// two cells, the x and y of the trace side by side, a corner's x and y
// for two lanes, or two output cells, so that neither the velocities nor the
// corners nor the results are transposed.
constexpr int32_t advectRunGroups = 64;

struct AdvectionRun {
    int32_t lower[advectRunGroups * 4];  // cells
    int32_t upper[advectRunGroups * 4];  // careful runs only
    f32x4 fractions[advectRunGroups * 2];  // fx fy of two cells
    i32x4 atLastColumn[advectRunGroups * 2];  // careful runs only, per pair of floats
};

// Pairs of four cells: (x y x y) of cells 0, 1 and of cells 2, 3.
struct Corners {
    f32x4 low, high;
};

// Trace-back of two cells (centres: their column and row centres i + 0.5,
// j + 0.5, i + 1.5, j + 0.5) to the clamped bilinear positions of
// sampleBilinear.
SOLVER_INLINE f32x4 tracePair(const AdvectionConstants& k, const float* velocity, f32x4 centres) {
    return k.lastCell * clampUnit((centres - k.timeStep * simd::load(velocity)) * k.texel);
}

// The positions of cells 0, 1 and of cells 2, 3.
SOLVER_INLINE Corners tracePositions(const AdvectionConstants& k, const float* velocity, f32x4 centres) {
    return {tracePair(k, velocity, centres), tracePair(k, velocity + 4, centres + k.twoColumns)};
}

// Stores the four cells' fractions, returns their corners (x0, y0).
SOLVER_INLINE Corners traceFour(const AdvectionConstants& k, const float* velocity, f32x4 centres,
                                AdvectionRun& run, int32_t g) {
    const Corners p = tracePositions(k, velocity, centres);
    const Corners c{truncate(p.low), truncate(p.high)};
    run.fractions[g * 2] = p.low - c.low;
    run.fractions[g * 2 + 1] = p.high - c.high;
    return c;
}

// Float offsets are exact: the pass takes this body only for sources of
// fewer than 2^23 cells.
SOLVER_INLINE f32x4 cellOffsets(const AdvectionConstants& k, f32x4 x0, const Corners& c) {
    return simd::oddLanes(c.low, c.high) * k.sourceWidth + x0;
}

// (i + 0.5, j + 0.5, i + 1.5, j + 0.5): the trace's centres of cells i, i + 1.
inline f32x4 pairCentres(int32_t i, f32x4 rowCentre) {
    return __builtin_shufflevector(cellColumns(i) + 0.5f, rowCentre, 0, 4, 1, 4);
}

// The common trace of group g: the corners go to 16-bit lanes (x0 y0 x1 y1
// ...) with one pack, their reach is one max, their offsets y0 * width + x0
// one multiply-add.
SOLVER_INLINE void traceCommonGroup(const AdvectionConstants& k, const float* velocity, f32x4 centres,
                                    AdvectionRun& run, int32_t g, simd::i16x8& reach) {
    const Corners p = tracePositions(k, velocity, centres);
    const i32x4 low = simd::truncToInt(p.low), high = simd::truncToInt(p.high);
    run.fractions[g * 2] = p.low - simd::toFloat(low);
    run.fractions[g * 2 + 1] = p.high - simd::toFloat(high);
    const simd::i16x8 corners = reinterpret_cast<simd::i16x8>(simd::narrowSmallTo16(low, high));
    reach = simd::max(reach, corners);
    simd::store(run.lower + g * 4, simd::multiplyAddPairs(corners, k.cellStep));
}

// Whether some lane of a run reached the last column or row.
SOLVER_INLINE bool reachesLastCells(const AdvectionConstants& k, simd::i16x8 reach) {
    return simd::anyLane(reinterpret_cast<i32x4>(reach > k.reachLimit));
}

// The common trace of a run; returns whether it needs the careful corners.
SOLVER_INLINE bool traceCommonRun(const AdvectionConstants& k, const float* velocityRow, int32_t first,
                                  int32_t groups, f32x4 rowCentre, AdvectionRun& run) {
    f32x4 centres = pairCentres(first, rowCentre);
    simd::i16x8 reach{};
    for (int32_t g = 0; g < groups; ++g, centres += k.fourColumns)
        traceCommonGroup(k, velocityRow + (first + g * 4) * 2, centres, run, g, reach);
    return reachesLastCells(k, reach);
}

// Lane masks of four cells as masks of their (x, y) pairs: cells 0, 1 and 2, 3.
SOLVER_INLINE i32x4 lowLanePairs(i32x4 m) { return __builtin_shufflevector(m, m, 0, 0, 1, 1); }
SOLVER_INLINE i32x4 highLanePairs(i32x4 m) { return __builtin_shufflevector(m, m, 2, 2, 3, 3); }

// The careful corners of group g from its corners c.
SOLVER_INLINE void storeCarefulCorners(const AdvectionConstants& k, const Corners& c, AdvectionRun& run,
                                       int32_t g) {
    const f32x4 x0 = simd::evenLanes(c.low, c.high), y0 = simd::oddLanes(c.low, c.high);
    const i32x4 atLastColumn = x0 > k.secondLastColumn;
    run.atLastColumn[g * 2] = lowLanePairs(atLastColumn);
    run.atLastColumn[g * 2 + 1] = highLanePairs(atLastColumn);
    const i32x4 lower = simd::truncToInt(cellOffsets(k, simd::min(x0, k.secondLastColumn), c));
    simd::store(run.lower + g * 4, lower);
    simd::store(run.upper + g * 4, lower + ((y0 < k.lastRow) & k.rowCells));
}

SOLVER_INLINE void traceCareful(const AdvectionConstants& k, const float* velocity, f32x4 centres,
                                AdvectionRun& run, int32_t g) {
    storeCarefulCorners(k, traceFour(k, velocity, centres, run, g), run, g);
}

// The two horizontal corners of one source row for two lanes, each lane's
// pair of cells read with one load at row + its offset: corner 0 and corner 1
// as (x y) of lane a, then of lane b.
SOLVER_INLINE void cornerPairs(const float* row, int32_t a, int32_t b, f32x4& corner0, f32x4& corner1) {
    const f32x4 pa = simd::load(row + size_t(a) * 2), pb = simd::load(row + size_t(b) * 2);
    corner0 = __builtin_shufflevector(pa, pb, 0, 1, 4, 5);
    corner1 = __builtin_shufflevector(pa, pb, 2, 3, 6, 7);
}

// Two cells: the corner weights summed in sampleBilinear's order, the touch
// term, the dissipation. source and upperRow: the source and its second row
// (the careful gather reads both rows from source).
template <bool touch, bool careful>
SOLVER_INLINE void blendTwo(const float* source, const float* upperRow, const AdvectionConstants& k,
                            const AdvectionRun& run, int32_t pair, int32_t lane, i32x4 near, float* out) {
    const f32x4 f = run.fractions[pair];
    const f32x4 fx = __builtin_shufflevector(f, f, 0, 0, 2, 2), fy = __builtin_shufflevector(f, f, 1, 1, 3, 3);
    const f32x4 w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy);
    const f32x4 w01 = (1.0f - fx) * fy, w11 = fx * fy;
    const int32_t* lower = run.lower + lane;
    f32x4 g00, g10, g01, g11;
    cornerPairs(source, lower[0], lower[1], g00, g10);
    if (careful) {
        cornerPairs(source, run.upper[lane], run.upper[lane + 1], g01, g11);
        g00 = simd::select(run.atLastColumn[pair], g10, g00);
        g01 = simd::select(run.atLastColumn[pair], g11, g01);
    } else {
        cornerPairs(upperRow, lower[0], lower[1], g01, g11);
    }
    f32x4 s = w00 * g00 + w10 * g10 + w01 * g01 + w11 * g11;
    if (touch) s = simd::select(near, s + k.share, s);
    simd::store(out, k.dissipation * s);
}

// The lanes of four cells near the touch, as masks per pair of floats.
struct NearPairs {
    i32x4 low, high;
};
template <bool touch>
SOLVER_INLINE NearPairs nearTouch(const AdvectionConstants& k, f32x4 columns, f32x4 eySquared) {
    if (!touch) return {simd::splat(0), simd::splat(0)};
    const f32x4 ex = k.touchX - columns * k.pixelX;
    const i32x4 near = ex * ex + eySquared < 625.0f;
    return {lowLanePairs(near), highLanePairs(near)};
}

// One run of groups whose first cells are first + 4 g.
template <bool touch, bool careful>
SOLVER_INLINE void blendRun(const float* source, const float* upperRow, const AdvectionConstants& k,
                            const AdvectionRun& run, int32_t groups, int32_t first, f32x4 eySquared,
                            float* outRow) {
    f32x4 columns = cellColumns(first);
    for (int32_t g = 0; g < groups; ++g, columns += 4.0f) {
        const NearPairs near = nearTouch<touch>(k, columns, eySquared);
        float* out = outRow + (first + g * 4) * 2;
        blendTwo<touch, careful>(source, upperRow, k, run, g * 2, g * 4, near.low, out);
        blendTwo<touch, careful>(source, upperRow, k, run, g * 2 + 1, g * 4 + 2, near.high, out + 4);
    }
}

template <bool touch, bool careful>
SOLVER_INLINE void blendRunOf(const float* source, const float* upperRow, const AdvectionConstants& k,
                              const AdvectionRun& run, int32_t groups, int32_t first, bool touchRow,
                              f32x4 eySquared, float* outRow) {
    if (touch && touchRow)
        blendRun<true, careful>(source, upperRow, k, run, groups, first, eySquared, outRow);
    else
        blendRun<false, careful>(source, upperRow, k, run, groups, first, eySquared, outRow);
}

// Blends the common groups of a row of one run (from blended) while tracing
// the next row's (into traced), so that the trace's additions, clamps and
// conversions and the gather's multiplications and shuffles run side by side;
// returns whether the traced run needs the careful corners.
template <bool touch, bool careful>
SOLVER_INLINE bool blendRunTracingNext(const float* source, const float* upperRow, const AdvectionConstants& k,
                                       const AdvectionRun& blended, int32_t groups, f32x4 eySquared,
                                       float* outRow, const float* nextVelocityRow, f32x4 nextRowCentre,
                                       AdvectionRun& traced) {
    f32x4 columns = cellColumns(0);
    f32x4 centres = pairCentres(0, nextRowCentre);
    simd::i16x8 reach{};
    for (int32_t g = 0; g < groups; ++g, columns += 4.0f, centres += k.fourColumns) {
        traceCommonGroup(k, nextVelocityRow + g * 8, centres, traced, g, reach);
        const NearPairs near = nearTouch<touch>(k, columns, eySquared);
        float* out = outRow + g * 8;
        blendTwo<touch, careful>(source, upperRow, k, blended, g * 2, g * 4, near.low, out);
        blendTwo<touch, careful>(source, upperRow, k, blended, g * 2 + 1, g * 4 + 2, near.high, out + 4);
    }
    return reachesLastCells(k, reach);
}

template <bool touch>
SOLVER_INLINE bool blendRunTracingNextOf(bool careful, bool touchRow, const float* source, const float* upperRow,
                                         const AdvectionConstants& k, const AdvectionRun& blended, int32_t groups,
                                         f32x4 eySquared, float* outRow, const float* nextVelocityRow,
                                         f32x4 nextRowCentre, AdvectionRun& traced) {
    if (touch && touchRow && careful)
        return blendRunTracingNext<true, true>(source, upperRow, k, blended, groups, eySquared, outRow,
                                               nextVelocityRow, nextRowCentre, traced);
    if (touch && touchRow)
        return blendRunTracingNext<true, false>(source, upperRow, k, blended, groups, eySquared, outRow,
                                                nextVelocityRow, nextRowCentre, traced);
    if (careful)
        return blendRunTracingNext<false, true>(source, upperRow, k, blended, groups, eySquared, outRow,
                                                nextVelocityRow, nextRowCentre, traced);
    return blendRunTracingNext<false, false>(source, upperRow, k, blended, groups, eySquared, outRow,
                                             nextVelocityRow, nextRowCentre, traced);
}

SOLVER_INLINE void traceCarefulRun(const AdvectionConstants& k, const float* velocityRow, int32_t first,
                                   int32_t groups, f32x4 rowCentre, AdvectionRun& run) {
    f32x4 centres = pairCentres(first, rowCentre);
    for (int32_t g = 0; g < groups; ++g, centres += k.fourColumns)
        traceCareful(k, velocityRow + (first + g * 4) * 2, centres, run, g);
}

template <bool touch>
SOLVER_INLINE void advectRows(const AdvectVelocityProgram& p, CellBody body) {
    const VectorGrid& output = p.output;
    const VectorGrid& source = p.source;
    const int32_t width = output.width;
    // Column centres counted up by 4 stay exact below 2^22 columns; float
    // offsets below 2^23 cells; corners fit 16-bit lanes below 2^15.
    const bool wide = hasStorage(source) && source.width >= 2 && source.width < (1 << 15) &&
                      source.height < (1 << 15) && width < (1 << 22) &&
                      int64_t(source.width) * source.height < (int64_t(1) << 23);
    const int32_t fourEnd = fourCellEnd(0, width, wide ? body : CellBody::single);
    // The groups before the row's last one or two cells, which end at the last
    // column: the last pair when no more than two are left (overlapping the
    // group before it when one is left), else the last group (overlapping the
    // one before it unless the width is a multiple of 4).
    const int32_t commonGroups = fourEnd > 0 ? (width - 1) / 4 : 0;
    const int32_t lastGroup = width - 4;
    const float share = touchShare(p.dragMode);
    const auto pair = [](float x, float y) { return f32x4{x, y, x, y}; };
    const auto shortPairs = [](int32_t x, int32_t y) {
        const int16_t a = int16_t(x), b = int16_t(y);
        return simd::i16x8{a, b, a, b, a, b, a, b};
    };
    const AdvectionConstants k{simd::splat(p.timeStep),
                               pair(p.texelSize.x, p.texelSize.y),
                               simd::splat(p.dissipation),
                               simd::splat(p.touchPoint.x),
                               simd::splat(p.cellToPixel.x),
                               pair(share * p.touchDelta.x, share * p.touchDelta.y),
                               pair(float(source.width - 1), float(source.height - 1)),
                               simd::splat(float(source.height - 1)),
                               simd::splat(float(source.width)),
                               simd::splat(float(source.width - 2)),
                               pair(2.0f, 0.0f),
                               pair(4.0f, 0.0f),
                               simd::splat(source.width),
                               shortPairs(1, source.width),
                               shortPairs(source.width - 2, source.height - 2)};
    const float* upperRow = wide ? source.data + size_t(source.width) * 2 : nullptr;
    // Rows of one run interleave the blend of a row with the trace of the
    // next; wider rows take their runs one after the other.
    const bool interleaved = commonGroups > 0 && commonGroups <= advectRunGroups;
    AdvectionRun rowRuns[2];
    AdvectionRun& run = rowRuns[0];  // the wider rows' runs
    bool careful = false;
    if (interleaved) {
        careful = traceCommonRun(k, p.velocity.data, 0, commonGroups, simd::splat(0.5f), rowRuns[0]);
        if (careful) traceCarefulRun(k, p.velocity.data, 0, commonGroups, simd::splat(0.5f), rowRuns[0]);
    }
    for (int32_t j = 0; j < output.height; ++j) {
        const float* velocityRow = p.velocity.data + size_t(j) * width * 2;
        float* outRow = output.data + size_t(j) * width * 2;
        const f32x4 rowCentre = simd::splat(float(j) + 0.5f);
        // ex * ex + ey * ey is at least ey * ey (or NaN): rows with
        // !(ey * ey < 625) have no cell near the touch.
        const float ey = p.touchPoint.y - float(j) * p.cellToPixel.y;
        const bool touchRow = touch && ey * ey < 625.0f;
        const f32x4 eySquared = simd::splat(ey * ey);
        if (interleaved) {
            const AdvectionRun& blended = rowRuns[j & 1];
            AdvectionRun& traced = rowRuns[(j + 1) & 1];
            if (j + 1 < output.height) {
                const float* nextVelocityRow = velocityRow + size_t(width) * 2;
                const f32x4 nextRowCentre = simd::splat(float(j + 1) + 0.5f);
                const bool nextCareful =
                    blendRunTracingNextOf<touch>(careful, touchRow, source.data, upperRow, k, blended, commonGroups,
                                                 eySquared, outRow, nextVelocityRow, nextRowCentre, traced);
                if (nextCareful) traceCarefulRun(k, nextVelocityRow, 0, commonGroups, nextRowCentre, traced);
                careful = nextCareful;
            } else if (careful) {
                blendRunOf<touch, true>(source.data, upperRow, k, blended, commonGroups, 0, touchRow, eySquared,
                                        outRow);
            } else {
                blendRunOf<touch, false>(source.data, upperRow, k, blended, commonGroups, 0, touchRow, eySquared,
                                         outRow);
            }
        } else {
            for (int32_t first = 0; first < commonGroups * 4; first += advectRunGroups * 4) {
                const int32_t groups = std::min(advectRunGroups, commonGroups - first / 4);
                if (traceCommonRun(k, velocityRow, first, groups, rowCentre, run)) {
                    traceCarefulRun(k, velocityRow, first, groups, rowCentre, run);
                    blendRunOf<touch, true>(source.data, upperRow, k, run, groups, first, touchRow, eySquared,
                                            outRow);
                } else {
                    blendRunOf<touch, false>(source.data, upperRow, k, run, groups, first, touchRow, eySquared,
                                             outRow);
                }
            }
        }
        // The row's runs are done with: its last cells take its run's arrays.
        AdvectionRun& tailRun = rowRuns[j & 1];
        if (fourEnd > 0 && width - commonGroups * 4 <= 2) {
            // The last two cells as one pair, carefully.
            const int32_t i = width - 2;
            const f32x4 position = tracePair(k, velocityRow + i * 2, pairCentres(i, rowCentre));
            const f32x4 corner = truncate(position);
            tailRun.fractions[0] = position - corner;
            storeCarefulCorners(k, {corner, corner}, tailRun, 0);
            if (touchRow)
                blendTwo<touch, true>(source.data, upperRow, k, tailRun, 0, 0,
                                      nearTouch<touch>(k, cellColumns(i), eySquared).low, outRow + i * 2);
            else
                blendTwo<false, true>(source.data, upperRow, k, tailRun, 0, 0, simd::splat(0), outRow + i * 2);
        } else if (fourEnd > 0) {
            traceCarefulRun(k, velocityRow, lastGroup, 1, rowCentre, tailRun);
            blendRunOf<touch, true>(source.data, upperRow, k, tailRun, 1, lastGroup, touchRow, eySquared, outRow);
        } else {
            for (int32_t i = 0; i < width; ++i) advectCell<touch>(p, velocityRow + i * 2, outRow + i * 2, i, j);
        }
    }
}

SOLVER_INLINE void advectAll(const AdvectVelocityProgram& program, CellBody body) {
    if (!hasStorage(program.output) || !sameCells(program.velocity, program.output)) return;
    if (program.dragMode > 0)
        advectRows<true>(program, body);
    else
        advectRows<false>(program, body);
}

#if defined(__x86_64__)
SOLVER_VEX_BODY void advectVex(const AdvectVelocityProgram& program) { advectAll(program, CellBody::fourCell); }
#endif

}  // namespace

void advectVelocity(const AdvectVelocityProgram& program, CellBody body, Encoding encoding) {
#if defined(__x86_64__)
    if (vexBody(body, encoding)) {
        advectVex(program);
        return;
    }
#endif
    (void)encoding;
    advectAll(program, body);
}
