// Creation and release of the solver grids, naming of the fluid programs.
#include <cstdlib>
#include <cstring>

#include "ink/solver_step.h"

namespace {

// Frees the grid's buffer and allocates width x height cells of floatsPerCell
// floats. A zero-size or failed allocation leaves the grid empty (null, 0 x 0),
// so no pass ever sees a size without storage. The byte count is formed in 64
// bits: a 32-bit product could wrap to a small buffer behind a large size.
template <typename Grid>
void recreateGrid(Grid& grid, int32_t width, int32_t height, int floatsPerCell) {
    std::free(grid.data);
    grid = Grid{};
    if (width <= 0 || height <= 0) return;
    const uint64_t bytes = uint64_t(width) * uint64_t(height) * uint64_t(floatsPerCell) * sizeof(float);
    if (bytes > SIZE_MAX) return;
    float* data = static_cast<float*>(std::malloc(size_t(bytes)));
    if (data == nullptr) return;
    grid = Grid{data, width, height};
}

template <typename Grid>
void clearGrid(const Grid& grid, int floatsPerCell) {
    if (!hasStorage(grid)) return;
    const size_t rowBytes = size_t(grid.width) * floatsPerCell * sizeof(float);
    for (int32_t j = 0; j < grid.height; ++j)
        std::memset(grid.data + size_t(j) * grid.width * floatsPerCell, 0, rowBytes);
}

uint8_t* recreatePackedVelocity(uint8_t* previous, int32_t width, int32_t height) {
    std::free(previous);
    if (width <= 0 || height <= 0) return nullptr;
    const uint64_t cells = uint64_t(width) * uint64_t(height);
    if (cells > SIZE_MAX / 4) return nullptr;
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(size_t(cells) * 4));
    if (bytes == nullptr) return nullptr;
    // Zero bytes would decode to -127 on both axes; 127, 0 is a velocity of 0.
    for (size_t cell = 0; cell < size_t(cells); ++cell) {
        bytes[cell * 4 + 0] = 127;
        bytes[cell * 4 + 1] = 0;
        bytes[cell * 4 + 2] = 127;
        bytes[cell * 4 + 3] = 0;
    }
    return bytes;
}

void rename(char*& name, const char* text) {
    std::free(name);
    const size_t bytes = std::strlen(text) + 1;
    name = static_cast<char*>(std::malloc(bytes));
    if (name != nullptr) std::memcpy(name, text, bytes);
}

template <typename Grid>
void releaseGrid(Grid& grid) {
    std::free(grid.data);
    grid = Grid{};
}

}  // namespace

SolverState::~SolverState() {
    joinSolverWorker(*this);
    releaseGrid(velocityGrid);
    releaseGrid(velocityScratch);
    releaseGrid(densityGrid);
    releaseGrid(densityScratch);
    releaseGrid(pressureGrid);
    releaseGrid(pressureScratch);
    releaseGrid(divergenceGrid);
    std::free(velocityBytes);
    velocityBytes = nullptr;
}

void createSolverGrids(SolverState& state, int32_t gridWidth, int32_t gridHeight, int32_t inkWidth,
                       int32_t inkHeight) {
    const int32_t w = gridWidth;
    const int32_t h = gridHeight;
    recreateGrid(state.velocityGrid, w, h, 2);
    recreateGrid(state.velocityScratch, w, h, 2);
    recreateGrid(state.densityGrid, inkWidth, inkHeight, 1);
    recreateGrid(state.densityScratch, inkWidth, inkHeight, 1);
    recreateGrid(state.pressureGrid, w, h, 1);
    recreateGrid(state.pressureScratch, w, h, 1);
    recreateGrid(state.divergenceGrid, w, h, 1);
    state.velocityBytes = recreatePackedVelocity(state.velocityBytes, w, h);

    clearGrid(state.velocityGrid, 2);
    clearGrid(state.velocityScratch, 2);
    clearGrid(state.densityGrid, 1);
    clearGrid(state.densityScratch, 1);
}

void nameFluidPrograms(FluidPrograms& programs) {
    rename(programs.advectVelocity.name, "AdvectVelocity");
    rename(programs.advectDensity.name, "AdvectDensity");
    rename(programs.jacobi.name, "Jacobi");
    rename(programs.subtractGradient.name, "SubtractGradient");
    rename(programs.computeDivergence.name, "ComputeDivergence");
    rename(programs.addInk.name, "AddInk");
    rename(programs.addVelocity.name, "AddVelocity");
}
