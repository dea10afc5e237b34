// The ink flow solver: each pass and the whole step at 90 x 160 cells (a
// 1080 x 1920 surface) and 180 x 320 (2160 x 3840), the four-cell bodies
// beside their single-cell twins. Counters: us per step, ns per cell.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "ink/solver_passes.h"
#include "ink/solver_step.h"

namespace {

// A state in its settings with grids of a random flow and a fast drag across
// the middle, its inputs captured as startSolverStep would.
std::unique_ptr<EffectState> benchState(int32_t surfaceWidth, int32_t surfaceHeight) {
    auto state = std::make_unique<EffectState>();
    EffectState& s = *state;
    s.surfaceWidth = surfaceWidth;
    s.surfaceHeight = surfaceHeight;
    s.gridWidth = surfaceWidth / 12;
    s.gridHeight = surfaceHeight / 12;
    s.inkWidth = 256;
    s.inkHeight = 512;
    s.cellSize = 2.5f;
    s.inkRadius = FastDragPreset.inkRadius;
    s.jacobiIterations = 10;
    s.timeStep = 0.25f;
    s.gradientScale = 0.2f;
    s.velocityDissipation = FastDragPreset.velocityDissipation;
    s.sinkStrength = FastDragPreset.sinkStrength;
    s.sinkRadius = 40.0f;
    s.dragMode = 2;
    s.edgeMargin = 10;
    s.velocityTarget.width = s.gridWidth;
    s.velocityTarget.height = s.gridHeight;
    createSolverGrids(s);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    const size_t cells = size_t(s.gridWidth) * s.gridHeight;
    for (size_t k = 0; k < cells * 2; ++k) s.velocityGrid.data[k] = value(rng);
    for (size_t k = 0; k < cells; ++k) {
        s.pressureGrid.data[k] = value(rng);
        s.divergenceGrid.data[k] = value(rng);
    }
    const int32_t x = surfaceWidth / 2, y = surfaceHeight / 2;
    s.dragSegment[0] = x - 90;
    s.dragSegment[1] = y + 60;
    s.dragSegment[2] = x;
    s.dragSegment[3] = y;
    TouchState touch;
    touch.touchX = x;
    touch.touchY = y;
    touch.touchDelta = {90, -60};
    s.solverInputs = captureSolverInputs(s, touch);
    return state;
}

CellBody bodyOf(const benchmark::State& run) { return run.range(2) ? CellBody::fourCell : CellBody::single; }

void reportPerStep(benchmark::State& run, const EffectState& state) {
    const double cells = double(state.gridWidth) * state.gridHeight;
    run.counters["us_per_step"] = benchmark::Counter(1e-6, benchmark::Counter::kIsIterationInvariantRate |
                                                               benchmark::Counter::kInvert);
    run.counters["ns_per_cell"] = benchmark::Counter(cells * 1e-9, benchmark::Counter::kIsIterationInvariantRate |
                                                                       benchmark::Counter::kInvert);
    run.SetLabel(run.range(2) ? "four-cell" : "single-cell");
}

// Fills a pass's program as the step does.
void fillAdvection(EffectState& s) {
    const SolverInputs& in = s.solverInputs;
    AdvectVelocityProgram& p = s.fluid.advectVelocity;
    p.output = s.velocityScratch;
    p.velocity = p.source = s.velocityGrid;
    p.texelSize = {1.0f / float(in.gridWidth), 1.0f / float(in.gridHeight)};
    p.cellToPixel = {12, 12};
    p.timeStep = in.timeStep;
    p.dissipation = in.velocityDissipation;
    p.touchPoint = {float(in.touchX), float(in.surfaceHeight - in.touchY)};
    p.touchDelta = {float(in.touchDeltaX), -float(in.touchDeltaY)};
    p.dragMode = in.dragMode;
}

void BM_Advection(benchmark::State& run) {
    auto state = benchState(int32_t(run.range(0)), int32_t(run.range(1)));
    fillAdvection(*state);
    for (auto _ : run) {
        advectVelocity(state->fluid.advectVelocity, bodyOf(run));
        benchmark::ClobberMemory();
    }
    reportPerStep(run, *state);
}

void BM_Divergence(benchmark::State& run) {
    auto state = benchState(int32_t(run.range(0)), int32_t(run.range(1)));
    ComputeDivergenceProgram& p = state->fluid.computeDivergence;
    p.output = state->divergenceGrid;
    p.velocity = state->velocityGrid;
    p.cellToPixel = {12, 12};
    p.halfInverseCellSize = 0.2f;
    p.sinkStrength = 20.0f;
    p.sinkRadius = 40.0f;
    p.sinkCenter = {float(state->surfaceWidth) / 2, float(state->surfaceHeight) / 2};
    for (auto _ : run) {
        computeDivergence(p, bodyOf(run));
        benchmark::ClobberMemory();
    }
    reportPerStep(run, *state);
}

// The ten iterations of one step, with their swaps.
void BM_JacobiTen(benchmark::State& run) {
    auto state = benchState(int32_t(run.range(0)), int32_t(run.range(1)));
    JacobiProgram& p = state->fluid.jacobi;
    p.divergence = state->divergenceGrid;
    p.alpha = -6.25f;
    p.inverseBeta = 0.25f;
    for (auto _ : run) {
        for (int k = 0; k < 10; ++k) {
            p.output = state->pressureScratch;
            p.pressure = state->pressureGrid;
            jacobiIteration(p, bodyOf(run));
            swapGrids(state->pressureGrid, state->pressureScratch);
        }
        benchmark::ClobberMemory();
    }
    reportPerStep(run, *state);
}

void BM_Gradient(benchmark::State& run) {
    auto state = benchState(int32_t(run.range(0)), int32_t(run.range(1)));
    SubtractGradientProgram& p = state->fluid.subtractGradient;
    p.output = state->velocityScratch;
    p.velocity = state->velocityGrid;
    p.pressure = state->pressureGrid;
    p.gradientScale = 0.2f;
    for (auto _ : run) {
        subtractGradient(p, bodyOf(run));
        benchmark::ClobberMemory();
    }
    reportPerStep(run, *state);
}

// The impulse swaps the velocity grids each time, as in the step.
void BM_Impulse(benchmark::State& run) {
    auto state = benchState(int32_t(run.range(0)), int32_t(run.range(1)));
    const int32_t* s = state->solverInputs.dragSegment;
    for (auto _ : run) {
        addVelocityImpulse(*state, float(s[0]), float(s[1]), float(s[2]), float(s[3]), bodyOf(run));
        benchmark::ClobberMemory();
    }
    reportPerStep(run, *state);
}

void BM_Export(benchmark::State& run) {
    auto state = benchState(int32_t(run.range(0)), int32_t(run.range(1)));
    const RenderTarget target{0, 0, state->gridWidth, state->gridHeight};
    for (auto _ : run) {
        exportVelocity(*state, state->velocityGrid, target, bodyOf(run));
        benchmark::ClobberMemory();
    }
    reportPerStep(run, *state);
}

// The whole step of a fast drag (impulse, advection, projection, export) on
// the calling thread. The flow is reset every 64 steps so that it stays a
// flow, not a decayed field.
void BM_SolverStep(benchmark::State& run) {
    auto state = benchState(int32_t(run.range(0)), int32_t(run.range(1)));
    auto fresh = benchState(int32_t(run.range(0)), int32_t(run.range(1)));
    const size_t floats = size_t(state->gridWidth) * state->gridHeight * 2;
    int64_t count = 0;
    for (auto _ : run) {
        if ((count++ & 63) == 0) {
            run.PauseTiming();
            std::copy(fresh->velocityGrid.data, fresh->velocityGrid.data + floats, state->velocityGrid.data);
            run.ResumeTiming();
        }
        runSolverStepWith(*state, bodyOf(run));
        benchmark::ClobberMemory();
    }
    reportPerStep(run, *state);
}

// Start and join on the worker, as the ink step does: the step plus the
// thread's creation and join.
void BM_SolverStepOnWorker(benchmark::State& run) {
    auto state = benchState(int32_t(run.range(0)), int32_t(run.range(1)));
    TouchState touch;
    touch.touchX = state->surfaceWidth / 2;
    touch.touchY = state->surfaceHeight / 2;
    for (auto _ : run) {
        startSolverStep(*state, touch);
        joinSolverStep(*state);
    }
    reportPerStep(run, *state);
}

void sizesAndBodies(benchmark::internal::Benchmark* b) {
    for (int wide : {1, 0}) {
        b->Args({1080, 1920, wide});
        b->Args({2160, 3840, wide});
    }
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Impulse)->Apply(sizesAndBodies);
BENCHMARK(BM_Advection)->Apply(sizesAndBodies);
BENCHMARK(BM_Divergence)->Apply(sizesAndBodies);
BENCHMARK(BM_JacobiTen)->Apply(sizesAndBodies);
BENCHMARK(BM_Gradient)->Apply(sizesAndBodies);
BENCHMARK(BM_Export)->Apply(sizesAndBodies);
BENCHMARK(BM_SolverStep)->Apply(sizesAndBodies);
BENCHMARK(BM_SolverStepOnWorker)->Args({1080, 1920, 1})->Args({2160, 3840, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
