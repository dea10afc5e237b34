// The solver step as the ink step drives it: started on a worker with a copy
// of its inputs, joined, and its edge-test results applied after the join.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ink/solver_passes.h"
#include "ink/solver_step.h"
#include "ink_fixtures.h"

namespace {

const float sentinel = 1234.5f;

// A 1080 x 1920 surface (90 x 160 cells) with its grids.
struct StepFixture {
    explicit StepFixture(int32_t width = 1080, int32_t height = 1920) : state(std::make_unique<EffectState>()) {
        applyInkSettings(*state, width, height);
        createSolverGrids(*state, state->gridWidth, state->gridHeight, state->inkWidth, state->inkHeight);
        nameFluidPrograms(state->fluid);
        // A step leaves the pressure and divergence unwritten when it does not
        // project (and the pressure scratch with no iterations): zero, they
        // compare between fixtures instead of holding what the heap held.
        for (const ScalarGrid* g : {&state->pressureGrid, &state->pressureScratch, &state->divergenceGrid})
            if (hasStorage(*g)) std::memset(g->data, 0, size_t(g->width) * g->height * sizeof(float));
        touch.touchX = width / 2;
        touch.touchY = height / 2;
    }
    void step() {
        startSolverStep(*state, touch);
        ASSERT_TRUE(solverStepOutstanding(*state));
        joinSolverStep(*state);
    }
    void markDivergence() {
        const ScalarGrid& d = state->divergenceGrid;
        for (int32_t k = 0; k < d.width * d.height; ++k) d.data[k] = sentinel;
    }
    bool projected() const { return state->divergenceGrid.data[0] != sentinel; }

    std::unique_ptr<EffectState> state;
    TouchState touch;
};

struct EdgeCase {
    int32_t dragMode;
    int32_t x, yUp;  // touch in pixels, y measured from the bottom
    int32_t margin;
    float sinkStrength, sinkRadius;
    bool projected;
};

class EdgeTest : public ::testing::TestWithParam<EdgeCase> {};

// The state starts with edgeMargin 10 and the sink at 50 / 40; the table's
// values are those the render thread sees after the join.
TEST_P(EdgeTest, MarginsSinkOverridesAndProjection) {
    const EdgeCase c = GetParam();
    StepFixture f;
    f.state->dragMode = c.dragMode;
    f.touch.touchX = c.x;
    f.touch.touchY = f.state->surfaceHeight - c.yUp;
    f.markDivergence();
    f.step();
    EXPECT_EQ(f.state->edgeMargin, c.margin);
    EXPECT_EQ(f.state->sinkStrength, c.sinkStrength);
    EXPECT_EQ(f.state->sinkRadius, c.sinkRadius);
    EXPECT_EQ(f.projected(), c.projected);
    EXPECT_FALSE(f.state->solverResults.ready);  // applied once
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeTest,
    ::testing::Values(
        // Slow drag: exactly 60 px is not inside margin 60 (strict).
        EdgeCase{0, 60, 960, 12, 40.0f, 4.0f, true}, EdgeCase{0, 61, 960, 60, 50.0f, 40.0f, true},
        EdgeCase{0, 540, 60, 12, 40.0f, 4.0f, true}, EdgeCase{0, 1020, 960, 12, 40.0f, 4.0f, true},
        EdgeCase{0, 12, 960, 12, 40.0f, 4.0f, false}, EdgeCase{0, 13, 960, 12, 40.0f, 4.0f, true},
        EdgeCase{0, 540, 1908, 12, 40.0f, 4.0f, false},
        // Medium drag.
        EdgeCase{1, 5, 960, 10, 2.0f, 2.0f, false}, EdgeCase{1, 10, 960, 10, 2.0f, 2.0f, false},
        EdgeCase{1, 30, 960, 10, 50.0f, 40.0f, true}, EdgeCase{1, 540, 960, 60, 50.0f, 40.0f, true},
        // Press and fast drag: inside 60 or nothing.
        EdgeCase{-1, 30, 960, 60, 50.0f, 40.0f, false}, EdgeCase{2, 30, 960, 60, 50.0f, 40.0f, false},
        EdgeCase{2, 61, 960, 60, 50.0f, 40.0f, true}, EdgeCase{-1, 540, 960, 60, 50.0f, 40.0f, true}));

float largestSpeed(const VectorGrid& v) {
    float largest = 0;
    for (int32_t k = 0; k < v.width * v.height * 2; ++k) largest = std::fmax(largest, std::fabs(v.data[k]));
    return largest;
}

// Once a gesture has ended, its last push reaches the flow in one more step
// and no further one: what it left behind (a fast drag's segment, a medium
// drag's touch term, the edge test's sink at the last touch of a slow drag)
// does not stir the flow for ever, which then fades to nothing.
struct EndedGestureCase {
    const char* name;
    int32_t dragMode;
    int32_t x;  // last touch, pixels from the left edge (36: on a cell's point, so that the
                // sink of radius 4 that the edge test sets there, jittered little, reaches it)
};

class EndedGesture : public ::testing::TestWithParam<EndedGestureCase> {};

// A seed whose first two draws jitter the sink by under 2.5 pixels on each
// axis, so that a sink of radius 4 reaches the cell under the touch whatever
// the C library's rand (glibc's and the browser's differ).
unsigned seedOfSmallJitter() {
    for (unsigned seed = 1;; ++seed) {
        std::srand(seed);
        const float r1 = float(std::rand()) * 0x1p-31f;
        const float r2 = float(std::rand()) * 0x1p-31f;
        if (std::fabs(0.5f - r1) < 0.25f && std::fabs(0.5f - r2) < 0.25f) return seed;
    }
}

TEST_P(EndedGesture, PushesTheFlowOnceMore) {
    const EndedGestureCase c = GetParam();
    StepFixture f, held;  // held: the same strokes with the finger still down
    const unsigned nearTouch = seedOfSmallJitter();
    for (StepFixture* s : {&f, &held}) {
        s->touch.gestureState = gestureDragging;
        s->state->dragMode = c.dragMode;
        s->state->inkRadius = 30.0f;
        s->state->velocityDissipation = 0.96f;
        s->touch.touchX = c.x;
        s->touch.touchDelta = {-20, 12};
        for (int k = 0; k < 4; ++k) {
            const int32_t segment[4] = {c.x + 40, 900 - 24, c.x, 900};
            std::copy(segment, segment + 4, s->state->dragSegment);
            std::srand(nearTouch);  // the same sink jitter for both
            s->step();
        }
        // The gesture ends as endGesture leaves it.
        s->state->sinkStrength = 0.0f;
        s->state->velocityDissipation = 0.9f;
    }
    const auto bothStep = [&](unsigned seed) {
        std::srand(seed);
        f.step();
        std::srand(seed);
        held.step();
    };
    f.touch.gestureState = gestureIdle;
    bothStep(nearTouch);
    const VectorGrid &a = f.state->velocityGrid, &b = held.state->velocityGrid;
    ASSERT_GT(largestSpeed(a), 1.0f);
    for (int32_t k = 0; k < a.width * a.height * 2; ++k) ASSERT_EQ(a.data[k], b.data[k]) << k;

    for (unsigned k = 0; k < 200; ++k) bothStep(k + 2);
    EXPECT_LT(largestSpeed(f.state->velocityGrid), 1e-6f);
    // The finger still down keeps pushing: the case's drive is real.
    EXPECT_GT(largestSpeed(held.state->velocityGrid), 0.5f);
    for (int32_t k = 0; k < a.width * a.height; ++k) {
        ASSERT_EQ(f.state->velocityBytes[k * 4], 127) << k;
        ASSERT_EQ(f.state->velocityBytes[k * 4 + 2], 127) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drives, EndedGesture,
    ::testing::Values(EndedGestureCase{"FastDragSegment", 2, 540}, EndedGestureCase{"MediumDragTouchTerm", 1, 540},
                      EndedGestureCase{"SlowDragSinkAtTheEdge", 0, 36}),
    [](const auto& info) { return std::string(info.param.name); });

// The step's sink override is applied after the join, so it wins over what
// the render thread wrote meanwhile; without an override the write stands.
TEST(SolverStep, OverrideWinsOverWritesDuringTheStep) {
    StepFixture f;
    f.touch.touchX = 5;
    startSolverStep(*f.state, f.touch);
    f.state->sinkStrength = 99.0f;  // the ink schedule, same frame
    f.state->edgeMargin = 77;
    joinSolverStep(*f.state);
    EXPECT_EQ(f.state->sinkStrength, 40.0f);
    EXPECT_EQ(f.state->edgeMargin, 12);

    f.touch.touchX = 540;
    startSolverStep(*f.state, f.touch);
    f.state->sinkStrength = 99.0f;
    joinSolverStep(*f.state);
    EXPECT_EQ(f.state->sinkStrength, 99.0f);
    EXPECT_EQ(f.state->edgeMargin, 60);
}

// The step works on the values as they stood at its start.
TEST(SolverStep, InputsAreTakenAtTheStart) {
    StepFixture f;
    f.state->dragMode = 1;
    f.touch.touchX = 30;
    f.touch.touchDelta = {3, 4};
    f.state->dragSegment[0] = 11;
    startSolverStep(*f.state, f.touch);
    const SolverInputs& in = f.state->solverInputs;
    EXPECT_EQ(in.dragMode, 1);
    EXPECT_EQ(in.touchX, 30);
    EXPECT_EQ(in.touchDeltaY, 4);
    EXPECT_EQ(in.dragSegment[0], 11);
    EXPECT_EQ(in.exportWidth, 90);
    EXPECT_EQ(in.exportHeight, 160);
    f.state->dragMode = 0;  // after the start: belongs to the next step
    joinSolverStep(*f.state);
    EXPECT_EQ(f.state->edgeMargin, 10);  // the medium-drag margin, not the slow one
}

TEST(SolverStep, ZeroIterationsLeaveTheAdvectedVelocity) {
    StepFixture f;
    std::mt19937 rng(21);
    VectorGrid& v = f.state->velocityGrid;
    for (int32_t k = 0; k < v.width * v.height * 2; ++k) v.data[k] = std::uniform_real_distribution<float>(-3, 3)(rng);
    f.state->jacobiIterations = 0;
    f.state->sinkStrength = 0.0f;

    // The advection alone, on a copy.
    std::vector<float> velocity(v.data, v.data + v.width * v.height * 2);
    std::vector<float> advected(velocity.size());
    AdvectVelocityProgram p;
    p.output = VectorGrid{advected.data(), v.width, v.height};
    p.velocity = p.source = VectorGrid{velocity.data(), v.width, v.height};
    p.texelSize = {1.0f / 90.0f, 1.0f / 160.0f};
    p.cellToPixel = {12, 12};
    p.timeStep = 0.25f;
    p.dissipation = 0.9f;
    advectVelocity(p);

    f.step();
    const VectorGrid& after = f.state->velocityGrid;
    EXPECT_TRUE(sameBits(advected, std::vector<float>(after.data, after.data + advected.size())));
    for (int32_t k = 0; k < f.state->pressureGrid.width * f.state->pressureGrid.height; ++k)
        ASSERT_EQ(f.state->pressureGrid.data[k], 0.0f);
}

TEST(SolverStep, SinkCentreStaysWithinFivePixels) {
    StepFixture f(240, 360);
    for (int k = 0; k < 200; ++k) {
        f.step();
        const Vec2 c = f.state->fluid.computeDivergence.sinkCenter;
        EXPECT_LE(std::fabs(c.x - 120.0f), 5.0f);
        EXPECT_LE(std::fabs(c.y - 180.0f), 5.0f);
    }
}

// A fast drag across the middle, then the finger held still with the sink of
// the settings: the flow stays finite, streams outward from the sink after the
// projection, and the export decodes back to the grid within 1/255.
TEST(SolverStep, WholeStepAfterAFastDrag) {
    StepFixture f;
    f.touch.gestureState = gestureDragging;  // the finger stays on the surface
    f.state->dragMode = 2;
    f.state->sinkStrength = FastDragPreset.sinkStrength;
    f.state->sinkRadius = FastDragPreset.sinkRadius;
    f.state->velocityDissipation = FastDragPreset.velocityDissipation;
    f.state->inkRadius = FastDragPreset.inkRadius;
    for (int k = 0; k < 8; ++k) {
        const int32_t x0 = 300 + 60 * k, y0 = 1200 - 40 * k;
        f.state->dragSegment[0] = x0;
        f.state->dragSegment[1] = y0;
        f.state->dragSegment[2] = x0 + 60;
        f.state->dragSegment[3] = y0 - 40;
        f.touch.touchX = x0 + 60;
        f.touch.touchY = y0 - 40;
        f.touch.touchDelta = {60, -40};
        f.step();
    }
    const VectorGrid& v = f.state->velocityGrid;
    float largest = 0;
    for (int32_t k = 0; k < v.width * v.height * 2; ++k) largest = std::fmax(largest, std::fabs(v.data[k]));
    EXPECT_GT(largest, 1.0f);  // the impulse moved the flow

    f.state->dragMode = 0;
    f.state->sinkStrength = 50.0f;
    f.state->sinkRadius = 40.0f;
    f.step();
    const Vec2 sink = f.state->fluid.computeDivergence.sinkCenter;
    double outward = 0;
    int cells = 0;
    for (int32_t j = 0; j < v.height; ++j)
        for (int32_t i = 0; i < v.width; ++i) {
            const float* c = v.data + (size_t(j) * v.width + i) * 2;
            ASSERT_TRUE(std::isfinite(c[0]) && std::isfinite(c[1])) << i << ", " << j;
            const double ex = (i + 0.5) * 12.0 - sink.x, ey = (j + 0.5) * 12.0 - sink.y;
            const double r = std::sqrt(ex * ex + ey * ey);
            if (r < 30.0 || r > 60.0) continue;
            outward += (c[0] * ex + c[1] * ey) / r;
            ++cells;
        }
    ASSERT_GT(cells, 0);
    EXPECT_GT(outward / cells, 20.0);  // about 3 without the sink, 65 with it

    const uint8_t* bytes = f.state->velocityBytes;
    for (int32_t k = 0; k < v.width * v.height; ++k)
        for (int axis = 0; axis < 2; ++axis) {
            const float c = std::fmin(std::fmax(v.data[k * 2 + axis], -127.0f), 127.0f);
            const double decoded = bytes[k * 4 + axis * 2] + bytes[k * 4 + axis * 2 + 1] / 255.0 - 127.0;
            ASSERT_LE(std::fabs(decoded - c), 1.0 / 255.0 + 1e-5) << k;  // float rounding of c + 127
        }
}

// `steps` steps with the four-cell bodies on wide and the single-cell bodies
// on single, each pair of steps drawing the same sink jitter.
void stepBothBodies(EffectState& wide, EffectState& single, int steps, unsigned seed) {
    for (int k = 0; k < steps; ++k) {
        std::srand(seed + unsigned(k));
        runSolverStepWith(wide, CellBody::fourCell);
        std::srand(seed + unsigned(k));
        runSolverStepWith(single, CellBody::single);
    }
}

// The grids and bytes that a step leaves, bit for bit (withScratch: the
// pressure scratch, the iterate before the last, too).
void expectSameStepState(const EffectState& a, const EffectState& b, const std::string& where, bool withScratch) {
    const size_t cells = size_t(a.gridWidth) * a.gridHeight;
    auto floats = [](const float* data, size_t n) { return std::vector<float>(data, data + n); };
    EXPECT_TRUE(sameBits(floats(b.velocityGrid.data, cells * 2), floats(a.velocityGrid.data, cells * 2))) << where;
    EXPECT_TRUE(sameBits(floats(b.pressureGrid.data, cells), floats(a.pressureGrid.data, cells))) << where;
    if (withScratch) {
        EXPECT_TRUE(sameBits(floats(b.pressureScratch.data, cells), floats(a.pressureScratch.data, cells))) << where;
    }
    EXPECT_TRUE(sameBits(floats(b.divergenceGrid.data, cells), floats(a.divergenceGrid.data, cells))) << where;
    ASSERT_NE(a.velocityBytes, nullptr);
    EXPECT_EQ(std::memcmp(a.velocityBytes, b.velocityBytes, cells * 4), 0) << where;
}

// The step with the four-cell bodies (and the weighted divergence kept across
// its Jacobi iterations) leaves every grid and byte as the single-cell step
// does, for each drag mode, on grids whose width is and is not a multiple of 4.
TEST(SolverStep, FourCellStepMatchesSingleCellStep) {
    for (const int32_t size : {0, 1}) {
        const int32_t width = size ? 1080 : 444, height = size ? 1920 : 636;
        for (const int32_t dragMode : {-1, 0, 1, 2}) {
            StepFixture wide(width, height), single(width, height);
            std::mt19937 rng(uint32_t(21 + dragMode));
            std::vector<float> flow(size_t(wide.state->gridWidth) * wide.state->gridHeight * 2);
            fillRandom(flow, rng, 30.0f);
            for (StepFixture* f : {&wide, &single}) {
                EffectState& s = *f->state;
                std::copy(flow.begin(), flow.end(), s.velocityGrid.data);
                s.dragMode = dragMode;
                s.sinkStrength = FastDragPreset.sinkStrength;
                s.inkRadius = FastDragPreset.inkRadius;
                const int32_t segment[4] = {width / 2 - 90, height / 2 + 60, width / 2, height / 2};
                std::copy(segment, segment + 4, s.dragSegment);
                f->touch.touchDelta = {90, -60};
                s.solverInputs = captureSolverInputs(s, f->touch);
            }
            stepBothBodies(*wide.state, *single.state, 3, 7u);
            expectSameStepState(*wide.state, *single.state,
                                std::to_string(width) + " px, drag mode " + std::to_string(dragMode), false);
        }
    }
}

// Any iteration count: the four-cell step (divergence within the pressure
// sweep, the export within the gradient) leaves both pressure grids, the
// divergence, the velocity and the bytes as the single-cell step.
TEST(SolverStep, FourCellStepMatchesSingleCellStepForEveryIterationCount) {
    for (const int32_t iterations : {0, 1, 2, 3, 10}) {
        StepFixture wide(276, 204), single(276, 204);
        std::mt19937 rng(uint32_t(40 + iterations));
        std::vector<float> flow(size_t(wide.state->gridWidth) * wide.state->gridHeight * 2);
        fillRandom(flow, rng, 30.0f);
        for (StepFixture* f : {&wide, &single}) {
            EffectState& s = *f->state;
            std::copy(flow.begin(), flow.end(), s.velocityGrid.data);
            s.jacobiIterations = iterations;
            s.dragMode = 0;
            s.solverInputs = captureSolverInputs(s, f->touch);
        }
        stepBothBodies(*wide.state, *single.state, 2, 9u);
        expectSameStepState(*wide.state, *single.state, std::to_string(iterations) + " iterations", true);
    }
}

// A surface under 12 px: grids of 0 cells, every pass writes nothing, the
// step still finishes and reports its edge test.
TEST(SolverStep, ZeroCellGrids) {
    StepFixture f(11, 1920);
    EXPECT_EQ(f.state->velocityGrid.data, nullptr);
    f.state->dragMode = 2;
    f.touch.touchX = 5;
    f.step();
    EXPECT_EQ(f.state->edgeMargin, 60);
    f.state->dragMode = 0;
    f.step();
    EXPECT_EQ(f.state->edgeMargin, 12);
    EXPECT_EQ(f.state->velocityBytes, nullptr);
}

// A pressure scratch left empty by a failed allocation: the Jacobi loop
// writes nothing but still swaps, so an odd count leaves the empty record in
// pressureGrid and the gradient subtraction writes nothing.
TEST(SolverStep, SwapsHappenWithoutStorage) {
    StepFixture f;
    std::free(f.state->pressureScratch.data);
    f.state->pressureScratch = ScalarGrid{};
    float* pressure = f.state->pressureGrid.data;
    f.state->jacobiIterations = 3;
    f.step();
    EXPECT_EQ(f.state->pressureGrid.data, nullptr);
    EXPECT_EQ(f.state->pressureScratch.data, pressure);
    f.state->jacobiIterations = 4;
    f.step();
    EXPECT_EQ(f.state->pressureGrid.data, nullptr);  // swapped back and forth
}

TEST(SolverStep, JoinWithoutAStepIsANoOp) {
    StepFixture f;
    joinSolverStep(*f.state);
    f.state->solverResults.ready = false;
    EXPECT_EQ(f.state->edgeMargin, 10);
}

// The step run inline where the worker would start (the build without
// threads) leaves every grid, byte and edge-test result as the worker does,
// step after step, through every drag mode and the edge overrides.
TEST(SolverStep, InlineStepMatchesWorkerStep) {
    StepFixture onWorker(444, 636), inlined(444, 636);
    inlined.state->launch = SolverLaunch::inlineStep;
    onWorker.state->launch = SolverLaunch::worker;
    for (int k = 0; k < 24; ++k) {
        for (StepFixture* f : {&onWorker, &inlined}) {
            EffectState& s = *f->state;
            s.dragMode = k % 4 - 1;
            f->touch.touchX = k % 6 == 5 ? 8 : 60 + 13 * k;  // now and then within the edge margins
            f->touch.touchY = 100 + 17 * k;
            f->touch.touchDelta = {9 - k % 19, k % 7 - 3};
            const int32_t segment[4] = {f->touch.touchX - 40, f->touch.touchY + 25, f->touch.touchX,
                                        f->touch.touchY};
            std::copy(segment, segment + 4, s.dragSegment);
            std::srand(77u + unsigned(k));
            startSolverStep(s, f->touch);
            ASSERT_TRUE(solverStepOutstanding(s));
            joinSolverStep(s);
            ASSERT_FALSE(solverStepOutstanding(s));
        }
        const std::string where = "step " + std::to_string(k);
        expectSameStepState(*onWorker.state, *inlined.state, where, true);
        EXPECT_EQ(onWorker.state->edgeMargin, inlined.state->edgeMargin) << where;
        EXPECT_EQ(onWorker.state->sinkStrength, inlined.state->sinkStrength) << where;
        EXPECT_EQ(onWorker.state->sinkRadius, inlined.state->sinkRadius) << where;
    }
}

// A host that breaks the thread contract joins from two threads at once:
// each returns (none blocks on a thread already joined), exactly one
// collects the step, and both return only once the step has finished.
TEST(SolverStep, TwoThreadsJoiningCollectTheStepOnce) {
    if (buildSolverLaunch == SolverLaunch::inlineStep) GTEST_SKIP() << "this build has no threads";
    StepFixture f(360, 600);
    for (int k = 0; k < 200; ++k) {
        f.state->solverResults = SolverResults{};
        startSolverWorker(*f.state);
        std::atomic<int> collected{0};
        std::atomic<int> finishedSeen{0};
        auto join = [&] {
            if (joinSolverWorker(*f.state)) ++collected;
            if (f.state->solverResults.ready) ++finishedSeen;
        };
        std::thread other(join);
        join();
        other.join();
        ASSERT_EQ(collected.load(), 1) << "round " << k;
        ASSERT_EQ(finishedSeen.load(), 2) << "round " << k;
        ASSERT_FALSE(solverStepOutstanding(*f.state));
        ASSERT_FALSE(joinSolverWorker(*f.state));
    }
}

// Steps on the worker while the render thread writes touches and settings,
// as the ink schedule and the touch entry point do during a step. Run under
// ThreadSanitizer by the test command: any data race fails it. A small
// surface keeps the instrumented run short; the accesses are the same.
TEST(SolverStep, ThousandStepsBesideRenderThreadWrites) {
    StepFixture f(360, 600);
    for (int k = 0; k < 1000; ++k) {
        startSolverStep(*f.state, f.touch);
        ASSERT_TRUE(solverStepOutstanding(*f.state));
        f.touch.touchX = 20 + (k * 37) % 320;
        f.touch.touchY = 20 + (k * 91) % 560;
        f.touch.touchDelta = {k % 13 - 6, k % 7 - 3};
        f.state->dragMode = k % 4 - 1;
        f.state->sinkStrength = float(k % 50);
        f.state->sinkRadius = float(k % 40);
        f.state->timeStep = 0.25f;
        f.state->velocityDissipation = 0.9f + 0.001f * float(k % 10);
        f.state->dragSegment[0] = f.touch.touchX - 30;
        f.state->dragSegment[1] = f.touch.touchY - 20;
        f.state->dragSegment[2] = f.touch.touchX;
        f.state->dragSegment[3] = f.touch.touchY;
        const int32_t margin = f.state->edgeMargin;  // the add-ink step reads it
        EXPECT_GE(margin, 10);
        joinSolverStep(*f.state);
        // The ink step uploads the bytes after the join.
        ASSERT_NE(f.state->velocityBytes, nullptr);
        volatile uint8_t first = f.state->velocityBytes[0];
        (void)first;
    }
    const VectorGrid& v = f.state->velocityGrid;
    for (int32_t k = 0; k < v.width * v.height * 2; ++k) ASSERT_TRUE(std::isfinite(v.data[k]));
}

}  // namespace
