// The ink flow solver step and its worker thread.
#pragma once

#include "ink/solver_state.h"

// Allocates (freeing what a previous call made) and clears the seven solver
// grids and velocityBytes: the velocity, pressure and divergence grids of
// gridWidth x gridHeight cells, the density grids of inkWidth x inkHeight. An
// allocation that fails leaves that grid empty (null, 0 x 0). Called by the
// GPU build.
void createSolverGrids(SolverState& state, int32_t gridWidth, int32_t gridHeight, int32_t inkWidth,
                       int32_t inkHeight);

// Gives the seven fluid programs their names, freeing previous names.
void nameFluidPrograms(FluidPrograms& programs);

// One solver step on state.solverInputs; leaves the edge-test changes in
// state.solverResults. Returns 0.
int runSolverStep(SolverState& state);

// pthread start routine: runs runSolverStep on the SolverState at arg.
void* solverThreadMain(void* arg);

// Starts the step for the inputs already in state.solverInputs, after
// collecting a step still outstanding: solverThreadMain on a worker, or the
// step itself inline (see SolverLaunch). A failed thread creation leaves
// nothing to join.
void startSolverWorker(SolverState& state);

// Waits for the outstanding step. True for the one caller that collected it
// (its results are then to be applied); false when none was outstanding, or
// when another thread joined it (returning once that join is done).
bool joinSolverWorker(SolverState& state);
