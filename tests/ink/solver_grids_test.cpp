// Creation of the solver grids and the names of the fluid programs.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "ink/solver_step.h"

namespace {

// The solver's state with the sizes the GPU build passes to createSolverGrids.
struct SizedSolver : SolverState {
    int32_t gridWidth = 0;
    int32_t gridHeight = 0;
    int32_t inkWidth = 0;
    int32_t inkHeight = 0;
};

void createGrids(SizedSolver& state) {
    createSolverGrids(state, state.gridWidth, state.gridHeight, state.inkWidth, state.inkHeight);
}

std::unique_ptr<SizedSolver> stateWithSizes(int32_t gridWidth, int32_t gridHeight, int32_t inkWidth,
                                            int32_t inkHeight) {
    auto state = std::make_unique<SizedSolver>();
    state->gridWidth = gridWidth;
    state->gridHeight = gridHeight;
    state->inkWidth = inkWidth;
    state->inkHeight = inkHeight;
    return state;
}

template <typename Grid>
void expectGrid(const Grid& grid, int32_t width, int32_t height) {
    EXPECT_NE(grid.data, nullptr);
    EXPECT_EQ(grid.width, width);
    EXPECT_EQ(grid.height, height);
}

template <typename Grid>
void expectEmpty(const Grid& grid) {
    EXPECT_EQ(grid.data, nullptr);
    EXPECT_EQ(grid.width, 0);
    EXPECT_EQ(grid.height, 0);
}

template <typename Grid>
bool allZero(const Grid& grid, int floatsPerCell) {
    const size_t count = size_t(grid.width) * grid.height * floatsPerCell;
    for (size_t k = 0; k < count; ++k)
        if (grid.data[k] != 0.0f) return false;
    return true;
}

TEST(SolverGrids, SizesFollowGridAndInkSizes) {
    auto state = stateWithSizes(90, 160, 256, 512);
    createGrids(*state);
    expectGrid(state->velocityGrid, 90, 160);
    expectGrid(state->velocityScratch, 90, 160);
    expectGrid(state->densityGrid, 256, 512);
    expectGrid(state->densityScratch, 256, 512);
    expectGrid(state->pressureGrid, 90, 160);
    expectGrid(state->pressureScratch, 90, 160);
    expectGrid(state->divergenceGrid, 90, 160);
    ASSERT_NE(state->velocityBytes, nullptr);
}

TEST(SolverGrids, VelocityAndDensityStartAtZero) {
    auto state = stateWithSizes(7, 5, 9, 3);
    createGrids(*state);
    EXPECT_TRUE(allZero(state->velocityGrid, 2));
    EXPECT_TRUE(allZero(state->velocityScratch, 2));
    EXPECT_TRUE(allZero(state->densityGrid, 1));
    EXPECT_TRUE(allZero(state->densityScratch, 1));
}

// Zero bytes would decode to -127 on both axes: a fresh buffer holds a
// velocity of exactly 0 (high 127, low 0) in every cell.
TEST(SolverGrids, PackedVelocityStartsAtZeroVelocity) {
    auto state = stateWithSizes(7, 5, 4, 4);
    createGrids(*state);
    ASSERT_NE(state->velocityBytes, nullptr);
    for (int cell = 0; cell < 7 * 5; ++cell) {
        const uint8_t* b = state->velocityBytes + cell * 4;
        EXPECT_EQ(255 * b[0] + b[1] - 127 * 255, 0) << "cell " << cell;
        EXPECT_EQ(255 * b[2] + b[3] - 127 * 255, 0) << "cell " << cell;
    }
}

// A second call replaces every buffer (the sanitizer builds catch a leak or a
// double free) and restarts velocity and density from zero.
TEST(SolverGrids, RecreationReplacesAndClears) {
    auto state = stateWithSizes(6, 4, 8, 8);
    createGrids(*state);
    state->velocityGrid.data[3] = 5.0f;
    state->densityGrid.data[0] = 2.0f;
    state->velocityBytes[0] = 9;
    state->gridWidth = 10;
    state->gridHeight = 3;
    createGrids(*state);
    expectGrid(state->velocityGrid, 10, 3);
    expectGrid(state->pressureScratch, 10, 3);
    EXPECT_TRUE(allZero(state->velocityGrid, 2));
    EXPECT_TRUE(allZero(state->densityGrid, 1));
    EXPECT_EQ(state->velocityBytes[0], 127);
}

// A surface under 12 px gives a grid of 0 cells in that direction: no storage,
// and no size without storage.
TEST(SolverGrids, ZeroCellGridsAreEmpty) {
    auto state = stateWithSizes(0, 160, 256, 512);
    createGrids(*state);
    expectEmpty(state->velocityGrid);
    expectEmpty(state->velocityScratch);
    expectEmpty(state->pressureGrid);
    expectEmpty(state->pressureScratch);
    expectEmpty(state->divergenceGrid);
    EXPECT_EQ(state->velocityBytes, nullptr);
    expectGrid(state->densityGrid, 256, 512);
}

// An allocation that fails leaves that grid empty and the others intact.
// 2^31 x 2^20 cells of 8 bytes exceeds any address space; 2^31 x 2^31 cells
// exceeds even a 64-bit byte count, which a 32-bit product would wrap.
TEST(SolverGrids, FailedAllocationLeavesGridEmpty) {
    auto state = stateWithSizes(90, 160, 2147483647, 1 << 20);
    createGrids(*state);
    expectEmpty(state->densityGrid);
    expectEmpty(state->densityScratch);
    expectGrid(state->velocityGrid, 90, 160);
    expectGrid(state->divergenceGrid, 90, 160);

    state->gridWidth = 2147483647;
    state->gridHeight = 2147483647;
    createGrids(*state);
    expectEmpty(state->velocityGrid);
    expectEmpty(state->velocityScratch);
    expectEmpty(state->pressureGrid);
    expectEmpty(state->divergenceGrid);
    EXPECT_EQ(state->velocityBytes, nullptr);
}

TEST(FluidProgramNames, NamedInOrderAndRenamedWithoutLeak) {
    FluidPrograms programs;
    for (int round = 0; round < 2; ++round) {
        nameFluidPrograms(programs);
        EXPECT_STREQ(programs.advectVelocity.name, "AdvectVelocity");
        EXPECT_STREQ(programs.advectDensity.name, "AdvectDensity");
        EXPECT_STREQ(programs.jacobi.name, "Jacobi");
        EXPECT_STREQ(programs.subtractGradient.name, "SubtractGradient");
        EXPECT_STREQ(programs.computeDivergence.name, "ComputeDivergence");
        EXPECT_STREQ(programs.addInk.name, "AddInk");
        EXPECT_STREQ(programs.addVelocity.name, "AddVelocity");
    }
}

}  // namespace
