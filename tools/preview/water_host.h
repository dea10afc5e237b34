// What the host does around the library's water calls: choose the mesh, keep
// the two water grids, turn heights into the per-vertex height triples, build
// the matrix that shows the mesh on the surface, and place touches on the grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The mesh: one vertex per cell of the water grids (columns = numDetailsWidth,
// rows = numDetailsHeight), spanning meshSizeWidth x meshSizeHeight model
// units, which the matrix stretches over the whole surface.
struct MeshLayout {
    int32_t numDetailsWidth;
    int32_t numDetailsHeight;
    int32_t meshSizeWidth;
    int32_t meshSizeHeight;
    int32_t vertexCount() const { return numDetailsWidth * numDetailsHeight; }
    int32_t indexCount() const { return 6 * (numDetailsWidth - 1) * (numDetailsHeight - 1); }
};

// About one vertex every cellPixels pixels, at most 65536 vertices (16-bit
// indices); square counts when squareCounts is set.
MeshLayout chooseMeshLayout(int width, int height, int cellPixels, bool squareCounts);

// The per-vertex triples (h, a, b) in the vertex order of the mesh (column by
// column, each column top to bottom): h the vertex's height, a the height of
// its left neighbour and b that of the neighbour below, so (h - a, h - b) is
// the slope in x and y (y up). Edge vertices repeat their own height.
// heights is row-major, columns x rows; triples holds 3 * columns * rows.
void fillHeightTriples(const float* heights, int32_t columns, int32_t rows, float* triples);

// Column-major matrix mapping the mesh rectangle (centred on the origin) onto
// clip space -1..1 in x and y.
void meshMatrix(const MeshLayout& mesh, float matrix[16]);

// True when every triangle of the index list joins vertices that are grid
// neighbours in the mesh's vertex order (so it triangulates the grid).
bool indicesJoinNeighbours(const uint16_t* indices, int32_t indexCount, const MeshLayout& mesh);

// The arguments of rippleWater for a touch at surface pixel (px, py), y down,
// so that the touch lands on the grid vertex under that pixel.
struct RipplePlace {
    int32_t areaWidth;
    int32_t areaHeight;
    float x;
    float y;
};
RipplePlace ripplePlace(int surfaceWidth, int surfaceHeight, const MeshLayout& mesh, float px,
                        float py);

// The host's two water grids: vertical velocity and height per cell.
struct WaterGrids {
    int32_t columns = 0;
    int32_t rows = 0;
    std::vector<float> velocities;
    std::vector<float> heights;
    explicit WaterGrids(const MeshLayout& mesh)
        : columns(mesh.numDetailsWidth),
          rows(mesh.numDetailsHeight),
          velocities(static_cast<size_t>(columns) * rows, 0.0f),
          heights(static_cast<size_t>(columns) * rows, 0.0f) {}
};
