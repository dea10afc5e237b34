// What the host does around the library's water calls: keep the two water
// grids, choose the mesh, turn heights into the per-vertex height triples,
// build the matrix that shows the mesh on the surface, and place touches on
// the grid.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The water grids have square cells, a fixed number across the surface's
// shorter side, so ripples look the same at every resolution.
struct GridSize {
    int32_t columns;
    int32_t rows;
};
GridSize chooseWaterGrid(int width, int height);

// The host's two water grids: vertical velocity and height per cell, row-major.
struct WaterGrids {
    GridSize size;
    std::vector<float> velocities;
    std::vector<float> heights;
    explicit WaterGrids(GridSize s)
        : size(s),
          velocities(static_cast<size_t>(s.columns) * s.rows, 0.0f),
          heights(static_cast<size_t>(s.columns) * s.rows, 0.0f) {}
};

// The drawn mesh, meshSizeWidth x meshSizeHeight model units, stretched over
// the whole surface by the matrix.
struct MeshLayout {
    int32_t numDetailsWidth;
    int32_t numDetailsHeight;
    int32_t meshSizeWidth;
    int32_t meshSizeHeight;
    int32_t vertexCount() const { return numDetailsWidth * numDetailsHeight; }
    int32_t indexCount() const { return 6 * (numDetailsWidth - 1) * (numDetailsHeight - 1); }
};

// One vertex per grid cell, so the counts follow the surface's shape; a grid
// of more than 65536 points gets fewer vertices in the same proportions, so
// the 16-bit indices reach every vertex.
MeshLayout chooseMeshLayout(int width, int height, GridSize grid);

// The per-vertex triples (h, a, b) in the mesh's vertex order (column by
// column, each column top to bottom): h the height under the vertex, a the
// height one grid cell to its left and b one grid cell below it, so that
// (h - a, h - b) is the slope in x and y (y up) in height per cell whatever
// the mesh spacing. Heights between cells are interpolated bilinearly and
// taken at the edge beyond it. triples holds 3 * mesh.vertexCount() floats.
void fillHeightTriples(const float* heights, GridSize grid, const MeshLayout& mesh, float* triples);

// Column-major matrix mapping the mesh rectangle (centred on the origin) onto
// clip space -1..1 in x and y.
void meshMatrix(const MeshLayout& mesh, float matrix[16]);

// True when every triangle of the index list joins vertices that are grid
// neighbours in the mesh's vertex order (so it triangulates the grid).
bool indicesJoinNeighbours(const uint16_t* indices, int32_t indexCount, const MeshLayout& mesh);

// The arguments of rippleWater that put a touch at surface pixel (px, py),
// y down, on the grid point under that pixel (grid corners on surface corners).
struct RipplePlace {
    int32_t areaWidth;
    int32_t areaHeight;
    float x;
    float y;
};
RipplePlace ripplePlace(int surfaceWidth, int surfaceHeight, GridSize grid, float px, float py);

// How the host's finger stirs the water, frame by frame: a full ripple where
// it lands, a lighter one each frame where it has moved to, a faint one each
// frame it is held still, and a rebound of opposite sign where it lifts.
struct FingerOnWater {
    bool down = false;
    // This frame's events.
    bool landed = false, moved = false, lifted = false;
    float x = 0, y = 0;          // where the finger is (or was last)
    float landX = 0, landY = 0;  // where it landed this frame
};
void fingerEvent(FingerOnWater& finger, int32_t action, float x, float y);

struct FingerRipple {
    float x, y;   // surface pixels, y down
    float share;  // of the ripple strength
};
constexpr float landRippleShare = 1.0f;
constexpr float moveRippleShare = 0.35f;
constexpr float holdRippleShare = 0.15f;
constexpr float liftRippleShare = -0.6f;

// Writes this frame's ripples (at most two) and returns their count; the next
// frame starts with no events.
int fingerRipples(FingerOnWater& finger, FingerRipple out[2]);
