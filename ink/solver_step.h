// The ink flow solver step and its worker thread.
#pragma once

#include "jni/effect_state.h"

// Allocates (freeing what a previous call made) and clears the seven solver
// grids and velocityBytes for the state's grid and ink sizes. An allocation
// that fails leaves that grid empty (null, 0 x 0). Called by the GPU build.
void createSolverGrids(EffectState& state);

// Gives the seven fluid programs their names, freeing previous names.
void nameFluidPrograms(FluidPrograms& programs);

// Copies what the step reads into state.solverInputs (the render thread's
// values at this moment), then starts solverThreadMain on a worker. A failed
// thread creation leaves nothing to join.
void startSolverStep(EffectState& state, const TouchState& touch);

// One solver step on state.solverInputs; leaves the edge-test changes in
// state.solverResults. Returns 0.
int runSolverStep(EffectState& state);

// pthread start routine: runs runSolverStep on the EffectState at arg.
void* solverThreadMain(void* arg);
