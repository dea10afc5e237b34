// The velocity impulse along a fast drag and the export for the GPU. Every
// four-cell body performs the same float operations in the same order as its
// single-cell twin (the build disables contraction), so the two give
// bit-identical cells.
#include "ink/solver_passes.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/simd4.h"
#include "ink/solver_pass_common.h"

namespace {

using namespace solver_pass;

// ----------------------------------------------------------------- impulse

inline void impulseCell(const AddVelocityProgram& p, Vec2 w, int32_t i, int32_t j, float* out) {
    // Cells are measured at their centres in surface pixels: at 12 pixels per cell, cell 0 lies at
    // 6 and cell 3 at 42.
    const float px = (float(i) + 0.5f) * p.Scale.x;
    const float py = (float(j) + 0.5f) * p.Scale.y;
    const float t = (px - p.previous.x) * p.normal.x + (py - p.previous.y) * p.normal.y;
    // normal is the unit direction of the drag, so t is the distance in pixels along it. Both
    // bounds are strict and the ends have no round caps: a cell that projects onto or past an end
    // keeps its velocity.
    if (0.0f < t && t < p.len) {
        const float qx = p.previous.x + t * p.normal.x;
        const float qy = p.previous.y + t * p.normal.y;
        const float ex = px - qx, ey = py - qy;
        const float d = std::sqrt(ex * ex + ey * ey);
        if (d < p.Radius) {
            // The factor grows with the distance d from the line, 0.1 at one pixel and 0.2 at two,
            // so a cell centred exactly on the segment gets no push. The vector adds the offset
            // from the foot point q to the distance still to go to the drag's end.
            w.x = w.x + 0.1f * d * ((px - qx) + (p.current.x - qx));
            w.y = w.y + 0.1f * d * ((py - qy) + (p.current.y - qy));
        }
    }
    out[0] = w.x;
    out[1] = w.y;
}

// Indexes velocity with output's width, so both grids must have the same size. addVelocityImpulse
// ensures this by asking for the single-cell body otherwise, which leaves no columns to this loop.
void impulseRowFour(const AddVelocityProgram& p, int32_t j, int32_t end) {
    const int32_t width = p.output.width;
    const float* velocity = p.velocity.data + size_t(j) * width * 2;
    float* out = p.output.data + size_t(j) * width * 2;
    const f32x4 scaleX = simd::splat(p.Scale.x);
    const float py = (float(j) + 0.5f) * p.Scale.y;
    const f32x4 pyv = simd::splat(py);
    // The y term of t is the same along a row; taking it out of the loop keeps impulseCell's
    // rounding, since the two products are still formed separately and then added.
    const f32x4 alongY = simd::splat((py - p.previous.y) * p.normal.y);
    const f32x4 previousX = simd::splat(p.previous.x), previousY = simd::splat(p.previous.y);
    const f32x4 normalX = simd::splat(p.normal.x), normalY = simd::splat(p.normal.y);
    const f32x4 len = simd::splat(p.len), radius = simd::splat(p.Radius);
    const f32x4 currentX = simd::splat(p.current.x), currentY = simd::splat(p.current.y);
    for (int32_t i = 0; i < end; i += 4) {
        // a holds cells i and i + 1 as x, y, x, y, and b holds cells i + 2 and i + 3.
        const f32x4 a = simd::load(velocity + i * 2), b = simd::load(velocity + i * 2 + 4);
        const f32x4 px = (cellColumns(i) + 0.5f) * scaleX;
        const f32x4 t = (px - previousX) * normalX + alongY;
        const i32x4 onSegment = (t > 0.0f) & (t < len);
        // Untouched cells must still be stored: output is another grid, and it becomes the
        // velocity after the swap.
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
        // The push is computed in all four lanes, and the mask then keeps the old component where
        // the cell was missed.
        const f32x4 nx = simd::select(hit, vx + 0.1f * d * ((px - qx) + (currentX - qx)), vx);
        const f32x4 ny = simd::select(hit, vy + 0.1f * d * ((pyv - qy) + (currentY - qy)), vy);
        simd::store(out + i * 2, simd::interleaveLow(nx, ny));
        simd::store(out + i * 2 + 4, simd::interleaveHigh(nx, ny));
    }
}

// ------------------------------------------------------------------ export

// Rows of columns cells (of rowFloats floats apart) into rows of rowBytes
// bytes: four-cell groups up to fourEnd, single cells after.
SOLVER_INLINE void exportRows(const float* grid, size_t rowFloats, uint8_t* bytes, size_t rowBytes, int32_t rows,
                              int32_t columns, int32_t fourEnd) {
    for (int32_t j = 0; j < rows; ++j) packRow(grid + j * rowFloats, bytes + j * rowBytes, columns, fourEnd);
}

void exportRowsBaseline(const float* grid, size_t rowFloats, uint8_t* bytes, size_t rowBytes, int32_t rows,
                        int32_t columns, int32_t fourEnd) {
    exportRows(grid, rowFloats, bytes, rowBytes, rows, columns, fourEnd);
}

#if defined(__x86_64__)
// The same exportRows body under another instruction encoding; exportVelocity calls it only when
// vexBody accepts the body and encoding.
SOLVER_VEX_BODY void exportRowsVex(const float* grid, size_t rowFloats, uint8_t* bytes, size_t rowBytes,
                                   int32_t rows, int32_t columns, int32_t fourEnd) {
    exportRows(grid, rowFloats, bytes, rowBytes, rows, columns, fourEnd);
}
#endif

}  // namespace

PackedComponent packVelocityComponent(float c) { return packComponent(c); }

void addVelocityImpulse(SolverState& state, float previousX, float previousY, float currentX,
                        float currentY, CellBody body) {
    const SolverInputs& in = state.solverInputs;
    // 64-bit: touch values come from the host and may be any int.
    const int64_t x = in.touchX, y = int64_t(in.surfaceHeight) - in.touchY, m = in.edgeMargin;
    // The bounds are strict: a margin of 10 on a width of 1080 admits x from 11 to 1069. Returning
    // here comes before the swap, so velocityGrid stays the current grid.
    if (!(m < x && x < in.surfaceWidth - m && m < y && y < in.surfaceHeight - m)) return;

    AddVelocityProgram& p = state.fluid.addVelocity;
    const float height = float(in.surfaceHeight);
    p.output = state.velocityScratch;
    p.velocity = state.velocityGrid;
    p.Scale = {float(in.surfaceWidth) / float(in.gridWidth), height / float(in.gridHeight)};
    p.texelSize = {1.0f / float(in.gridWidth), 1.0f / float(in.gridHeight)};
    // Host points have y down while rows are counted with y up, so both ends are flipped, as the
    // touch was above.
    p.previous = {previousX, height - previousY};
    p.current = {currentX, height - currentY};
    const float dx = p.current.x - p.previous.x, dy = p.current.y - p.previous.y;
    float len = std::sqrt(dx * dx + dy * dy);
    // A drag without movement would divide by zero. With length 1 the normal becomes (0, 0), t is
    // 0 for every cell and no cell passes 0 < t.
    if (len == 0.0f) len = 1.0f;
    p.len = len;
    p.normal = {dx / len, dy / len};
    p.Radius = in.inkRadius;

    const VectorGrid& out = p.output;
    if (hasStorage(out)) {
        // Only grids of the same size can be read cell by cell; otherwise each output cell samples
        // velocity at its own centre in texture coordinates.
        const bool direct = sameCells(p.velocity, out);
        const int32_t fourEnd = fourCellEnd(0, out.width, direct ? body : CellBody::single);
        // Rows whose centres lie a radius (and a pixel for rounding) beyond
        // the segment's rows keep their velocity: the four-cell body copies
        // them, each run of such rows at once.
        const float reachLow = std::fmin(p.previous.y, p.current.y) - p.Radius - 1.0f;
        const float reachHigh = std::fmax(p.previous.y, p.current.y) + p.Radius + 1.0f;
        const size_t rowFloats = size_t(out.width) * 2;
        int32_t copiesFrom = 0;  // first row of the run of rows to copy
        // Copies rows copiesFrom up to but not including end, and does nothing when that range is
        // empty.
        auto copyRowsUpTo = [&](int32_t end) {
            if (end > copiesFrom)
                std::memcpy(out.data + copiesFrom * rowFloats, p.velocity.data + copiesFrom * rowFloats,
                            size_t(end - copiesFrom) * rowFloats * sizeof(float));
        };
        for (int32_t j = 0; j < out.height; ++j) {
            float* row = out.data + j * rowFloats;
            const float py = (float(j) + 0.5f) * p.Scale.y;
            // For a segment from y 100 to 140 with radius 2, the reach is 97 to 143. At 12 pixels
            // per row, only rows 8 to 11 (centres 102 to 138) are computed; rows 0 to 7 are copied
            // when row 8 is reached, and those from 12 on after the loop.
            if (direct && body == CellBody::fourCell && (py < reachLow || py > reachHigh)) continue;
            copyRowsUpTo(j);
            // Moving past row j keeps a later copy from overwriting the row about to be computed.
            copiesFrom = j + 1;
            impulseRowFour(p, j, fourEnd);
            for (int32_t i = fourEnd; i < out.width; ++i) {
                const Vec2 w = direct ? Vec2{p.velocity.data[(size_t(j) * out.width + i) * 2],
                                             p.velocity.data[(size_t(j) * out.width + i) * 2 + 1]}
                                      : sampleNearest(p.velocity, (float(i) + 0.5f) * p.texelSize.x,
                                                      (float(j) + 0.5f) * p.texelSize.y);
                impulseCell(p, w, i, j, row + i * 2);
            }
        }
        copyRowsUpTo(out.height);
    }
    swapGrids(state.velocityGrid, state.velocityScratch);
}

void exportVelocity(SolverState& state, VectorGrid grid, RenderTarget target, CellBody body, Encoding encoding) {
    if (target.width <= 0 || target.height <= 0) return;
    if (state.velocityBytes == nullptr) {
        // The product of two positive 32-bit sizes and 4 fits in 64 bits, so the comparison with
        // SIZE_MAX catches a size that a 32-bit size_t would truncate. An existing buffer is used
        // as it is and must already hold 4 bytes per target cell.
        const uint64_t bytes = uint64_t(target.width) * uint64_t(target.height) * 4;
        if (bytes > SIZE_MAX) return;
        state.velocityBytes = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
        if (state.velocityBytes == nullptr) return;
        // Cells that the grid does not cover are uploaded too: they start as
        // zero velocity, never as stale heap bytes.
        const PackedComponent zero = packVelocityComponent(0.0f);
        // Zero velocity is not a zero byte: 0 + 127 packs to high 127 and low 0, while cleared
        // bytes would mean -127.
        for (size_t k = 0; k < size_t(bytes); k += 2) {
            state.velocityBytes[k] = zero.high;
            state.velocityBytes[k + 1] = zero.low;
        }
    }
    // This check follows the allocation, so an empty grid still leaves a new buffer of zero
    // velocity to upload.
    if (!hasStorage(grid)) return;
    // The grid and the target have one size; should they not, only the cells
    // that both have are packed.
    const int32_t rows = target.height < grid.height ? target.height : grid.height;
    const int32_t columns = target.width < grid.width ? target.width : grid.width;
    const int32_t fourEnd = fourCellEnd(0, columns, body);
#if defined(__x86_64__)
    if (vexBody(body, encoding)) {
        exportRowsVex(grid.data, size_t(grid.width) * 2, state.velocityBytes, size_t(target.width) * 4, rows, columns,
                      fourEnd);
        return;
    }
#endif
    (void)encoding;
    // Each side steps by its own width: a grid of 80 columns in a target of 90 leaves the last 10
    // cells of each row as they were.
    exportRowsBaseline(grid.data, size_t(grid.width) * 2, state.velocityBytes, size_t(target.width) * 4, rows,
                       columns, fourEnd);
}
