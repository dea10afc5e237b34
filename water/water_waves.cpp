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
// The row body therefore runs as pairs of interleaved runs of chained groups
// (see sweepTwoRuns): two chains overlap, and one group in six is redone.
#include "common/simd4.h"
#include "water/water.h"
#include "water/water_kernels.h"

using simd::f32x4;

namespace {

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
    fixedUp,   // the vector ignores it; lane 0 is redone in scalar from left[3]
    chained,   // the vector takes left[3] as lane 0's left neighbour
    deferred,  // as fixedUp, but neither redone nor stored: finishDeferred does both later
};

// One group of four cells of each enabled step (see sweepRow). `left` is the
// smoothing's vector of the group before on entry and this group's on return
// (lanes 1 to 3 exact in every mode, lane 0 exact when chained).
template <bool doVelocity, bool doHeight, bool doSmoothing, bool checkCalm, LaneZero laneZero>
inline __attribute__((always_inline)) void sweepGroup(const Block& b, int64_t row, int64_t c, f32x4& largest,
                                                      f32x4& left) {
    float* const v = b.velocities;
    float* const h = b.heights;
    const int64_t s = b.stride;
    const f32x4 four = simd::splat(4.0f);
    f32x4 oldAbove{};  // old heights of the height step's row
    if (doVelocity) {
        const int64_t i = row + c;
        oldAbove = simd::load(h + i - s);
        f32x4 centre = simd::load(h + i);
        f32x4 lap =
            oldAbove + simd::load(h + i - 1) + simd::load(h + i + 1) + simd::load(h + i + s) - four * centre;
        f32x4 nv = (simd::load(v + i) + simd::splat(b.waveSpeed) * lap) * simd::splat(b.damping);
        simd::store(v + i, nv);
        // NaN lanes never win (NaN passes the calm test).
        if (checkCalm) largest = simd::max(simd::abs(nv), largest);
    }
    f32x4 below{};  // step-2 heights of the row below the smoothing row
    if (doHeight) {
        const int64_t i = row - s + c;
        if (!doVelocity) oldAbove = simd::load(h + i);
        // t > 100 ? 100 : t, then t < -100 ? -100 : t, as min/max "a < b ? a : b".
        below = simd::max(simd::splat(-heightLimit),
                          simd::min(simd::splat(heightLimit), oldAbove + simd::load(v + i)));
        simd::store(h + i, below);
    }
    if (doSmoothing) {
        // The group reads all its inputs before it writes: lanes 1 to 3 take
        // their left neighbour's step-2 value, lane 0 the smoothed cell before
        // the group.
        const int64_t i = row - 2 * s + c;
        if (!doHeight) below = simd::load(h + i + s);
        const f32x4 centre = simd::load(h + i);
        const f32x4 above = simd::load(h + i - s);
        const f32x4 right = simd::load(h + i + 1);
        const f32x4 fourCentre = four * centre;
        const f32x4 leftNeighbours =
            laneZero == LaneZero::chained ? simd::slideIn(left, centre) : simd::rotateRight(centre);
        f32x4 smoothed =
            centre + simd::splat(b.smoothing) * (above + leftNeighbours + right + below - fourCentre);
        if (laneZero == LaneZero::fixedUp) {
            float lane0 = centre[0] + b.smoothing * (above[0] + left[3] + right[0] + below[0] - fourCentre[0]);
            left = smoothed;
            smoothed[0] = lane0;
        } else {
            left = smoothed;
        }
        if (laneZero != LaneZero::deferred) simd::store(h + i, smoothed);
    }
}

// Lane 0 and the store of a deferred group at column c, once `before` (the
// vector of the group before it) is known. Its inputs are still in memory
// as the group read them: nothing has written its cells or the cell right
// of lane 0 since.
inline __attribute__((always_inline)) void finishDeferred(const Block& b, int64_t row, int64_t c, f32x4 smoothed,
                                                          f32x4 before) {
    float* const h = b.heights;
    const int64_t s = b.stride;
    const int64_t i = row - 2 * s + c;
    const float centre = h[i];
    smoothed[0] = centre + b.smoothing * (h[i - s] + before[3] + h[i + 1] + h[i + s] - 4.0f * centre);
    simd::store(h + i, smoothed);
}

// 8 * runLength cells from column c as two runs of groups, interleaved in
// program order so that their chains of lane-0 dependencies (one full
// smoothing per group) overlap: the first run's first group is fixed up,
// the second's deferred until the first run's last group is done, and every
// other group chained. The second run's first cell keeps its step-2 value in
// memory until then, as the first run's last group reads it.
template <bool doVelocity, bool doHeight, bool doSmoothing, bool checkCalm, int runLength>
inline __attribute__((always_inline)) void sweepTwoRuns(const Block& b, int64_t row, int64_t c, f32x4& largest,
                                                        f32x4& left) {
    constexpr int64_t secondRun = 4 * runLength;
    f32x4 firstLeft = left;
    f32x4 secondLeft{};
    sweepGroup<doVelocity, doHeight, doSmoothing, checkCalm, LaneZero::fixedUp>(b, row, c, largest, firstLeft);
    sweepGroup<doVelocity, doHeight, doSmoothing, checkCalm, LaneZero::deferred>(b, row, c + secondRun, largest,
                                                                                 secondLeft);
    const f32x4 deferred = secondLeft;
#pragma GCC unroll 8
    for (int k = 1; k < runLength; ++k) {
        sweepGroup<doVelocity, doHeight, doSmoothing, checkCalm, LaneZero::chained>(b, row, c + 4 * k, largest,
                                                                                    firstLeft);
        sweepGroup<doVelocity, doHeight, doSmoothing, checkCalm, LaneZero::chained>(
            b, row, c + secondRun + 4 * k, largest, secondLeft);
    }
    if (doSmoothing) finishDeferred(b, row, c + secondRun, deferred, firstLeft);
    left = secondLeft;
}

// One row step of the sweep: the velocity step on the row starting at
// element `row`, the height step on the row above it and the smoothing on the
// row above that, each when enabled (the first and last rows of the sweep run
// only some of them). When checkCalm, returns whether a new velocity of the
// row lies outside the calm limits.
template <bool doVelocity, bool doHeight, bool doSmoothing, bool checkCalm>
inline __attribute__((always_inline)) bool sweepRow(const Block& b, int64_t row) {
    float* const v = b.velocities;
    float* const h = b.heights;
    const int64_t s = b.stride;
    f32x4 largest = simd::splat(0.0f);  // of |new velocity|
    // Lane 3: the smoothed cell left of the current smoothing group (at first
    // the fixed cell left of the block).
    f32x4 left = simd::splat(doSmoothing ? h[row - 2 * s + b.firstColumn - 1] : 0.0f);
    int64_t c = b.firstColumn;
    for (; c + 48 <= b.bodyEnd; c += 48)
        sweepTwoRuns<doVelocity, doHeight, doSmoothing, checkCalm, 6>(b, row, c, largest, left);
    if (c + 32 <= b.bodyEnd) {
        sweepTwoRuns<doVelocity, doHeight, doSmoothing, checkCalm, 4>(b, row, c, largest, left);
        c += 32;
    }
    if (c + 16 <= b.bodyEnd) {
        sweepTwoRuns<doVelocity, doHeight, doSmoothing, checkCalm, 2>(b, row, c, largest, left);
        c += 16;
    }
    // At most three groups left: chained too (a short chain, once a row).
    for (; c < b.bodyEnd; c += 4)
        sweepGroup<doVelocity, doHeight, doSmoothing, checkCalm, LaneZero::chained>(b, row, c, largest, left);
    // The rest of each row one cell at a time, in the same step order.
    bool outside = false;
    for (c = b.bodyEnd; c < b.endColumn; ++c) {
        if (doVelocity) {
            float nv = stepVelocity(v, h, row + c, s, b.damping, b.waveSpeed);
            if (checkCalm && outsideCalm(nv)) outside = true;
        }
        if (doHeight) stepHeight(v, h, row - s + c);
        if (doSmoothing) smoothHeight(h, row - 2 * s + c, s, b.smoothing);
    }
    return checkCalm && (outside || simd::anyLane(largest > simd::splat(calmLimit)));
}

// The velocity rows, with the calm test while it is still undecided.
template <bool doHeight, bool doSmoothing>
inline __attribute__((always_inline)) void sweepVelocityRow(const Block& b, int64_t row, bool checkCalm, bool& calm) {
    if (checkCalm && calm) {
        if (sweepRow<true, doHeight, doSmoothing, true>(b, row)) calm = false;
    } else {
        sweepRow<true, doHeight, doSmoothing, false>(b, row);
    }
}

// The whole sweep, inlined into each entry point below so that each is
// compiled for its own instruction set.
inline __attribute__((always_inline)) int32_t sweepBlock(float* velocities, float* heights, int32_t firstColumn,
                                                         int32_t firstRow, int32_t endColumn, int32_t endRow,
                                                         int32_t rowStride, bool checkCalm, float damping,
                                                         float waveSpeed) {
    if (firstRow >= endRow || firstColumn >= endColumn) return 1;
    const int32_t width = endColumn - firstColumn;
    const Block b{velocities,  heights,   rowStride,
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
// copies that SSE2's two-operand forms need; about a tenth faster.
__attribute__((target("avx"))) int32_t sweepBlockAvx(float* velocities, float* heights, int32_t firstColumn,
                                                     int32_t firstRow, int32_t endColumn, int32_t endRow,
                                                     int32_t rowStride, bool checkCalm, float damping,
                                                     float waveSpeed) {
    return sweepBlock(velocities, heights, firstColumn, firstRow, endColumn, endRow, rowStride, checkCalm,
                      damping, waveSpeed);
}

bool cpuHasAvx() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}
#endif

}  // namespace

int32_t moveWaterBaseline(float* velocities, float* heights, int32_t firstColumn, int32_t firstRow,
                          int32_t endColumn, int32_t endRow, int32_t rowStride, bool checkCalm, float damping,
                          float waveSpeed) {
    return sweepBlock(velocities, heights, firstColumn, firstRow, endColumn, endRow, rowStride, checkCalm, damping,
                      waveSpeed);
}

int32_t moveWater(float* velocities, float* heights, int32_t firstColumn, int32_t firstRow, int32_t endColumn,
                  int32_t endRow, int32_t rowStride, bool checkCalm, float damping, float waveSpeed) {
#if defined(__x86_64__)
    static const bool avx = cpuHasAvx();
    if (avx)
        return sweepBlockAvx(velocities, heights, firstColumn, firstRow, endColumn, endRow, rowStride, checkCalm,
                             damping, waveSpeed);
#endif
    return moveWaterBaseline(velocities, heights, firstColumn, firstRow, endColumn, endRow, rowStride, checkCalm,
                             damping, waveSpeed);
}
