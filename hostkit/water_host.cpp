/*
 * Sizes the water grid and its mesh, resamples heights for drawing and turns touches into ripples.
 * The grid chosen from the surface feeds chooseMeshLayout, and both then drive fillHeightTriples,
 * while meshMatrix needs the layout alone. Touches take a separate path through FingerOnWater:
 * fingerEvent records a frame's events in it, and fingerRipples, called once a frame after them,
 * turns them into ripples and clears the event flags. ripplePlace converts a pixel position into
 * arguments for rippleWater.
 */
#include "hostkit/water_host.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// About 8 pixels a cell on a 540-pixel-wide surface.
constexpr double cellsAcrossShortSide = 67.0;
// Model units of the mesh's shorter side. The shader's view ray starts 30
// units in front of the mesh, so a mesh this small is seen almost straight on
// and refraction looks alike all over the surface.
constexpr double meshUnitsShortSide = 10.0;
constexpr int32_t maxVertices = 65536;  // all reachable by 16-bit indices

// Counts grid points, one more than the cells between them. On 540 x 960 the sides get 67 + 1 = 68
// and lround(119.1) + 1 = 120.
int32_t cellsAlong(int side, int shortSide) {
    return static_cast<int32_t>(std::lround(cellsAcrossShortSide * side / shortSide)) + 1;
}

float sample(const float* heights, GridSize grid, float gx, float gy) {
    gx = std::clamp(gx, 0.0f, static_cast<float>(grid.columns - 1));
    gy = std::clamp(gy, 0.0f, static_cast<float>(grid.rows - 1));
    // Stopping at the second last column keeps row0[1] inside the row: with 68 columns, gx = 67
    // gives x0 = 66 and tx = 1. The grid needs at least two columns and two rows.
    const int32_t x0 = std::min(static_cast<int32_t>(gx), grid.columns - 2);
    const int32_t y0 = std::min(static_cast<int32_t>(gy), grid.rows - 2);
    const float tx = gx - static_cast<float>(x0), ty = gy - static_cast<float>(y0);
    const float* row0 = heights + static_cast<size_t>(y0) * grid.columns + x0;
    const float* row1 = row0 + grid.columns;
    const float top = row0[0] + (row0[1] - row0[0]) * tx;
    const float bottom = row1[0] + (row1[1] - row1[0]) * tx;
    return top + (bottom - top) * ty;
}
}  // namespace

GridSize chooseWaterGrid(int width, int height) {
    const int shortSide = std::max(1, std::min(width, height));
    return GridSize{cellsAlong(width, shortSide), cellsAlong(height, shortSide)};
}

MeshLayout chooseMeshLayout(int width, int height, GridSize grid) {
    const int shortSide = std::max(1, std::min(width, height));
    MeshLayout mesh{};
    mesh.meshSizeWidth = std::max(1, static_cast<int32_t>(std::lround(meshUnitsShortSide * width / shortSide)));
    mesh.meshSizeHeight = std::max(1, static_cast<int32_t>(std::lround(meshUnitsShortSide * height / shortSide)));
    mesh.numDetailsWidth = grid.columns;
    mesh.numDetailsHeight = grid.rows;
    const double points = static_cast<double>(grid.columns) * grid.rows;
    if (points > maxVertices) {
        // Scaling both sides by the square root keeps their proportions. A grid of 68 x 2000 has
        // 136000 points, so scale is 0.694 and the mesh becomes 47 x 1388 = 65236 vertices.
        const double scale = std::sqrt(maxVertices / points);
        mesh.numDetailsWidth = std::clamp(static_cast<int32_t>(grid.columns * scale), 2, grid.columns);
        mesh.numDetailsHeight = std::clamp(static_cast<int32_t>(grid.rows * scale), 2,
                                           std::max(2, maxVertices / mesh.numDetailsWidth));
    }
    return mesh;
}

void fillHeightTriples(const float* heights, GridSize grid, const MeshLayout& mesh, float* triples) {
    // Puts the last vertex on the last grid column; with one vertex per column the step is 1. The
    // mesh needs at least two vertices each way for the divisions.
    const float stepX = static_cast<float>(grid.columns - 1) / static_cast<float>(mesh.numDetailsWidth - 1);
    const float stepY = static_cast<float>(grid.rows - 1) / static_cast<float>(mesh.numDetailsHeight - 1);
    for (int32_t c = 0; c < mesh.numDetailsWidth; ++c) {
        const float gx = static_cast<float>(c) * stepX;
        float* out = triples + static_cast<size_t>(c) * mesh.numDetailsHeight * 3;
        for (int32_t r = 0; r < mesh.numDetailsHeight; ++r) {
            const float gy = static_cast<float>(r) * stepY;
            out[3 * r + 0] = sample(heights, grid, gx, gy);
            out[3 * r + 1] = sample(heights, grid, gx - 1.0f, gy);
            out[3 * r + 2] = sample(heights, grid, gx, gy + 1.0f);
        }
    }
}

void meshMatrix(const MeshLayout& mesh, float matrix[16]) {
    std::fill(matrix, matrix + 16, 0.0f);
    matrix[0] = 2.0f / static_cast<float>(mesh.meshSizeWidth);
    matrix[5] = 2.0f / static_cast<float>(mesh.meshSizeHeight);
    matrix[10] = 1.0f;
    matrix[15] = 1.0f;
}

bool indicesJoinNeighbours(const uint16_t* indices, int32_t indexCount, const MeshLayout& mesh) {
    const int32_t rows = mesh.numDetailsHeight;
    for (int32_t t = 0; t + 2 < indexCount; t += 3) {
        for (int i = 0; i < 3; ++i) {
            int32_t a = indices[t + i], b = indices[t + (i + 1) % 3];
            if (a >= mesh.vertexCount() || b >= mesh.vertexCount()) return false;
            // Vertices are numbered down each column, so a / rows is the column and a % rows the
            // row. With 120 rows, 119 and 120 differ by one yet lie at opposite ends of
            // neighbouring columns and are refused.
            if (std::abs(a / rows - b / rows) > 1 || std::abs(a % rows - b % rows) > 1) return false;
        }
    }
    return true;
}

RipplePlace ripplePlace(int surfaceWidth, int surfaceHeight, GridSize grid, float px, float py) {
    // rippleWater puts the touch at grid coordinate (x / area + 0.5) * cells.
    const float columns = static_cast<float>(grid.columns), rows = static_cast<float>(grid.rows);
    const float w = static_cast<float>(surfaceWidth), h = static_cast<float>(surfaceHeight);
    // The surface spans columns - 1 steps while rippleWater scales by columns, so x is shifted to
    // match. At px = 270 of 540 with 68 columns, gridX is 33.5 and x is (33.5 / 68 - 0.5) x 540 =
    // -3.97.
    const float gridX = px / w * (columns - 1.0f), gridY = py / h * (rows - 1.0f);
    return RipplePlace{surfaceWidth, surfaceHeight, (gridX / columns - 0.5f) * w,
                       (gridY / rows - 0.5f) * h};
}

void fingerEvent(FingerOnWater& finger, int32_t action, float x, float y) {
    switch (action) {
    case 0:  // down
        finger.down = finger.landed = true;
        finger.landX = x;
        finger.landY = y;
        break;
    case 2:  // move
        if (finger.down) finger.moved = true;
        break;
    case 1:  // up
        // An up with no finger down leaves no rebound.
        finger.lifted = finger.down;
        finger.down = false;
        break;
    default:  // cancel: the finger leaves without a rebound
        finger.down = false;
        break;
    }
    finger.x = x;
    finger.y = y;
}

int fingerRipples(FingerOnWater& finger, FingerRipple out[2]) {
    int count = 0;
    // A landing outranks moves in the same frame. A down and up within one frame still give two
    // ripples, 1.0 where it landed and -0.6 where it lifted.
    if (finger.landed) {
        out[count++] = FingerRipple{finger.landX, finger.landY, landRippleShare};
    } else if (finger.down) {
        out[count++] = FingerRipple{finger.x, finger.y, finger.moved ? moveRippleShare : holdRippleShare};
    }
    if (finger.lifted) out[count++] = FingerRipple{finger.x, finger.y, liftRippleShare};
    finger.landed = finger.moved = finger.lifted = false;
    return count;
}
