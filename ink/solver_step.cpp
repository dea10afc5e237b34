// The solver step and its hand-off with the render thread: the step works only
// from state.solverInputs (copied before the worker starts) and leaves its
// edge-test changes in state.solverResults (applied after the join).
#include "ink/solver_step.h"

#include <sched.h>

#include <cstdlib>
#include <cstring>

#include "ink/solver_passes.h"

namespace {

// m < x < width - m and m < y < height - m, strict, in 64 bits: touch values
// come from the host and may be any int.
bool insideMargin(const SolverInputs& in, int64_t x, int64_t y, int64_t m) {
    return m < x && x < in.surfaceWidth - m && m < y && y < in.surfaceHeight - m;
}

// The sink centre: the touch point with a fresh jitter of at most 5 pixels on
// each axis. r * 2^-31 in single precision, the rest in double.
Vec2 jitteredSinkCentre(int64_t x, int64_t y) {
    const float r1 = float(std::rand()) * 0x1p-31f;
    const float r2 = float(std::rand()) * 0x1p-31f;
    return {float(double(x) + (0.5 - double(r1)) * 10.0), float(double(y) + (0.5 - double(r2)) * 10.0)};
}

struct StepGeometry {
    Vec2 texelSize;
    Vec2 cellToPixel;
};

StepGeometry geometryOf(const SolverInputs& in) {
    const float gridWidth = float(in.gridWidth), gridHeight = float(in.gridHeight);
    return {{1.0f / gridWidth, 1.0f / gridHeight},
            {float(in.surfaceWidth) / gridWidth, float(in.surfaceHeight) / gridHeight}};
}

void clearGrid(const ScalarGrid& grid) {
    if (hasStorage(grid)) std::memset(grid.data, 0, size_t(grid.width) * grid.height * sizeof(float));
}

}  // namespace

int runSolverStepWith(SolverState& state, CellBody body) {
    const SolverInputs& in = state.solverInputs;
    const StepGeometry geometry = geometryOf(in);
    SolverResults results{};
    results.edgeMargin = in.edgeMargin;
    float sinkStrength = in.sinkStrength;
    float sinkRadius = in.sinkRadius;

    // A gesture that has ended pushes the flow no more: its last stroke went
    // to the previous step. The dragMode and sink it leaves behind would
    // otherwise stir the flow every step for ever (the edge test below even
    // restores a sink at the last touch), moving ink that is long invisible
    // and keeping the picture from ever coming to rest.
    const bool gesturePushes = !in.gestureSpent;

    // 1. Velocity impulse along a fast drag.
    if (in.dragMode == 2 && gesturePushes) {
        const int32_t* s = in.dragSegment;
        addVelocityImpulse(state, float(s[0]), float(s[1]), float(s[2]), float(s[3]), body);
    }

    // 2. Self-advection.
    AdvectVelocityProgram& advect = state.fluid.advectVelocity;
    advect.output = state.velocityScratch;
    advect.velocity = state.velocityGrid;
    advect.source = state.velocityGrid;
    advect.texelSize = geometry.texelSize;
    advect.cellToPixel = geometry.cellToPixel;
    advect.timeStep = in.timeStep;
    advect.dissipation = in.velocityDissipation;
    advect.touchPoint = {float(in.touchX), float(int64_t(in.surfaceHeight) - in.touchY)};
    advect.touchDelta = {float(in.touchDeltaX), -float(in.touchDeltaY)};
    advect.dragMode = gesturePushes ? in.dragMode : -1;  // -1: no touch term
    advectVelocity(advect, body);
    swapGrids(state.velocityGrid, state.velocityScratch);

    // 3. Edge test: projection only while the touch is far enough from the edges.
    const int64_t x = in.touchX, y = int64_t(in.surfaceHeight) - in.touchY;
    results.edgeMargin = 60;
    bool project = insideMargin(in, x, y, 60);
    if (!project && in.dragMode == 0) {
        results.edgeMargin = 12;
        results.sinkChanged = true;
        sinkStrength = 40.0f;
        sinkRadius = 4.0f;
        project = insideMargin(in, x, y, 12);
    } else if (!project && in.dragMode == 1) {
        results.edgeMargin = 10;
        project = insideMargin(in, x, y, 10);
        if (!project) {
            results.sinkChanged = true;
            sinkStrength = 2.0f;
            sinkRadius = 2.0f;
        }
    }
    results.sinkStrength = sinkStrength;
    results.sinkRadius = sinkRadius;

    bool exported = false;
    if (project) {
        // 4, 5. Divergence with the sink at the jittered touch point.
        ComputeDivergenceProgram& divergence = state.fluid.computeDivergence;
        divergence.output = state.divergenceGrid;
        divergence.velocity = state.velocityGrid;
        divergence.cellToPixel = geometry.cellToPixel;
        divergence.texelSize = geometry.texelSize;
        divergence.halfInverseCellSize = 0.5f / in.cellSize;
        divergence.sinkStrength = gesturePushes ? sinkStrength : 0.0f;
        divergence.sinkRadius = sinkRadius;
        divergence.sinkCenter = jitteredSinkCentre(x, y);

        // 6. Pressure from zero by Jacobi iterations.
        JacobiProgram& jacobi = state.fluid.jacobi;
        const Vec2 exactTexel{float(1.0 / double(in.gridWidth)), float(1.0 / double(in.gridHeight))};
        // The velocity scratch is free from the advection's swap to the
        // gradient, which overwrites it: it keeps alpha x divergence.
        const ScalarGrid weighted{state.velocityScratch.data, state.velocityScratch.width,
                                  state.velocityScratch.height};
        jacobi.divergence = state.divergenceGrid;
        jacobi.alpha = -(in.cellSize * in.cellSize);
        jacobi.inverseBeta = 0.25f;
        jacobi.texelSize = exactTexel;
        // The four-cell step computes the divergence within the solve's sweep;
        // from two iterations on, the sweep writes every cell of both
        // pressure grids, so the zero start needs no clearing.
        const bool solved = body == CellBody::fourCell &&
                            solveDivergenceAndPressure(divergence, jacobi, state.pressureGrid,
                                                       state.pressureScratch, weighted, in.jacobiIterations);
        if (!solved) computeDivergence(divergence, body);
        if (!solved || in.jacobiIterations < 2) clearGrid(state.pressureGrid);
        const bool swept = solved || (body == CellBody::fourCell && in.jacobiIterations > 0 &&
                                      solvePressureFromZero(jacobi, state.pressureGrid, state.pressureScratch,
                                                            weighted, in.jacobiIterations));
        for (int32_t iteration = 0; iteration < in.jacobiIterations; ++iteration) {
            jacobi.output = state.pressureScratch;
            jacobi.pressure = state.pressureGrid;
            if (!swept) jacobiIteration(jacobi, body);
            swapGrids(state.pressureGrid, state.pressureScratch);
        }

        // 7. Gradient subtraction; the four-cell step packs each row for the
        // export right after computing it.
        SubtractGradientProgram& gradient = state.fluid.subtractGradient;
        gradient.output = state.velocityScratch;
        gradient.velocity = state.velocityGrid;
        gradient.pressure = state.pressureGrid;
        gradient.texelSize = geometry.texelSize;
        gradient.gradientScale = in.gradientScale;
        exported = body == CellBody::fourCell && in.exportWidth == gradient.output.width &&
                   in.exportHeight == gradient.output.height &&
                   subtractGradientAndExport(gradient, state.velocityBytes);
        if (!exported) subtractGradient(gradient, body);
        swapGrids(state.velocityGrid, state.velocityScratch);
    }

    // 8. Export for the GPU.
    if (!exported)
        exportVelocity(state, state.velocityGrid, RenderTarget{0, 0, in.exportWidth, in.exportHeight}, body);

    results.ready = true;
    state.solverResults = results;
    return 0;
}

int runSolverStep(SolverState& state) { return runSolverStepWith(state, CellBody::fourCell); }

void* solverThreadMain(void* arg) {
    runSolverStep(*static_cast<SolverState*>(arg));
    return nullptr;
}

void startSolverWorker(SolverState& state) {
    // At most one step: one still outstanding is collected first.
    joinSolverWorker(state);
    state.solverResults = SolverResults{};
    if (buildSolverLaunch == SolverLaunch::inlineStep || state.launch == SolverLaunch::inlineStep) {
        runSolverStep(state);
        state.solverWorker.store(SolverWorker::ranInline);
        return;
    }
#if TIDEGLEAM_SOLVER_THREADS
    if (pthread_create(&state.solverThread, nullptr, solverThreadMain, &state) == 0)
        state.solverWorker.store(SolverWorker::running);
#endif
}

bool joinSolverWorker(SolverState& state) {
    SolverWorker seen = SolverWorker::ranInline;
    if (state.solverWorker.compare_exchange_strong(seen, SolverWorker::idle)) return true;
    if (seen == SolverWorker::running &&
        state.solverWorker.compare_exchange_strong(seen, SolverWorker::joining)) {
        pthread_join(state.solverThread, nullptr);
        state.solverWorker.store(SolverWorker::idle);
        return true;
    }
    // Another thread (a host off its render thread) is joining: the step is
    // not ours to join, but it is finished once that join is.
    while (state.solverWorker.load() == SolverWorker::joining) sched_yield();
    return false;
}
