// Small grids with their own storage, random fields and the ink settings, for
// the solver tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "ink/grids.h"
#include "effect/effect_state.h"

template <typename Grid>
constexpr int floatsPerCell() {
    return std::is_same<Grid, VectorGrid>::value ? 2 : 1;
}

// A grid record over a vector the fixture owns.
template <typename Grid>
struct OwnedGrid {
    OwnedGrid(int32_t width, int32_t height, float value = 0.0f)
        : cells(size_t(width) * height * floatsPerCell<Grid>(), value),
          grid{cells.empty() ? nullptr : cells.data(), width, height} {}
    float* at(int32_t i, int32_t j) { return cells.data() + (size_t(j) * grid.width + i) * floatsPerCell<Grid>(); }
    std::vector<float> cells;
    Grid grid;
};
using OwnedScalar = OwnedGrid<ScalarGrid>;
using OwnedVector = OwnedGrid<VectorGrid>;

inline void fillRandom(std::vector<float>& cells, std::mt19937& rng, float range) {
    std::uniform_real_distribution<float> value(-range, range);
    for (float& c : cells) c = value(rng);
}

// Same floats bit for bit.
inline ::testing::AssertionResult sameBits(const std::vector<float>& expected, const std::vector<float>& actual) {
    if (expected.size() != actual.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (size_t k = 0; k < expected.size(); ++k) {
        if (std::memcmp(&expected[k], &actual[k], sizeof(float)) != 0)
            return ::testing::AssertionFailure()
                   << "float " << k << ": expected " << expected[k] << " got " << actual[k];
    }
    return ::testing::AssertionSuccess();
}

// onInitSetting's values with ink on, and the velocity target of grid size
// that the GPU build makes.
inline void applyInkSettings(EffectState& state, int32_t width, int32_t height) {
    state.surfaceWidth = width;
    state.surfaceHeight = height;
    applyInkDefaults(state, width, height);
    state.velocityTarget.width = state.gridWidth;
    state.velocityTarget.height = state.gridHeight;
}
