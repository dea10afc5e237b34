// The solver passes. Every four-cell body performs the same float operations in
// the same order as its single-cell twin (the build disables contraction), so
// the two give bit-identical cells.
#include "ink/solver_passes.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/simd4.h"

namespace {

using simd::f32x4;
using simd::i32x4;

const i32x4 laneOffsets{0, 1, 2, 3};

template <typename GridA, typename GridB>
bool sameCells(const GridA& a, const GridB& b) {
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

inline f32x4 cellColumns(int32_t i) { return simd::toFloat(simd::splat(i) + laneOffsets); }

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

// -------------------------------------------------------------- divergence

inline float divergenceCell(const ComputeDivergenceProgram& p, int32_t i, int32_t j) {
    const VectorGrid& v = p.velocity;
    const int32_t ic = i < v.width - 1 ? i : v.width - 1;
    const int32_t ir = i + 1 < v.width - 1 ? i + 1 : v.width - 1;
    const int32_t il = clampIndex(i - 1, v.width);
    const int32_t jc = j < v.height - 1 ? j : v.height - 1;
    const int32_t jt = j + 1 < v.height - 1 ? j + 1 : v.height - 1;
    const int32_t jb = clampIndex(j - 1, v.height);
    auto at = [&](int32_t x, int32_t y) { return v.data + (size_t(y) * v.width + x) * 2; };
    float r = ((at(ic, jt)[1] - at(ic, jb)[1]) + at(ir, jc)[0] - at(il, jc)[0]) * p.halfInverseCellSize;
    const float ex = p.sinkCenter.x - float(i) * p.cellToPixel.x;
    const float ey = p.sinkCenter.y - float(j) * p.cellToPixel.y;
    if (ex * ex + ey * ey < p.sinkRadius * p.sinkRadius) r -= p.sinkStrength;
    return r;
}

// ((top - bottom) + right - left) for cells i and i + 1 in lanes 0 and 2: the
// interleaved rows loaded one float past the y (above, below) or x (right,
// left) that each cell reads, so that no lane needs moving; lanes 1 and 3 are
// spare.
inline f32x4 divergencePair(const float* above, const float* below, const float* c) {
    return ((simd::load(above + 1) - simd::load(below + 1)) + simd::load(c + 2)) - simd::load(c - 2);
}

template <bool nearSink>
void divergenceRowFour(const ComputeDivergenceProgram& p, int32_t j, int32_t first, int32_t end) {
    const int32_t width = p.output.width;
    const float* row = p.velocity.data + size_t(j) * width * 2;
    const float* above = row + size_t(width) * 2;
    const float* below = row - size_t(width) * 2;
    float* out = p.output.data + size_t(j) * width;
    const f32x4 scale = simd::splat(p.halfInverseCellSize);
    const f32x4 centreX = simd::splat(p.sinkCenter.x), pixelX = simd::splat(p.cellToPixel.x);
    const float eyRow = p.sinkCenter.y - float(j) * p.cellToPixel.y;
    const f32x4 ey2 = simd::splat(eyRow * eyRow);
    const f32x4 radius2 = simd::splat(p.sinkRadius * p.sinkRadius);
    const f32x4 strength = simd::splat(p.sinkStrength);
    for (int32_t i = first; i < end; i += 4) {
        const size_t c = size_t(i) * 2;
        const f32x4 r = simd::evenLanes(divergencePair(above + c, below + c, row + c),
                                        divergencePair(above + c + 4, below + c + 4, row + c + 4)) *
                        scale;
        if (!nearSink) {
            simd::store(out + i, r);
            continue;
        }
        const f32x4 ex = centreX - cellColumns(i) * pixelX;
        const i32x4 inside = ex * ex + ey2 < radius2;
        simd::store(out + i, simd::select(inside, r - strength, r));
    }
}

// ------------------------------------------------------------------ Jacobi

// Neighbours summed in the order of the program's evaluate: below, above,
// right, left, then the weighted divergence.
inline float jacobiCell(const float* p, const float* d, int32_t width, float alpha, float inverseBeta) {
    return (p[-width] + p[width] + p[1] + p[-1] + alpha * d[0]) * inverseBeta;
}

// ---------------------------------------------------------------- gradient

inline void gradientCell(const SubtractGradientProgram& p, int32_t i, int32_t j, float* out) {
    const VectorGrid& v = p.velocity;
    const ScalarGrid& q = p.pressure;
    const float* w = v.data + (size_t(clampIndex(j, v.height)) * v.width + clampIndex(i, v.width)) * 2;
    auto pressure = [&](int32_t x, int32_t y) {
        return q.data[size_t(clampIndex(y, q.height)) * q.width + clampIndex(x, q.width)];
    };
    out[0] = w[0] - p.gradientScale * (pressure(i + 1, j) - pressure(i - 1, j));
    out[1] = w[1] - p.gradientScale * (pressure(i, j + 1) - pressure(i, j - 1));
}

void gradientRowFour(const SubtractGradientProgram& p, int32_t j, int32_t first, int32_t end) {
    const int32_t width = p.output.width;
    const float* pressure = p.pressure.data + size_t(j) * width;
    const float* velocity = p.velocity.data + size_t(j) * width * 2;
    float* out = p.output.data + size_t(j) * width * 2;
    const f32x4 scale = simd::splat(p.gradientScale);
    for (int32_t i = first; i < end; i += 4) {
        const f32x4 gx = scale * (simd::load(pressure + i + 1) - simd::load(pressure + i - 1));
        const f32x4 gy = scale * (simd::load(pressure + i + width) - simd::load(pressure + i - width));
        simd::store(out + i * 2, simd::load(velocity + i * 2) - simd::interleaveLow(gx, gy));
        simd::store(out + i * 2 + 4, simd::load(velocity + i * 2 + 4) - simd::interleaveHigh(gx, gy));
    }
}

// ----------------------------------------------------------------- impulse

inline void impulseCell(const AddVelocityProgram& p, Vec2 w, int32_t i, int32_t j, float* out) {
    const float px = (float(i) + 0.5f) * p.Scale.x;
    const float py = (float(j) + 0.5f) * p.Scale.y;
    const float t = (px - p.previous.x) * p.normal.x + (py - p.previous.y) * p.normal.y;
    if (0.0f < t && t < p.len) {
        const float qx = p.previous.x + t * p.normal.x;
        const float qy = p.previous.y + t * p.normal.y;
        const float ex = px - qx, ey = py - qy;
        const float d = std::sqrt(ex * ex + ey * ey);
        if (d < p.Radius) {
            w.x = w.x + 0.1f * d * ((px - qx) + (p.current.x - qx));
            w.y = w.y + 0.1f * d * ((py - qy) + (p.current.y - qy));
        }
    }
    out[0] = w.x;
    out[1] = w.y;
}

void impulseRowFour(const AddVelocityProgram& p, int32_t j, int32_t end) {
    const int32_t width = p.output.width;
    const float* velocity = p.velocity.data + size_t(j) * width * 2;
    float* out = p.output.data + size_t(j) * width * 2;
    const f32x4 scaleX = simd::splat(p.Scale.x);
    const float py = (float(j) + 0.5f) * p.Scale.y;
    const f32x4 pyv = simd::splat(py);
    const f32x4 alongY = simd::splat((py - p.previous.y) * p.normal.y);
    const f32x4 previousX = simd::splat(p.previous.x), previousY = simd::splat(p.previous.y);
    const f32x4 normalX = simd::splat(p.normal.x), normalY = simd::splat(p.normal.y);
    const f32x4 len = simd::splat(p.len), radius = simd::splat(p.Radius);
    const f32x4 currentX = simd::splat(p.current.x), currentY = simd::splat(p.current.y);
    for (int32_t i = 0; i < end; i += 4) {
        const f32x4 a = simd::load(velocity + i * 2), b = simd::load(velocity + i * 2 + 4);
        const f32x4 px = (cellColumns(i) + 0.5f) * scaleX;
        const f32x4 t = (px - previousX) * normalX + alongY;
        const i32x4 onSegment = (t > 0.0f) & (t < len);
        if (!simd::anyLane(onSegment)) {
            simd::store(out + i * 2, a);
            simd::store(out + i * 2 + 4, b);
            continue;
        }
        const f32x4 qx = previousX + t * normalX, qy = previousY + t * normalY;
        const f32x4 ex = px - qx, ey = pyv - qy;
        const f32x4 d = simd::sqrt(ex * ex + ey * ey);
        const i32x4 hit = onSegment & (d < radius);
        const f32x4 vx = simd::evenLanes(a, b), vy = simd::oddLanes(a, b);
        const f32x4 nx = simd::select(hit, vx + 0.1f * d * ((px - qx) + (currentX - qx)), vx);
        const f32x4 ny = simd::select(hit, vy + 0.1f * d * ((pyv - qy) + (currentY - qy)), vy);
        simd::store(out + i * 2, simd::interleaveLow(nx, ny));
        simd::store(out + i * 2 + 4, simd::interleaveHigh(nx, ny));
    }
}

// ------------------------------------------------------------------ export

inline f32x4 packedOffset(f32x4 c) {
    return simd::min(simd::max(c, simd::splat(-127.0f)), simd::splat(127.0f)) + 127.0f;
}

// Packs four cells (x0 y0 x1 y1, x2 y2 x3 y3) into their sixteen bytes: per
// component the high byte then the low byte, as one 16-bit word each. Both
// bytes lie in 0 ... 254, so they narrow to 16-bit lanes before they combine.
inline void packFourCells(f32x4 first, f32x4 second, uint8_t* bytes) {
    const f32x4 v0 = packedOffset(first), v1 = packedOffset(second);
    const i32x4 high0 = simd::truncToInt(v0), high1 = simd::truncToInt(v1);
    const i32x4 low0 = simd::truncToInt((v0 - simd::toFloat(high0)) * 255.0f);
    const i32x4 low1 = simd::truncToInt((v1 - simd::toFloat(high1)) * 255.0f);
    const simd::u16x8 high = simd::narrowSmallTo16(high0, high1), low = simd::narrowSmallTo16(low0, low1);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    const simd::u16x8 packed = high | (low << 8);
#else
    const simd::u16x8 packed = (high << 8) | low;
#endif
    std::memcpy(bytes, &packed, sizeof packed);
}

}  // namespace

// v lies in 0 ... 254, so truncation is the floor; no reciprocal of 255 is
// involved, so the high byte is never one less than floor(v).
PackedComponent packVelocityComponent(float c) {
    const float clamped = c > -127.0f ? c : -127.0f;
    const float v = (clamped < 127.0f ? clamped : 127.0f) + 127.0f;
    const int32_t high = int32_t(v);
    return {uint8_t(high), uint8_t(int32_t((v - float(high)) * 255.0f))};
}

void advectVelocity(const AdvectVelocityProgram& program, CellBody body) {
    if (!hasStorage(program.output) || !sameCells(program.velocity, program.output)) return;
    if (program.dragMode > 0)
        advectRows<true>(program, body);
    else
        advectRows<false>(program, body);
}

void computeDivergence(const ComputeDivergenceProgram& program, CellBody body) {
    const ScalarGrid& out = program.output;
    if (!hasStorage(out) || !hasStorage(program.velocity)) return;
    // The four-cell interior reads its neighbours unclamped: grids of one size.
    const bool wide = sameCells(program.velocity, out);
    for (int32_t j = 0; j < out.height; ++j) {
        float* row = out.data + size_t(j) * out.width;
        const bool interiorRow = wide && j > 0 && j < out.height - 1;
        int32_t i = 0;
        if (interiorRow && out.width > 2) {
            row[0] = divergenceCell(program, 0, j);
            const int32_t end = fourCellEnd(1, out.width - 1, body);
            // ex * ex + ey * ey is at least ey * ey (or NaN): rows with
            // !(ey * ey < radius * radius) have no cell inside the disc.
            const float ey = program.sinkCenter.y - float(j) * program.cellToPixel.y;
            if (ey * ey < program.sinkRadius * program.sinkRadius)
                divergenceRowFour<true>(program, j, 1, end);
            else
                divergenceRowFour<false>(program, j, 1, end);
            i = end;
        }
        for (; i < out.width; ++i) row[i] = divergenceCell(program, i, j);
    }
}

namespace {

// What an iteration reads besides the pressure: alpha x divergence computed in
// the cell (plain), computed and kept (fromZero, where the pressure is all +0
// and so is every neighbour sum: +0 + x is x but for x = -0, as in the full
// sum), or kept from an earlier iteration (weighted).
enum class JacobiSource { plain, fromZero, weighted };

struct JacobiRow {
    const float* pressure;  // the row's cells in the iterate before
    const float* divergence;  // or alpha x divergence (weighted)
    float* weighted;          // fromZero: receives alpha x divergence
    float* output;
};

// One interior row: columns 1 ... width - 2 from four-cell groups up to
// fourEnd, single cells after; columns 0 and width - 1 are 0.
template <JacobiSource source>
void jacobiRow(const JacobiRow& row, int32_t width, int32_t fourEnd, float alpha, float inverseBeta) {
    const float* p = row.pressure;
    const float* d = row.divergence;
    float* w = row.weighted;
    float* o = row.output;
    const f32x4 alphaV = simd::splat(alpha), inverseBetaV = simd::splat(inverseBeta);
    o[0] = 0.0f;
    o[width - 1] = 0.0f;
    int32_t i = 1;
    for (; i < fourEnd; i += 4) {
        f32x4 term = simd::load(d + i);
        if (source != JacobiSource::weighted) term = alphaV * term;
        if (source == JacobiSource::fromZero) {
            simd::store(w + i, term);
            simd::store(o + i, (0.0f + term) * inverseBetaV);
            continue;
        }
        const f32x4 sum = simd::load(p + i - width) + simd::load(p + i + width) + simd::load(p + i + 1) +
                          simd::load(p + i - 1) + term;
        simd::store(o + i, sum * inverseBetaV);
    }
    for (; i < width - 1; ++i) {
        if (source == JacobiSource::plain) {
            o[i] = jacobiCell(p + i, d + i, width, alpha, inverseBeta);
            continue;
        }
        const float term = source == JacobiSource::weighted ? d[i] : alpha * d[i];
        if (source == JacobiSource::fromZero) {
            w[i] = term;
            o[i] = (0.0f + term) * inverseBeta;
        } else {
            o[i] = (p[i - width] + p[i + width] + p[i + 1] + p[i - 1] + term) * inverseBeta;
        }
    }
}

void clearBorderRows(const ScalarGrid& grid) {
    std::memset(grid.data, 0, size_t(grid.width) * sizeof(float));
    std::memset(grid.data + size_t(grid.height - 1) * grid.width, 0, size_t(grid.width) * sizeof(float));
}

}  // namespace

void jacobiIteration(const JacobiProgram& program, CellBody body) {
    const ScalarGrid& out = program.output;
    if (!hasStorage(out)) return;
    const int32_t width = out.width, height = out.height;
    const bool interior = width > 2 && height > 2 && sameCells(program.pressure, out) &&
                          sameCells(program.divergence, out) && program.pressure.data != nullptr &&
                          program.divergence.data != nullptr;
    if (!interior) {
        std::memset(out.data, 0, size_t(width) * height * sizeof(float));
        return;
    }
    clearBorderRows(out);
    const int32_t fourEnd = fourCellEnd(1, width - 1, body);
    for (int32_t j = 1; j < height - 1; ++j) {
        const size_t row = size_t(j) * width;
        jacobiRow<JacobiSource::plain>(
            {program.pressure.data + row, program.divergence.data + row, nullptr, out.data + row}, width, fourEnd,
            program.alpha, program.inverseBeta);
    }
}

bool solvePressureFromZero(const JacobiProgram& program, const ScalarGrid& pressure, const ScalarGrid& scratch,
                           const ScalarGrid& weighted, int32_t iterations) {
    const ScalarGrid& divergence = program.divergence;
    const int32_t width = divergence.width, height = divergence.height;
    if (!hasStorage(divergence) || width <= 2 || height <= 2 || !hasStorage(pressure) ||
        !sameCells(pressure, divergence) || !hasStorage(scratch) || !sameCells(scratch, divergence) ||
        !hasStorage(weighted) || !sameCells(weighted, divergence))
        return false;
    clearBorderRows(pressure);
    clearBorderRows(scratch);
    float* const iterates[2] = {pressure.data, scratch.data};
    const int32_t fourEnd = fourCellEnd(1, width - 1, CellBody::fourCell);
    const float alpha = program.alpha, inverseBeta = program.inverseBeta;
    // Iteration t (1-based) computes row s - (t - 1) at step s, after
    // iteration t - 1 has computed the row above it: each iteration finds the
    // rows it reads complete, and overwrites (in the iterate before the one it
    // reads) only rows that no later step reads.
    const int64_t lastRow = height - 2;
    for (int64_t s = 1; s <= lastRow + iterations - 1; ++s) {
        for (int64_t t = std::max<int64_t>(1, s - lastRow + 1); t <= iterations && s - (t - 1) >= 1; ++t) {
            const size_t row = size_t(s - (t - 1)) * width;
            float* out = iterates[t % 2] + row;
            if (t == 1)
                jacobiRow<JacobiSource::fromZero>({nullptr, divergence.data + row, weighted.data + row, out}, width,
                                                  fourEnd, alpha, inverseBeta);
            else
                jacobiRow<JacobiSource::weighted>({iterates[(t - 1) % 2] + row, weighted.data + row, nullptr, out},
                                                  width, fourEnd, alpha, inverseBeta);
        }
    }
    return true;
}

void subtractGradient(const SubtractGradientProgram& program, CellBody body) {
    const VectorGrid& out = program.output;
    if (!hasStorage(out) || !hasStorage(program.velocity) || !hasStorage(program.pressure)) return;
    const bool wide = sameCells(program.velocity, out) && sameCells(program.pressure, out);
    for (int32_t j = 0; j < out.height; ++j) {
        float* row = out.data + size_t(j) * out.width * 2;
        const bool interiorRow = wide && j > 0 && j < out.height - 1;
        int32_t i = 0;
        if (interiorRow && out.width > 2) {
            gradientCell(program, 0, j, row);
            const int32_t end = fourCellEnd(1, out.width - 1, body);
            gradientRowFour(program, j, 1, end);
            i = end;
        }
        for (; i < out.width; ++i) gradientCell(program, i, j, row + i * 2);
    }
}

void addVelocityImpulse(EffectState& state, float previousX, float previousY, float currentX,
                        float currentY, CellBody body) {
    const SolverInputs& in = state.solverInputs;
    // 64-bit: touch values come from the host and may be any int.
    const int64_t x = in.touchX, y = int64_t(in.surfaceHeight) - in.touchY, m = in.edgeMargin;
    if (!(m < x && x < in.surfaceWidth - m && m < y && y < in.surfaceHeight - m)) return;

    AddVelocityProgram& p = state.fluid.addVelocity;
    const float height = float(in.surfaceHeight);
    p.output = state.velocityScratch;
    p.velocity = state.velocityGrid;
    p.Scale = {float(in.surfaceWidth) / float(in.gridWidth), height / float(in.gridHeight)};
    p.texelSize = {1.0f / float(in.gridWidth), 1.0f / float(in.gridHeight)};
    p.previous = {previousX, height - previousY};
    p.current = {currentX, height - currentY};
    const float dx = p.current.x - p.previous.x, dy = p.current.y - p.previous.y;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) len = 1.0f;
    p.len = len;
    p.normal = {dx / len, dy / len};
    p.Radius = in.inkRadius;

    const VectorGrid& out = p.output;
    if (hasStorage(out)) {
        const bool direct = sameCells(p.velocity, out);
        const int32_t fourEnd = fourCellEnd(0, out.width, direct ? body : CellBody::single);
        // Rows whose centres lie a radius (and a pixel for rounding) beyond
        // the segment's rows keep their velocity: the four-cell body copies them.
        const float reachLow = std::fmin(p.previous.y, p.current.y) - p.Radius - 1.0f;
        const float reachHigh = std::fmax(p.previous.y, p.current.y) + p.Radius + 1.0f;
        for (int32_t j = 0; j < out.height; ++j) {
            float* row = out.data + size_t(j) * out.width * 2;
            const float py = (float(j) + 0.5f) * p.Scale.y;
            if (direct && body == CellBody::fourCell && (py < reachLow || py > reachHigh)) {
                std::memcpy(row, p.velocity.data + size_t(j) * out.width * 2, size_t(out.width) * 2 * sizeof(float));
                continue;
            }
            impulseRowFour(p, j, fourEnd);
            for (int32_t i = fourEnd; i < out.width; ++i) {
                const Vec2 w = direct ? Vec2{p.velocity.data[(size_t(j) * out.width + i) * 2],
                                             p.velocity.data[(size_t(j) * out.width + i) * 2 + 1]}
                                      : sampleNearest(p.velocity, (float(i) + 0.5f) * p.texelSize.x,
                                                      (float(j) + 0.5f) * p.texelSize.y);
                impulseCell(p, w, i, j, row + i * 2);
            }
        }
    }
    swapGrids(state.velocityGrid, state.velocityScratch);
}

void exportVelocity(EffectState& state, VectorGrid grid, RenderTarget target, CellBody body) {
    if (target.width <= 0 || target.height <= 0) return;
    if (state.velocityBytes == nullptr) {
        const uint64_t bytes = uint64_t(target.width) * uint64_t(target.height) * 4;
        if (bytes > SIZE_MAX) return;
        state.velocityBytes = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
        if (state.velocityBytes == nullptr) return;
        // Cells that the grid does not cover are uploaded too: they start as
        // zero velocity, never as stale heap bytes.
        const PackedComponent zero = packVelocityComponent(0.0f);
        for (size_t k = 0; k < size_t(bytes); k += 2) {
            state.velocityBytes[k] = zero.high;
            state.velocityBytes[k + 1] = zero.low;
        }
    }
    if (!hasStorage(grid)) return;
    // The grid and the target have one size; should they not, only the cells
    // that both have are packed.
    const int32_t rows = target.height < grid.height ? target.height : grid.height;
    const int32_t columns = target.width < grid.width ? target.width : grid.width;
    const int32_t fourEnd = fourCellEnd(0, columns, body);
    for (int32_t j = 0; j < rows; ++j) {
        const float* cells = grid.data + size_t(j) * grid.width * 2;
        uint8_t* bytes = state.velocityBytes + size_t(j) * target.width * 4;
        int32_t i = 0;
        for (; i < fourEnd; i += 4) {
            packFourCells(simd::load(cells + i * 2), simd::load(cells + i * 2 + 4), bytes + i * 4);
        }
        for (; i < columns; ++i) {
            const PackedComponent x = packVelocityComponent(cells[i * 2]);
            const PackedComponent y = packVelocityComponent(cells[i * 2 + 1]);
            uint8_t* cell = bytes + i * 4;
            cell[0] = x.high;
            cell[1] = x.low;
            cell[2] = y.high;
            cell[3] = y.low;
        }
    }
}
