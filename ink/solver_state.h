// What the ink flow solver owns: the fluid programs, the seven grids, the
// packed velocity bytes, the hand-off records and the worker. The effect
// state derives from it, so the solver's code sees only its own part.
#pragma once

#include <pthread.h>

#include <cstdint>

#include "ink/fluid_programs.h"
#include "ink/grids.h"
#include "ink/solver_io.h"

struct SolverState {
    SolverState() = default;
    SolverState(const SolverState&) = delete;
    SolverState& operator=(const SolverState&) = delete;
    // Joins an outstanding step, then frees the grids and velocityBytes; the
    // programs free their names.
    ~SolverState();

    FluidPrograms fluid;

    VectorGrid velocityGrid{};
    VectorGrid velocityScratch{};
    ScalarGrid densityGrid{};
    ScalarGrid densityScratch{};
    ScalarGrid pressureGrid{};
    ScalarGrid pressureScratch{};
    ScalarGrid divergenceGrid{};
    uint8_t* velocityBytes = nullptr;  // 4 bytes per cell of the velocity texture

    // Hand-off with the solver worker (see ink/solver_io.h).
    SolverInputs solverInputs{};
    SolverResults solverResults{};

    pthread_t solverThread{};
    bool solverThreadRunning = false;  // solverThread holds a step that is not joined yet
};
