// The water kernels, each SIMD body beside its strict scalar twin, in ns per
// cell (a mesh vertex, a grid cell of the block, a cell of the ripple's box).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "bench/bench_counters.h"
#include "water/water.h"
#include "water/water_kernels.h"

namespace {


using MeshFunction = void (*)(float*, uint16_t*, int32_t, int32_t, int32_t, int32_t, int32_t);

void meshBench(benchmark::State& state, MeshFunction build) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    const int32_t vertices = n * n;
    std::vector<float> positions(3 * static_cast<size_t>(vertices));
    std::vector<uint16_t> indices(6 * static_cast<size_t>(n - 1) * (n - 1));
    for (auto _ : state) {
        build(positions.data(), indices.data(), vertices, 1080, 1920, n, n);
        benchmark::ClobberMemory();
    }
    reportTimePer(state, "cell", vertices);
}

void BM_InitWatersSimd(benchmark::State& state) { meshBench(state, initWaterMesh); }
void BM_InitWatersScalar(benchmark::State& state) { meshBench(state, initWaterMeshScalar); }
BENCHMARK(BM_InitWatersSimd)->Arg(129)->Arg(257);
BENCHMARK(BM_InitWatersScalar)->Arg(129)->Arg(257);

using MoveFunction = int32_t (*)(float*, float*, int32_t, int32_t, int32_t, int32_t, int32_t, bool, float,
                                 float);

// An n x n grid, the block one cell inside, the calm test on. The heights are
// small enough that every velocity stays within the calm limits, so the test
// runs over the whole block (its most expensive case). The grids are restored
// every 64 steps (untimed), so the waves never fade into denormal values.
void moveBench(benchmark::State& state, MoveFunction move) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    const size_t cells = static_cast<size_t>(n) * n;
    std::vector<float> startHeights(cells), heights(cells), velocities(cells, 0.0f);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> height(-0.001f, 0.001f);
    for (float& h : startHeights) h = height(rng);
    heights = startHeights;
    int step = 0;
    int32_t calm = 1;
    for (auto _ : state) {
        calm &= move(velocities.data(), heights.data(), 1, 1, n - 1, n - 1, n, true, 0.98f, 0.5f);
        if (++step == 64) {
            state.PauseTiming();
            heights = startHeights;
            std::fill(velocities.begin(), velocities.end(), 0.0f);
            step = 0;
            state.ResumeTiming();
        }
    }
    if (!calm) state.SkipWithError("the calm test failed: the benchmark grid is not the intended one");
    reportTimePer(state, "cell", static_cast<double>(n - 2) * (n - 2));
}

void BM_MoveSimd(benchmark::State& state) { moveBench(state, moveWater); }
void BM_MoveScalar(benchmark::State& state) { moveBench(state, moveWaterScalar); }
BENCHMARK(BM_MoveSimd)->Arg(256)->Arg(512);
BENCHMARK(BM_MoveScalar)->Arg(256)->Arg(512);

using RippleFunction = void (*)(float*, int32_t, int32_t, int32_t, int32_t, float, float, float);

// One impulse at the centre of a 256 x 256 grid: a box of 7 x 7 cells.
void rippleBench(benchmark::State& state, RippleFunction ripple) {
    const int32_t n = 256;
    std::vector<float> grid(static_cast<size_t>(n) * n, 0.0f);
    for (auto _ : state) {
        ripple(grid.data(), 1080, 1920, n, n, 0.0f, 0.0f, 1e-3f);
        benchmark::ClobberMemory();
    }
    reportTimePer(state, "cell", 7.0 * 7.0);
}

void BM_RippleSimd(benchmark::State& state) { rippleBench(state, rippleWater); }
void BM_RippleScalar(benchmark::State& state) { rippleBench(state, rippleWaterScalar); }
BENCHMARK(BM_RippleSimd);
BENCHMARK(BM_RippleScalar);

}  // namespace
