// One step of the damped wave equation, four cells at a time.
//
// The three steps run in one sweep down the block, two rows apart: while the
// velocity step works on row r, the height step works on row r - 1 and the
// smoothing on row r - 2, group by group in the same column loop. Each reads
// exactly what the three whole-block passes would give it: the velocity step
// needs the old heights of rows r - 1 to r + 1 (row r - 1 gets its new
// heights only after its group has been read); the smoothing needs the
// smoothed row above and the step-2 heights of its own row and of the row
// below (taken from the register the height step has just computed). The rows
// in flight stay in the first-level cache and each array is swept once.
//
// Lane 0 of a smoothing group needs the smoothed last cell of the group
// before. Taken from that group's vector, it makes a chain of full smoothings
// along the row; redone in scalar, it costs six more operations per group.
// The row body therefore runs as three interleaved runs of chained groups
// (see sweepRuns): three chains overlap, and two groups a row are redone.
#include "common/cpu_features.h"
#include "common/simd4.h"
#include "water/water.h"
#include "water/water_kernels.h"

using simd::f32x4;

namespace {

// The lane moves of the sweep in each instruction set it is compiled for
// (the Block's type carries the choice down to the groups).
struct BaselineLanes {
    static f32x4 slideIn(f32x4 before, f32x4 v) { return simd::slideIn(before, v); }
};
#if defined(__x86_64__)
struct AvxLanes {  // one vpalignr
    static inline __attribute__((always_inline)) f32x4 slideIn(f32x4 before, f32x4 v) {
        return simd::lanesFrom<3>(before, v);
    }
};
#endif

template <class Lanes>
struct Block {
    float* velocities;
    float* heights;
    int64_t stride;
    int32_t firstColumn;
    int32_t endColumn;
    int32_t bodyEnd;  // end of the four-cell groups of each row
    float damping;
    float waveSpeed;
    float smoothing;
};

// How a group's smoothing gets its lane 0, the only lane whose left
// neighbour is the smoothed last cell of the group before (`left`, lane 3).
enum class LaneZero {
    chained,   // the vector takes left[3] as lane 0's left neighbour
    deferred,  // the vector ignores it and is not stored: finishDeferred redoes lane 0 and stores
};

// How many runs of chained groups each row body interleaves (see sweepRuns).
constexpr int interleavedRuns = 3;

// One group of four cells of each enabled step (see sweepRow). `h` and `v`
// point at the group's first cell in the height step's row (the row above
// the velocity step's, below the smoothing's). `left` is the smoothing's
// vector of the group before on entry and this group's on return (lanes 1 to
// 3 exact in both modes, lane 0 exact when chained).
template <bool doVelocity, bool doHeight, bool doSmoothing, bool checkCalm, LaneZero laneZero, class Lanes>
inline __attribute__((always_inline)) void sweepGroup(const Block<Lanes>& b, float* h, float* v, f32x4& largest,
                                                      f32x4& left) {
    const int64_t s = b.stride;
    const f32x4 four = simd::splat(4.0f);
    f32x4 oldAbove{};  // old heights of the height step's row
    if (doVelocity) {
        float* const hv = h + s;
        oldAbove = simd::load(h);
        f32x4 centre = simd::load(hv);
        f32x4 lap =
            oldAbove + simd::load(hv - 1) + simd::load(hv + 1) + simd::load(hv + s) - four * centre;
        f32x4 nv = (simd::load(v + s) + simd::splat(b.waveSpeed) * lap) * simd::splat(b.damping);
        simd::store(v + s, nv);
        // NaN lanes never win (NaN passes the calm test).
        if (checkCalm) largest = simd::max(simd::abs(nv), largest);
    }
    f32x4 below{};  // step-2 heights of the row below the smoothing row
    if (doHeight) {
        if (!doVelocity) oldAbove = simd::load(h);
        // t > 100 ? 100 : t, then t < -100 ? -100 : t, as min/max "a < b ? a : b".
        below = simd::max(simd::splat(-heightLimit), simd::min(simd::splat(heightLimit), oldAbove + simd::load(v)));
    }
    if (doSmoothing) {
        // The group reads all its inputs before it writes: lanes 1 to 3 take
        // their left neighbour's step-2 value, lane 0 the smoothed cell before
        // the group.
        float* const hs = h - s;
        if (!doHeight) below = simd::load(h);
        const f32x4 centre = simd::load(hs);
        const f32x4 above = simd::load(hs - s);
        const f32x4 right = simd::load(hs + 1);
        const f32x4 leftNeighbours =
            laneZero == LaneZero::chained ? Lanes::slideIn(left, centre) : simd::rotateRight(centre);
        left = centre + simd::splat(b.smoothing) * (above + leftNeighbours + right + below - four * centre);
    }
    // The heights are stored after the smoothing has loaded its inputs: with
    // rows of 2 KB (512 cells), the row above the smoothing row lies 4 KB
    // before the height step's row, and a load that follows a store at the
    // same page offset waits for it.
    if (doHeight) simd::store(h, below);
    if (doSmoothing && laneZero == LaneZero::chained) simd::store(h - s, left);
}

// Lane 0 and the store of a deferred group (`h` as for sweepGroup), once
// `before` (the vector of the group before it) is known. Its inputs are still
// in memory as the group read them: nothing has written its cells or the cell
// right of lane 0 since.
template <class Lanes>
inline __attribute__((always_inline)) void finishDeferred(const Block<Lanes>& b, float* h, f32x4 smoothed,
                                                          f32x4 before) {
    const int64_t s = b.stride;
    float* const hs = h - s;
    const float centre = hs[0];
    smoothed[0] = centre + b.smoothing * (hs[-s] + before[3] + hs[1] + h[0] - 4.0f * centre);
    simd::store(hs, smoothed);
}

// The row body from the cells at h and v (as for sweepGroup) as `runs` runs of
// runGroups groups each, interleaved group by group in program order so that
// their chains of lane-0 dependencies (one full smoothing per group) overlap.
// The first run's first group is chained to `left`; every other run's first
// group is deferred until the run before it is done, and every other group
// chained: runs - 1 scalar fix-ups per row. A deferred group's first cell
// keeps its step-2 value in memory until then, as the last group of the run
// before reads it.
template <bool doVelocity, bool doHeight, bool doSmoothing, bool checkCalm, int runs, class Lanes>
inline __attribute__((always_inline)) void sweepRuns(const Block<Lanes>& b, float* h, float* v, int64_t runGroups,
                                                     f32x4& largest, f32x4& left) {
    const int64_t runCells = 4 * runGroups;
    float* hs[runs];
    float* vs[runs];
    f32x4 chain[runs];
    f32x4 deferred[runs];
    for (int j = 0; j < runs; ++j) {
        hs[j] = h + j * runCells;
        vs[j] = v + j * runCells;
        chain[j] = j == 0 ? left : f32x4{};
    }
    sweepGroup<doVelocity, doHeight, doSmoothing, checkCalm, LaneZero::chained>(b, hs[0], vs[0], largest, chain[0]);
    for (int j = 1; j < runs; ++j) {
        sweepGroup<doVelocity, doHeight, doSmoothing, checkCalm, LaneZero::deferred>(b, hs[j], vs[j], largest,
                                                                                     chain[j]);
        deferred[j] = chain[j];
    }
    for (int64_t k = 1; k < runGroups; ++k)
        for (int j = 0; j < runs; ++j) {
            hs[j] += 4;
            vs[j] += 4;
            sweepGroup<doVelocity, doHeight, doSmoothing, checkCalm, LaneZero::chained>(b, hs[j], vs[j], largest,
                                                                                        chain[j]);
        }
    if (doSmoothing)
        for (int j = 1; j < runs; ++j) finishDeferred(b, h + j * runCells, deferred[j], chain[j - 1]);
    left = chain[runs - 1];
}

// One cell of each enabled step, one at a time in the same order (the cells
// right of the row body).
template <bool doVelocity, bool doHeight, bool doSmoothing, bool checkCalm, class Lanes>
inline __attribute__((always_inline)) void sweepCell(const Block<Lanes>& b, int64_t row, int64_t c, bool& outside) {
    float* const v = b.velocities;
    float* const h = b.heights;
    const int64_t s = b.stride;
    if (doVelocity) {
        float nv = stepVelocity(v, h, row + c, s, b.damping, b.waveSpeed);
        if (checkCalm && outsideCalm(nv)) outside = true;
    }
    if (doHeight) stepHeight(v, h, row - s + c);
    if (doSmoothing) smoothHeight(h, row - 2 * s + c, s, b.smoothing);
}

// One row step of the sweep: the velocity step on the row starting at
// element `row`, the height step on the row above it and the smoothing on the
// row above that, each when enabled (the first and last rows of the sweep run
// only some of them). When checkCalm, returns whether a new velocity of the
// row lies outside the calm limits.
template <bool doVelocity, bool doHeight, bool doSmoothing, bool checkCalm, class Lanes>
inline __attribute__((always_inline)) bool sweepRow(const Block<Lanes>& b, int64_t row) {
    const int64_t s = b.stride;
    f32x4 largest = simd::splat(0.0f);  // of |new velocity|
    // Lane 3: the smoothed cell left of the current smoothing group (at first
    // the fixed cell left of the block).
    f32x4 left = simd::splat(doSmoothing ? b.heights[row - 2 * s + b.firstColumn - 1] : 0.0f);
    int64_t c = b.firstColumn;
    const int64_t runGroups = (b.bodyEnd - c) / (4 * interleavedRuns);
    if (runGroups > 0) {
        sweepRuns<doVelocity, doHeight, doSmoothing, checkCalm, interleavedRuns>(
            b, b.heights + row - s + c, b.velocities + row - s + c, runGroups, largest, left);
        c += 4 * interleavedRuns * runGroups;
    }
    // Fewer groups left than runs: chained too (a short chain, once a row).
    for (; c < b.bodyEnd; c += 4)
        sweepGroup<doVelocity, doHeight, doSmoothing, checkCalm, LaneZero::chained>(
            b, b.heights + row - s + c, b.velocities + row - s + c, largest, left);
    // The at most three cells right of the body, unrolled (a loop here would
    // be vectorised behind run-time overlap checks).
    bool outside = false;
    const int64_t rest = b.endColumn - b.bodyEnd;
    if (rest > 0) sweepCell<doVelocity, doHeight, doSmoothing, checkCalm>(b, row, c, outside);
    if (rest > 1) sweepCell<doVelocity, doHeight, doSmoothing, checkCalm>(b, row, c + 1, outside);
    if (rest > 2) sweepCell<doVelocity, doHeight, doSmoothing, checkCalm>(b, row, c + 2, outside);
    return checkCalm && (outside || simd::anyLane(largest > simd::splat(calmLimit)));
}

// The velocity rows, with the calm test while it is still undecided.
template <bool doHeight, bool doSmoothing, class Lanes>
inline __attribute__((always_inline)) void sweepVelocityRow(const Block<Lanes>& b, int64_t row, bool checkCalm,
                                                            bool& calm) {
    if (checkCalm && calm) {
        if (sweepRow<true, doHeight, doSmoothing, true>(b, row)) calm = false;
    } else {
        sweepRow<true, doHeight, doSmoothing, false>(b, row);
    }
}

// The whole sweep, inlined into each entry point below so that each is
// compiled for its own instruction set.
template <class Lanes>
inline __attribute__((always_inline)) int32_t sweepBlock(float* velocities, float* heights, int32_t firstColumn,
                                                         int32_t firstRow, int32_t endColumn, int32_t endRow,
                                                         int32_t rowStride, bool checkCalm, float damping,
                                                         float waveSpeed) {
    if (firstRow >= endRow || firstColumn >= endColumn) return 1;
    const int32_t width = endColumn - firstColumn;
    const Block<Lanes> b{velocities,  heights,   rowStride,
                  firstColumn, endColumn, firstColumn + (width & ~3),
                  damping,     waveSpeed, smoothingFor(damping)};
    const int64_t first = firstRow, end = endRow, s = rowStride;
    bool calm = true;
    // Rows first and first + 1 start the sweep; the last two finish it.
    sweepVelocityRow<false, false>(b, first * s, checkCalm, calm);
    if (first + 1 < end) {
        sweepVelocityRow<true, false>(b, (first + 1) * s, checkCalm, calm);
        for (int64_t r = first + 2; r < end; ++r) sweepVelocityRow<true, true>(b, r * s, checkCalm, calm);
        sweepRow<false, true, true, false>(b, end * s);
    } else {
        sweepRow<false, true, false, false>(b, end * s);
    }
    sweepRow<false, false, true, false>(b, (end + 1) * s);
    return calm ? 1 : 0;
}

#if defined(__x86_64__)
// The same four-lane sweep in the VEX encoding: the same operations in the
// same order (so the same bits), but three-operand forms spare the register
// copies that SSE2's two-operand forms need, and lane 0's left neighbour
// slides in with one vpalignr instead of two shufps.
__attribute__((target("avx"))) int32_t sweepBlockAvx(float* velocities, float* heights, int32_t firstColumn,
                                                     int32_t firstRow, int32_t endColumn, int32_t endRow,
                                                     int32_t rowStride, bool checkCalm, float damping,
                                                     float waveSpeed) {
    return sweepBlock<AvxLanes>(velocities, heights, firstColumn, firstRow, endColumn, endRow, rowStride,
                                checkCalm, damping, waveSpeed);
}
#endif

}  // namespace

int32_t moveWaterBaseline(float* velocities, float* heights, int32_t firstColumn, int32_t firstRow,
                          int32_t endColumn, int32_t endRow, int32_t rowStride, bool checkCalm, float damping,
                          float waveSpeed) {
    return sweepBlock<BaselineLanes>(velocities, heights, firstColumn, firstRow, endColumn, endRow, rowStride,
                                     checkCalm, damping, waveSpeed);
}

int32_t moveWater(float* velocities, float* heights, int32_t firstColumn, int32_t firstRow, int32_t endColumn,
                  int32_t endRow, int32_t rowStride, bool checkCalm, float damping, float waveSpeed) {
#if defined(__x86_64__)
    if (cpuHasAvx())
        return sweepBlockAvx(velocities, heights, firstColumn, firstRow, endColumn, endRow, rowStride, checkCalm,
                             damping, waveSpeed);
#endif
    return moveWaterBaseline(velocities, heights, firstColumn, firstRow, endColumn, endRow, rowStride, checkCalm,
                             damping, waveSpeed);
}
