/*
 * Computes the geometry that ties the surface, the mesh and the water grids together. The mesh
 * layout is chosen first, and the matrix, the index check and the touch placement all read it.
 * Grids are stored row by row but vertices are numbered column by column, and most of the index
 * arithmetic here converts between the two. The functions keep no state.
 */
#include "preview/water_host.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Model units of the mesh's shorter side. The shader's view ray starts 30
// units in front of the mesh, so a mesh this small is seen almost straight on
// and refraction looks alike all over the surface.
constexpr int32_t meshUnitsShortSide = 10;
constexpr int32_t maxVertices = 65536;
}  // namespace

// The shorter side always spans meshUnitsShortSide units, and the longer one is scaled and
// rounded: 1080 x 1920 gives 10 x 18.
MeshLayout chooseMeshLayout(int width, int height, int cellPixels, bool squareCounts) {
    MeshLayout mesh{};
    int shortSide = std::min(width, height);
    mesh.meshSizeWidth = std::max(1, static_cast<int32_t>(std::lround(
                                         static_cast<double>(meshUnitsShortSide) * width / shortSide)));
    mesh.meshSizeHeight = std::max(1, static_cast<int32_t>(std::lround(
                                          static_cast<double>(meshUnitsShortSide) * height / shortSide)));
    // Cells grow by a pixel until the vertices fit. For 1080 x 1920 starting at 4, the counts are
    // 271 x 481, then 217 x 385, both too many, and 181 x 321 = 58101 fits at 6.
    for (int cell = std::max(1, cellPixels);; ++cell) {
        int32_t columns = std::max(2, width / cell + 1);
        int32_t rows = std::max(2, height / cell + 1);
        if (squareCounts) columns = rows = std::max(columns, rows);
        if (static_cast<int64_t>(columns) * rows <= maxVertices) {
            mesh.numDetailsWidth = columns;
            mesh.numDetailsHeight = rows;
            return mesh;
        }
    }
}

void fillHeightTriples(const float* heights, int32_t columns, int32_t rows, float* triples) {
    for (int32_t c = 0; c < columns; ++c) {
        const int32_t left = c > 0 ? c - 1 : c;
        float* out = triples + static_cast<size_t>(c) * rows * 3;
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t below = r + 1 < rows ? r + 1 : r;
            out[3 * r + 0] = heights[static_cast<size_t>(r) * columns + c];
            out[3 * r + 1] = heights[static_cast<size_t>(r) * columns + left];
            out[3 * r + 2] = heights[static_cast<size_t>(below) * columns + c];
        }
    }
}

void meshMatrix(const MeshLayout& mesh, float matrix[16]) {
    std::fill(matrix, matrix + 16, 0.0f);
    // Half the mesh width must land on 1: at width 10 the factor is 0.2, and x = 5 maps to 1.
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
            // Dividing by rows gives the column and the remainder the row. With 5 rows, vertices 4
            // and 5 are consecutive but lie in rows 4 and 0, so they are refused.
            if (std::abs(a / rows - b / rows) > 1 || std::abs(a % rows - b % rows) > 1) return false;
        }
    }
    return true;
}

RipplePlace ripplePlace(int surfaceWidth, int surfaceHeight, const MeshLayout& mesh, float px,
                        float py) {
    // rippleWater puts the touch at grid coordinate (x / area + 0.5) * cells;
    // vertex c sits at pixel c * width / (columns - 1).
    const float columns = static_cast<float>(mesh.numDetailsWidth);
    const float rows = static_cast<float>(mesh.numDetailsHeight);
    const float w = static_cast<float>(surfaceWidth), h = static_cast<float>(surfaceHeight);
    // With width 100, 11 columns and px 50, gridX is 5 and x about -4.55, which rippleWater's
    // formula turns back into 5.
    const float gridX = px / w * (columns - 1.0f), gridY = py / h * (rows - 1.0f);
    return RipplePlace{surfaceWidth, surfaceHeight, (gridX / columns - 0.5f) * w,
                       (gridY / rows - 0.5f) * h};
}
