// The ink flow solver: each pass and the whole step at 90 x 160 cells (a
// 1080 x 1920 surface) and 180 x 320 (2160 x 3840), the four-cell bodies
// beside their single-cell twins. Counters: us per step, ns per cell.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "bench/bench_counters.h"
#include "ink/solver_passes.h"
#include "effect/effect_state.h"
#include "ink/solver_step.h"

namespace {

// A state in its settings with grids of a random flow and a fast drag across
// the middle, its inputs captured as startSolverStep would, and every program
// filled as the step fills it.
std::unique_ptr<EffectState> benchState(const benchmark::State& run) {
    const int32_t surfaceWidth = int32_t(run.range(0)), surfaceHeight = int32_t(run.range(1));
    auto state = std::make_unique<EffectState>();
    EffectState& s = *state;
    s.surfaceWidth = surfaceWidth;
    s.surfaceHeight = surfaceHeight;
    applyInkDefaults(s, surfaceWidth, surfaceHeight);
    s.inkRadius = FastDragPreset.inkRadius;
    s.velocityDissipation = FastDragPreset.velocityDissipation;
    s.sinkStrength = FastDragPreset.sinkStrength;
    s.dragMode = 2;
    s.velocityTarget.width = s.gridWidth;
    s.velocityTarget.height = s.gridHeight;
    createSolverGrids(s, s.gridWidth, s.gridHeight, s.inkWidth, s.inkHeight);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> value(-4.0f, 4.0f);
    const size_t cells = size_t(s.gridWidth) * s.gridHeight;
    std::generate(s.velocityGrid.data, s.velocityGrid.data + cells * 2, [&] { return value(rng); });
    std::generate(s.pressureGrid.data, s.pressureGrid.data + cells, [&] { return value(rng); });
    std::generate(s.divergenceGrid.data, s.divergenceGrid.data + cells, [&] { return value(rng); });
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

    const Vec2 texel{1.0f / float(s.gridWidth), 1.0f / float(s.gridHeight)};
    const Vec2 cellToPixel{float(surfaceWidth) / float(s.gridWidth), float(surfaceHeight) / float(s.gridHeight)};
    AdvectVelocityProgram& advect = s.fluid.advectVelocity;
    advect.output = s.velocityScratch;
    advect.velocity = advect.source = s.velocityGrid;
    advect.texelSize = texel;
    advect.cellToPixel = cellToPixel;
    advect.timeStep = s.timeStep;
    advect.dissipation = s.velocityDissipation;
    advect.touchPoint = {float(x), float(surfaceHeight - y)};
    advect.touchDelta = {90, 60};
    advect.dragMode = 2;
    ComputeDivergenceProgram& divergence = s.fluid.computeDivergence;
    divergence.output = s.divergenceGrid;
    divergence.velocity = s.velocityGrid;
    divergence.cellToPixel = cellToPixel;
    divergence.texelSize = texel;
    divergence.halfInverseCellSize = 0.2f;
    divergence.sinkStrength = s.sinkStrength;
    divergence.sinkRadius = s.sinkRadius;
    divergence.sinkCenter = advect.touchPoint;
    JacobiProgram& jacobi = s.fluid.jacobi;
    jacobi.divergence = s.divergenceGrid;
    jacobi.alpha = -6.25f;
    jacobi.inverseBeta = 0.25f;
    jacobi.texelSize = texel;
    SubtractGradientProgram& gradient = s.fluid.subtractGradient;
    gradient.output = s.velocityScratch;
    gradient.velocity = s.velocityGrid;
    gradient.pressure = s.pressureGrid;
    gradient.texelSize = texel;
    gradient.gradientScale = s.gradientScale;
    return state;
}

CellBody bodyOf(const benchmark::State& run) { return run.range(2) ? CellBody::fourCell : CellBody::single; }

// Runs step() as one step per iteration and reports us per step and ns per
// cell of the solver grid.
template <typename Step>
void timeSteps(benchmark::State& run, const EffectState& state, Step step) {
    for (auto _ : run) {
        step();
        benchmark::ClobberMemory();
    }
    const double cells = double(state.gridWidth) * state.gridHeight;
    reportTimePer(run, "step", 1.0);
    reportTimePer(run, "cell", cells);
    run.SetLabel(run.range(2) ? "four-cell" : "single-cell");
}

void BM_Impulse(benchmark::State& run) {
    auto state = benchState(run);
    const int32_t* s = state->solverInputs.dragSegment;
    // Swaps the velocity grids each time, as in the step.
    timeSteps(run, *state, [&] {
        addVelocityImpulse(*state, float(s[0]), float(s[1]), float(s[2]), float(s[3]), bodyOf(run));
    });
}

void BM_Advection(benchmark::State& run) {
    auto state = benchState(run);
    timeSteps(run, *state, [&] { advectVelocity(state->fluid.advectVelocity, bodyOf(run)); });
}

void BM_Divergence(benchmark::State& run) {
    auto state = benchState(run);
    timeSteps(run, *state, [&] { computeDivergence(state->fluid.computeDivergence, bodyOf(run)); });
}

// Ten single-cell iterations one at a time, with their swaps.
void jacobiTenSingle(EffectState& state) {
    JacobiProgram& p = state.fluid.jacobi;
    for (int k = 0; k < 10; ++k) {
        p.output = state.pressureScratch;
        p.pressure = state.pressureGrid;
        jacobiIteration(p, CellBody::single);
        swapGrids(state.pressureGrid, state.pressureScratch);
    }
}

// The ten iterations of one step, with their swaps; the four-cell body as the
// step runs it: all ten from a zero pressure in one sweep, alpha x divergence
// kept in the velocity scratch.
void BM_JacobiTen(benchmark::State& run) {
    auto state = benchState(run);
    JacobiProgram& p = state->fluid.jacobi;
    const ScalarGrid weighted{state->velocityScratch.data, state->gridWidth, state->gridHeight};
    timeSteps(run, *state, [&] {
        if (bodyOf(run) == CellBody::fourCell) {
            solvePressureFromZero(p, state->pressureGrid, state->pressureScratch, weighted, 10);
            return;
        }
        jacobiTenSingle(*state);
    });
}

void BM_Gradient(benchmark::State& run) {
    auto state = benchState(run);
    timeSteps(run, *state, [&] { subtractGradient(state->fluid.subtractGradient, bodyOf(run)); });
}

void BM_Export(benchmark::State& run) {
    auto state = benchState(run);
    const RenderTarget target{0, 0, state->gridWidth, state->gridHeight};
    timeSteps(run, *state, [&] { exportVelocity(*state, state->velocityGrid, target, bodyOf(run)); });
}

// The step's fused forms: the divergence within the pressure sweep (ten
// iterations), and the export within the gradient subtraction; beside them
// the single-cell passes they replace.
void BM_DivergenceAndJacobiTen(benchmark::State& run) {
    auto state = benchState(run);
    JacobiProgram& p = state->fluid.jacobi;
    const ScalarGrid weighted{state->velocityScratch.data, state->gridWidth, state->gridHeight};
    timeSteps(run, *state, [&] {
        if (bodyOf(run) == CellBody::fourCell) {
            solveDivergenceAndPressure(state->fluid.computeDivergence, p, state->pressureGrid, state->pressureScratch,
                                       weighted, 10);
            return;
        }
        computeDivergence(state->fluid.computeDivergence, CellBody::single);
        jacobiTenSingle(*state);
    });
}

void BM_GradientAndExport(benchmark::State& run) {
    auto state = benchState(run);
    const RenderTarget target{0, 0, state->gridWidth, state->gridHeight};
    timeSteps(run, *state, [&] {
        if (bodyOf(run) == CellBody::fourCell) {
            subtractGradientAndExport(state->fluid.subtractGradient, state->velocityBytes);
            return;
        }
        subtractGradient(state->fluid.subtractGradient, CellBody::single);
        exportVelocity(*state, state->fluid.subtractGradient.output, target, CellBody::single);
    });
}

// The whole step of a fast drag (impulse, advection, projection, export) on
// the calling thread. The flow is reset every 64 steps so that it stays a
// flow, not a decayed field.
void BM_SolverStep(benchmark::State& run) {
    auto state = benchState(run);
    auto fresh = benchState(run);
    const size_t floats = size_t(state->gridWidth) * state->gridHeight * 2;
    int64_t count = 0;
    timeSteps(run, *state, [&] {
        if ((count++ & 63) == 0) {
            run.PauseTiming();
            std::copy(fresh->velocityGrid.data, fresh->velocityGrid.data + floats, state->velocityGrid.data);
            run.ResumeTiming();
        }
        runSolverStepWith(*state, bodyOf(run));
    });
}

// Start and join on the worker, as the ink step does: the step plus the
// thread's creation and join (wall time; the CPU column is the caller's).
void BM_SolverStepOnWorker(benchmark::State& run) {
    auto state = benchState(run);
    TouchState touch;
    touch.touchX = state->surfaceWidth / 2;
    touch.touchY = state->surfaceHeight / 2;
    timeSteps(run, *state, [&] {
        startSolverStep(*state, touch);
        joinSolverStep(*state);
    });
}

// With --benchmark_repetitions, the fastest repetition is reported beside the
// mean and median: on a shared machine it is the least disturbed one.
void sizesAndBodies(benchmark::internal::Benchmark* b) {
    for (int wide : {1, 0}) {
        b->Args({1080, 1920, wide});
        b->Args({2160, 3840, wide});
    }
    b->Unit(benchmark::kMicrosecond);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

BENCHMARK(BM_Impulse)->Apply(sizesAndBodies);
BENCHMARK(BM_Advection)->Apply(sizesAndBodies);
BENCHMARK(BM_Divergence)->Apply(sizesAndBodies);
BENCHMARK(BM_JacobiTen)->Apply(sizesAndBodies);
BENCHMARK(BM_Gradient)->Apply(sizesAndBodies);
BENCHMARK(BM_Export)->Apply(sizesAndBodies);
BENCHMARK(BM_DivergenceAndJacobiTen)->Apply(sizesAndBodies);
BENCHMARK(BM_GradientAndExport)->Apply(sizesAndBodies);
BENCHMARK(BM_SolverStep)->Apply(sizesAndBodies);
BENCHMARK(BM_SolverStepOnWorker)
    ->Args({1080, 1920, 1})
    ->Args({2160, 3840, 1})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
