// The pressure projection: divergence with the sink, the Jacobi solve and the
// gradient subtraction. Every four-cell body performs the same float operations in the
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

}  // namespace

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
