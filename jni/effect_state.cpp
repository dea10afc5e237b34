#include "jni/effect_state.h"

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
    if (results.sinkChanged) {
        state.sinkStrength = results.sinkStrength;
        state.sinkRadius = results.sinkRadius;
    }
    results = SolverResults{};
}

void joinSolverStep(EffectState& state) {
    if (!state.solverThreadRunning) return;
    pthread_join(state.solverThread, nullptr);
    state.solverThreadRunning = false;
    applySolverResults(state);
}
