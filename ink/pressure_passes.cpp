// The pressure projection: divergence with the sink, the Jacobi solve and the
// gradient subtraction, and the step's fused forms of them. Every four-cell
// body performs the same float operations in the same order as its
// single-cell twin (the build disables contraction), so the two give
// bit-identical cells; each VEX body is its baseline compiled for AVX.
#include "ink/solver_passes.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>

#include "common/simd4.h"
#include "ink/solver_pass_common.h"

namespace {

using namespace solver_pass;

// -------------------------------------------------------------- divergence

SOLVER_INLINE float divergenceCell(const ComputeDivergenceProgram& p, int32_t i, int32_t j) {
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

// Whether a body takes neighbour vectors by sliding lanes against the vector
// beside them (one palignr in the VEX body, one ext on NEON) rather than by
// unaligned loads: plain SSE2 has no one-instruction slide.
template <bool vex>
constexpr bool slidesLanes() {
#if defined(__SSE2__)
    return vex;
#else
    return true;
#endif
}

// ((top - bottom) + right - left) for cells i and i + 1 in lanes 0 and 2: the
// interleaved rows loaded one float past the y (above, below) or x (right,
// left) that each cell reads, so that no lane needs moving; lanes 1 and 3 are
// spare.
SOLVER_INLINE f32x4 divergencePair(const float* above, const float* below, const float* c) {
    return ((simd::load(above + 1) - simd::load(below + 1)) + simd::load(c + 2)) - simd::load(c - 2);
}

// Groups of four cells of an interior row (columns first ... end). Sliding:
// the rows above and below subtracted as they lie interleaved and their y
// lanes gathered; the row's x components gathered once per group and slid by
// one lane against the groups beside them for the right and left neighbours
// (six loads a group); the loads reach three cells before the first group and
// three past the last, cells of the rows below and above, which interior rows
// have; their lanes are discarded. Otherwise two cells per divergencePair
// (eight loads a group).
template <bool sliding, bool nearSink>
SOLVER_INLINE void divergenceRowFour(const ComputeDivergenceProgram& p, int32_t j, int32_t first, int32_t end) {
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
    auto xOf = [&](ptrdiff_t cell) {
        return simd::evenLanes(simd::load(row + cell * 2), simd::load(row + cell * 2 + 4));
    };
    f32x4 xBefore{}, x{};
    if (sliding) {
        xBefore = xOf(ptrdiff_t(first) - 4);
        x = xOf(first);
    }
    for (int32_t i = first; i < end; i += 4) {
        const size_t c = size_t(i) * 2;
        f32x4 r;
        if (sliding) {
            const f32x4 xNext = xOf(ptrdiff_t(i) + 4);
            const f32x4 dy = simd::oddLanes(simd::load(above + c) - simd::load(below + c),
                                            simd::load(above + c + 4) - simd::load(below + c + 4));
            r = ((dy + simd::lanesFrom<1>(x, xNext)) - simd::lanesFrom<3>(xBefore, x)) * scale;
            xBefore = x;
            x = xNext;
        } else {
            r = simd::evenLanes(divergencePair(above + c, below + c, row + c),
                                divergencePair(above + c + 4, below + c + 4, row + c + 4)) *
                scale;
        }
        if (!nearSink) {
            simd::store(out + i, r);
            continue;
        }
        const f32x4 ex = centreX - cellColumns(i) * pixelX;
        const i32x4 inside = ex * ex + ey2 < radius2;
        simd::store(out + i, simd::select(inside, r - strength, r));
    }
}

// Row j of the divergence. The four-cell interior of rows 1 ... height - 2
// (wide: velocity of output's size) reads its neighbours unclamped; the
// border cells go one at a time.
template <bool vex>
SOLVER_INLINE void divergenceRow(const ComputeDivergenceProgram& program, int32_t j, CellBody body, bool wide) {
    const ScalarGrid& out = program.output;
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
            divergenceRowFour<slidesLanes<vex>(), true>(program, j, 1, end);
        else
            divergenceRowFour<slidesLanes<vex>(), false>(program, j, 1, end);
        i = end;
    }
    for (; i < out.width; ++i) row[i] = divergenceCell(program, i, j);
}

template <bool vex>
SOLVER_INLINE void divergenceRows(const ComputeDivergenceProgram& program, CellBody body) {
    const bool wide = sameCells(program.velocity, program.output);
    for (int32_t j = 0; j < program.output.height; ++j) divergenceRow<vex>(program, j, body, wide);
}

void divergenceBaseline(const ComputeDivergenceProgram& program, CellBody body) {
    divergenceRows<false>(program, body);
}

#if defined(__x86_64__)
SOLVER_VEX_BODY void divergenceVex(const ComputeDivergenceProgram& program) {
    divergenceRows<true>(program, CellBody::fourCell);
}
#endif

// ------------------------------------------------------------------ Jacobi

// The neighbours summed as two diagonal pairs, (right + above) + (below +
// left), then the weighted divergence: the pair (right + above) of a cell is
// the pair (below + left) of the cell up and to the right, so the row-block
// body forms each pair once and uses it for both cells. The program's
// evaluate adds the same five terms in another order.
SOLVER_INLINE float neighbourSum(const float* p, int32_t width) {
    return (p[1] + p[width]) + (p[-width] + p[-1]);
}

SOLVER_INLINE float jacobiCell(const float* p, const float* d, int32_t width, float alpha, float inverseBeta) {
    return (neighbourSum(p, width) + alpha * d[0]) * inverseBeta;
}

// The same with alpha x divergence already formed (weighted).
SOLVER_INLINE float weightedJacobiCell(const float* p, float weighted, int32_t width, float inverseBeta) {
    return (neighbourSum(p, width) + weighted) * inverseBeta;
}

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
SOLVER_INLINE void jacobiRow(const JacobiRow& row, int32_t width, int32_t fourEnd, float alpha, float inverseBeta) {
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
        const f32x4 sum = ((simd::load(p + i + 1) + simd::load(p + i + width)) +
                           (simd::load(p + i - width) + simd::load(p + i - 1))) +
                          term;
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
            o[i] = weightedJacobiCell(p + i, term, width, inverseBeta);
        }
    }
}

// Interior rows a ... a + rows - 1 of a weighted iteration (p, w, o at row
// a). Each group forms, for each of its rows k, the pairs
// E(k) = p(c + 1, a + k) + p(c, a + k + 1) of its four columns c; the cells
// of row k add E(k) and the pairs of row k - 1 one column to the left (row
// k - 1's pairs slid by one lane against those of the group before, one
// palignr each in the VEX encoding), except the first row, whose lower pairs
// are added from two loads. Each row's centre vectors are loaded once and
// serve as the upper neighbours of the row below and, slid against the group
// after, as their own right neighbours. The loads reach three cells before
// row a and up to three past the last row's last group: cells of the rows
// around, which interior rows have; their lanes are discarded.
template <int rows>
SOLVER_INLINE void jacobiRowsWeighted(const float* p, const float* w, float* o, int32_t width, int32_t fourEnd,
                                      float inverseBeta) {
    const f32x4 quarter = simd::splat(inverseBeta);
    const float* below = p - width;
    const float* above = p + size_t(rows) * width;
    for (int k = 0; k < rows; ++k) {
        o[size_t(k) * width] = 0.0f;
        o[size_t(k) * width + width - 1] = 0.0f;
    }
    int32_t i = 1;
    if (fourEnd > 1) {
        f32x4 c[rows], pairsBefore[rows];
        for (int k = 0; k < rows; ++k) {
            c[k] = simd::load(p + size_t(k) * width + 1);
            // Only lane 3 (column 0) is read: p(1, a + k) + p(0, a + k + 1).
            pairsBefore[k] = simd::load(p + size_t(k) * width - 2) + simd::load(p + size_t(k + 1) * width - 3);
        }
        for (; i < fourEnd; i += 4) {
            f32x4 next[rows], pairs[rows];
            for (int k = 0; k < rows; ++k) next[k] = simd::load(p + size_t(k) * width + i + 4);
            for (int k = 0; k < rows; ++k) {
                const f32x4 up = k == rows - 1 ? simd::load(above + i) : c[k + 1];
                pairs[k] = simd::lanesFrom<1>(c[k], next[k]) + up;
            }
            for (int k = 0; k < rows; ++k) {
                const f32x4 lower = k == 0 ? simd::load(below + i) + simd::load(p + i - 1)
                                           : simd::lanesFrom<3>(pairsBefore[k - 1], pairs[k - 1]);
                simd::store(o + size_t(k) * width + i,
                            ((pairs[k] + lower) + simd::load(w + size_t(k) * width + i)) * quarter);
            }
            for (int k = 0; k < rows; ++k) {
                c[k] = next[k];
                pairsBefore[k] = pairs[k];
            }
        }
    }
    for (int k = 0; k < rows; ++k) {
        const size_t row = size_t(k) * width;
        for (int32_t c = i; c < width - 1; ++c)
            o[row + c] = weightedJacobiCell(p + row + c, w[row + c], width, inverseBeta);
    }
}

void clearBorderRows(const ScalarGrid& grid) {
    std::memset(grid.data, 0, size_t(grid.width) * sizeof(float));
    std::memset(grid.data + size_t(grid.height - 1) * grid.width, 0, size_t(grid.width) * sizeof(float));
}

struct PressureSweep {
    float* iterates[2];  // iterate t goes to iterates[t % 2]
    const float* divergence;
    float* weighted;
    int32_t width, height, iterations;
    float alpha, inverseBeta;
    // When set, the sweep computes the divergence rows (into divergence)
    // just before the first iteration reads them.
    const ComputeDivergenceProgram* divergenceProgram;
};

// The solve in one sweep, the iterations advancing together. In pass s,
// iteration t (1-based) computes the rowsPerPass rows from
// 1 + rowsPerPass (s - 1) - (t - 1), those of the interior: one row behind
// iteration t - 1, which has just computed the rows above them. So each
// iteration finds the rows it reads complete, and overwrites (in the iterate
// before the one it reads) only rows that no later pass reads. The rows in
// flight, about iterations + rowsPerPass of each grid, stay in the
// first-level cache also at 180 cells a row. Bodies that slide lanes take
// rows three at a time.
template <bool vex>
SOLVER_INLINE void sweepPressure(const PressureSweep& sweep) {
    const int32_t width = sweep.width;
    const int32_t fourEnd = fourCellEnd(1, width - 1, CellBody::fourCell);
    constexpr int64_t rowsPerPass = slidesLanes<vex>() ? 3 : 1;
    const int64_t lastRow = sweep.height - 2;
    const ComputeDivergenceProgram* divergence = sweep.divergenceProgram;
    if (divergence != nullptr) divergenceRow<vex>(*divergence, 0, CellBody::fourCell, true);
    for (int64_t s = 1;; ++s) {
        bool any = false;
        for (int64_t t = 1; t <= sweep.iterations; ++t) {
            const int64_t start = 1 + rowsPerPass * (s - 1) - (t - 1);
            if (start > lastRow) continue;
            if (start + rowsPerPass <= 1) break;
            any = true;
            const int64_t first = std::max<int64_t>(start, 1);
            const int64_t rows = std::min(start + rowsPerPass, lastRow + 1) - first;
            const size_t row = size_t(first) * width;
            float* out = sweep.iterates[t % 2] + row;
            if (t == 1) {
                for (int64_t k = 0; k < rows; ++k) {
                    if (divergence != nullptr)
                        divergenceRow<vex>(*divergence, int32_t(first + k), CellBody::fourCell, true);
                    const size_t at = row + size_t(k) * width;
                    jacobiRow<JacobiSource::fromZero>(
                        {nullptr, sweep.divergence + at, sweep.weighted + at, out + size_t(k) * width}, width,
                        fourEnd, sweep.alpha, sweep.inverseBeta);
                }
            } else if (slidesLanes<vex>()) {
                const float* in = sweep.iterates[(t - 1) % 2] + row;
                const float* w = sweep.weighted + row;
                switch (rows) {
                    case 3: jacobiRowsWeighted<3>(in, w, out, width, fourEnd, sweep.inverseBeta); break;
                    case 2: jacobiRowsWeighted<2>(in, w, out, width, fourEnd, sweep.inverseBeta); break;
                    default: jacobiRowsWeighted<1>(in, w, out, width, fourEnd, sweep.inverseBeta); break;
                }
            } else {
                jacobiRow<JacobiSource::weighted>(
                    {sweep.iterates[(t - 1) % 2] + row, sweep.weighted + row, nullptr, out}, width, fourEnd,
                    sweep.alpha, sweep.inverseBeta);
            }
        }
        if (!any) break;
    }
    if (divergence != nullptr) divergenceRow<vex>(*divergence, sweep.height - 1, CellBody::fourCell, true);
}

void sweepPressureBaseline(const PressureSweep& sweep) { sweepPressure<false>(sweep); }

#if defined(__x86_64__)
SOLVER_VEX_BODY void sweepPressureVex(const PressureSweep& sweep) { sweepPressure<true>(sweep); }
#endif

// Checks the grids of a solve from zero, clears the iterates' border rows and
// runs the sweep in the chosen encoding.
bool solveFromZero(const JacobiProgram& program, const ScalarGrid& pressure, const ScalarGrid& scratch,
                   const ScalarGrid& weighted, int32_t iterations, Encoding encoding,
                   const ComputeDivergenceProgram* divergenceProgram) {
    const ScalarGrid& divergence = program.divergence;
    const int32_t width = divergence.width, height = divergence.height;
    if (!hasStorage(divergence) || width <= 2 || height <= 2 || !hasStorage(pressure) ||
        !sameCells(pressure, divergence) || !hasStorage(scratch) || !sameCells(scratch, divergence) ||
        !hasStorage(weighted) || !sameCells(weighted, divergence))
        return false;
    clearBorderRows(pressure);
    clearBorderRows(scratch);
    const PressureSweep sweep{{pressure.data, scratch.data}, divergence.data, weighted.data, width, height,
                              iterations, program.alpha, program.inverseBeta, divergenceProgram};
#if defined(__x86_64__)
    if (vexBody(CellBody::fourCell, encoding)) {
        sweepPressureVex(sweep);
        return true;
    }
#endif
    (void)encoding;
    sweepPressureBaseline(sweep);
    return true;
}

// ---------------------------------------------------------------- gradient

SOLVER_INLINE void gradientCell(const SubtractGradientProgram& p, int32_t i, int32_t j, float* out) {
    const VectorGrid& v = p.velocity;
    const ScalarGrid& q = p.pressure;
    const float* w = v.data + (size_t(clampIndex(j, v.height)) * v.width + clampIndex(i, v.width)) * 2;
    auto pressure = [&](int32_t x, int32_t y) {
        return q.data[size_t(clampIndex(y, q.height)) * q.width + clampIndex(x, q.width)];
    };
    out[0] = w[0] - p.gradientScale * (pressure(i + 1, j) - pressure(i - 1, j));
    out[1] = w[1] - p.gradientScale * (pressure(i, j + 1) - pressure(i, j - 1));
}

// Columns first ... end of an interior row in four-cell groups; with pack,
// each group is also packed into bytes (the row's texture) as the export
// packs it, two groups at a time.
template <bool pack>
SOLVER_INLINE void gradientRowFour(const SubtractGradientProgram& p, int32_t j, int32_t first, int32_t end,
                                   uint8_t* bytes) {
    const int32_t width = p.output.width;
    const float* pressure = p.pressure.data + size_t(j) * width;
    const float* velocity = p.velocity.data + size_t(j) * width * 2;
    float* out = p.output.data + size_t(j) * width * 2;
    const f32x4 scale = simd::splat(p.gradientScale);
    // Cells i ... i + 3 into cells[0] and cells[1], and stored.
    auto group = [&](int32_t i, f32x4* cells) {
        const f32x4 gx = scale * (simd::load(pressure + i + 1) - simd::load(pressure + i - 1));
        const f32x4 gy = scale * (simd::load(pressure + i + width) - simd::load(pressure + i - width));
        cells[0] = simd::load(velocity + i * 2) - simd::interleaveLow(gx, gy);
        cells[1] = simd::load(velocity + i * 2 + 4) - simd::interleaveHigh(gx, gy);
        simd::store(out + i * 2, cells[0]);
        simd::store(out + i * 2 + 4, cells[1]);
    };
    int32_t i = first;
    if (pack && i + 8 <= end) {
        // Software-pipelined: the gradient of the next eight cells is issued
        // before the packing of the eight before them.
        f32x4 cells[4];
        group(i, cells);
        group(i + 4, cells + 2);
        for (i += 8; i + 8 <= end; i += 8) {
            f32x4 next[4];
            group(i, next);
            group(i + 4, next + 2);
            packGroups<2>(cells, bytes + (i - 8) * 4);
            for (int k = 0; k < 4; ++k) cells[k] = next[k];
        }
        packGroups<2>(cells, bytes + (i - 8) * 4);
    }
    for (; i < end; i += 4) {
        f32x4 cells[2];
        group(i, cells);
        if (pack) packFourCells(cells[0], cells[1], bytes + i * 4);
    }
}

// Row j of the gradient subtraction (wide: all three grids of one size), and
// with pack its texture row in bytes.
template <bool pack>
SOLVER_INLINE void gradientRow(const SubtractGradientProgram& program, int32_t j, CellBody body, bool wide,
                               uint8_t* bytes) {
    const VectorGrid& out = program.output;
    float* row = out.data + size_t(j) * out.width * 2;
    const bool interiorRow = wide && j > 0 && j < out.height - 1;
    if (!(interiorRow && out.width > 2)) {
        for (int32_t i = 0; i < out.width; ++i) gradientCell(program, i, j, row + i * 2);
        if (pack) packRow(row, bytes, out.width, fourCellEnd(0, out.width, CellBody::fourCell));
        return;
    }
    gradientCell(program, 0, j, row);
    if (pack) packCell(row, bytes);
    const int32_t end = fourCellEnd(1, out.width - 1, body);
    gradientRowFour<pack>(program, j, 1, end, bytes);
    for (int32_t i = end; i < out.width; ++i) {
        gradientCell(program, i, j, row + i * 2);
        if (pack) packCell(row + i * 2, bytes + i * 4);
    }
}

// All rows; with bytes (width x height x 4 of them) also packed.
SOLVER_INLINE void gradientRows(const SubtractGradientProgram& program, CellBody body, uint8_t* bytes) {
    const VectorGrid& out = program.output;
    const bool wide = sameCells(program.velocity, out) && sameCells(program.pressure, out);
    for (int32_t j = 0; j < out.height; ++j) {
        if (bytes == nullptr)
            gradientRow<false>(program, j, body, wide, nullptr);
        else
            gradientRow<true>(program, j, body, wide, bytes + size_t(j) * out.width * 4);
    }
}

void gradientBaseline(const SubtractGradientProgram& program, CellBody body, uint8_t* bytes) {
    gradientRows(program, body, bytes);
}

#if defined(__x86_64__)
SOLVER_VEX_BODY void gradientVex(const SubtractGradientProgram& program, uint8_t* bytes) {
    gradientRows(program, CellBody::fourCell, bytes);
}
#endif

void runGradient(const SubtractGradientProgram& program, CellBody body, Encoding encoding, uint8_t* bytes) {
#if defined(__x86_64__)
    if (vexBody(body, encoding)) {
        gradientVex(program, bytes);
        return;
    }
#endif
    (void)encoding;
    gradientBaseline(program, body, bytes);
}

}  // namespace

void computeDivergence(const ComputeDivergenceProgram& program, CellBody body, Encoding encoding) {
    if (!hasStorage(program.output) || !hasStorage(program.velocity)) return;
#if defined(__x86_64__)
    if (vexBody(body, encoding)) {
        divergenceVex(program);
        return;
    }
#endif
    (void)encoding;
    divergenceBaseline(program, body);
}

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
                           const ScalarGrid& weighted, int32_t iterations, Encoding encoding) {
    return solveFromZero(program, pressure, scratch, weighted, iterations, encoding, nullptr);
}

bool solveDivergenceAndPressure(const ComputeDivergenceProgram& divergence, const JacobiProgram& program,
                                const ScalarGrid& pressure, const ScalarGrid& scratch, const ScalarGrid& weighted,
                                int32_t iterations, Encoding encoding) {
    const ScalarGrid& out = divergence.output;
    if (iterations < 1 || !hasStorage(divergence.velocity) || !sameCells(divergence.velocity, out) ||
        out.data != program.divergence.data || !sameCells(out, program.divergence))
        return false;
    return solveFromZero(program, pressure, scratch, weighted, iterations, encoding, &divergence);
}

void subtractGradient(const SubtractGradientProgram& program, CellBody body, Encoding encoding) {
    const VectorGrid& out = program.output;
    if (!hasStorage(out) || !hasStorage(program.velocity) || !hasStorage(program.pressure)) return;
    runGradient(program, body, encoding, nullptr);
}

bool subtractGradientAndExport(const SubtractGradientProgram& program, uint8_t* bytes, Encoding encoding) {
    const VectorGrid& out = program.output;
    if (bytes == nullptr || !hasStorage(out) || !hasStorage(program.velocity) || !hasStorage(program.pressure))
        return false;
    runGradient(program, CellBody::fourCell, encoding, bytes);
    return true;
}
