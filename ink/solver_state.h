// What the ink flow solver owns: the fluid programs, the seven grids, the
// packed velocity bytes, the hand-off records and the worker. The effect
// state derives from it, so the solver's code sees only its own part.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

#include "ink/fluid_programs.h"
#include "ink/grids.h"
#include "ink/solver_io.h"

// Where a started step runs. A build without threads (WebAssembly without
// -pthread, where pthread_create only fails) runs it inline, where the worker
// would start; the others on a worker that the join waits for. Both give the
// same grids, bytes and results: the render thread touches none of them
// between the start and the join, and only the step draws from rand.
enum class SolverLaunch : uint8_t { worker, inlineStep };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TIDEGLEAM_SOLVER_THREADS 0
constexpr SolverLaunch buildSolverLaunch = SolverLaunch::inlineStep;
#else
#define TIDEGLEAM_SOLVER_THREADS 1
constexpr SolverLaunch buildSolverLaunch = SolverLaunch::worker;
#endif

// The step between its start and its join. One atomic word: the thread that
// moves it from running to joining is the one that joins the worker, so no
// call sequence joins a thread twice or one that was never started, even from
// two threads at once.
enum class SolverWorker : int32_t {
    idle,        // nothing to join
    running,     // solverThread holds a step that is not joined yet
    joining,     // a thread is joining solverThread
    ranInline,   // an inline step finished; its results wait for the join
};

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

    SolverLaunch launch = buildSolverLaunch;  // tests compare both on desktop
    pthread_t solverThread{};
    std::atomic<SolverWorker> solverWorker{SolverWorker::idle};
};

// True between a step's start and its join.
inline bool solverStepOutstanding(const SolverState& state) {
    return state.solverWorker.load() != SolverWorker::idle;
}
