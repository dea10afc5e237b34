// Grid records of the ink flow solver. A record never owns its buffer: the
// buffers belong to EffectState, programs hold copies, a swap exchanges records.
#pragma once

#include <cstdint>
#include <utility>

struct Vec2 {
    float x;
    float y;
};

// One float per cell, row-major, cell (i, j) at j * width + i.
struct ScalarGrid {
    float* data;
    int32_t width;
    int32_t height;
};

// Two floats per cell (x then y), row-major.
struct VectorGrid {
    float* data;
    int32_t width;
    int32_t height;
};

template <typename Grid>
inline void swapGrids(Grid& a, Grid& b) {
    std::swap(a, b);
}

template <typename Grid>
inline bool hasStorage(const Grid& g) {
    return g.data != nullptr && g.width > 0 && g.height > 0;
}

// Lookups at a texture coordinate (u, v), clamped into [0, 1].
float sampleNearest(ScalarGrid grid, float u, float v);
Vec2 sampleNearest(VectorGrid grid, float u, float v);
float sampleBilinear(ScalarGrid grid, float u, float v);
Vec2 sampleBilinear(VectorGrid grid, float u, float v);
