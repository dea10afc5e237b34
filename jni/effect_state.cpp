/*
 * Holds the global effect and touch state, sets its defaults, and takes a finished solver step's
 * results back into it. joinSolverStep waits for the worker before applySolverResults reads what
 * it left. The destructor joins first too, because the grids it frees are the ones the step works
 * on.
 */
#include "jni/effect_state.h"

#include <algorithm>
#include <cstdlib>

EffectState gEffect;
TouchState gTouch;

namespace {
template <typename Grid>
void releaseGrid(Grid& grid) {
    std::free(grid.data);
    grid = Grid{};
}
}  // namespace

EffectState::~EffectState() {
    joinSolverStep(*this);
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

void applySolverResults(EffectState& state) {
    SolverResults& results = state.solverResults;
    if (!results.ready) return;
    state.edgeMargin = results.edgeMargin;
    // Without a sink change the state keeps its own strength and radius; the margin is taken over
    // either way.
    if (results.sinkChanged) {
        state.sinkStrength = results.sinkStrength;
        state.sinkRadius = results.sinkRadius;
    }
    // Clearing ready makes a second call do nothing, so results are applied once.
    results = SolverResults{};
}

void joinSolverStep(EffectState& state) {
    if (!state.solverThreadRunning) return;
    pthread_join(state.solverThread, nullptr);
    state.solverThreadRunning = false;
    applySolverResults(state);
}

void applyInkDefaults(EffectState& state, int32_t width, int32_t height) {
    // A negative size would reach the grid allocations as a negative or
    // overflowing byte count.
    state.gridWidth = std::max(width, 0) / 12;
    // Division truncates: 1080 pixels give 90 cells, 1079 give 89, and fewer than 12 give none.
    state.gridHeight = std::max(height, 0) / 12;
    if (width > height) {
        state.inkWidth = 512;
        state.inkHeight = 256;
    } else {
        state.inkWidth = 256;
        state.inkHeight = 512;
    }
    state.cellSize = 2.5f;
    state.inkRadius = 2.0f;
    state.inkImpulseDensity = 200.0f;
    state.jacobiIterations = 10;
    state.timeStep = 0.25f;
    state.gradientScale = 0.2f;
    state.velocityDissipation = 0.9f;
    state.densityDissipation = 0.92f;
    state.sinkStrength = 50.0f;
    state.sinkRadius = 40.0f;
    state.backwardStepSize = 1.0f;
    state.inkVisibility = 1.0f;
    state.inkIntensity = 0.2f;
    state.dragMode = 0;
    state.edgeMargin = 10;
}
