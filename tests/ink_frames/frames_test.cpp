// Whole ink frames: after the first frame the per-frame path allocates no
// heap memory and creates no GL object, and a long random touch script runs
// clean (this suite also runs under ThreadSanitizer: the solver worker
// overlaps every frame's rendering and the touch events).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "effect/settings.h"
#include "effect/touch_gestures.h"
#include "support/allocation_count.h"
#include "support/effect_reset.h"
#include "support/gl_context.h"
#include "support/water_scene.h"

namespace {

class InkFrames : public ::testing::Test {
protected:
    void SetUp() override {
        resetEffect();
        ASSERT_TRUE(context.create(WaterScene::width, WaterScene::height));
        scene.build();
        ASSERT_NE(gEffect.advectProgram, 0u);
    }
    void TearDown() override { joinSolverStep(gEffect); }
    void touch(int x, int y, int action, float pressure = 0.8f) {
        handleTouch(gEffect, gTouch, x, y, action, pressure);
    }

    // Taps, drags of every speed class, cancels and clearing, frame by frame.
    void playGestures() {
        const InkColor red{1.0f, 0.0f, 0.0f};
        touch(180, 320, actionDown);
        for (int f = 0; f < 14; ++f) scene.frame(red);
        touch(100, 200, actionDown);
        for (int f = 0; f < 3; ++f) scene.frame(red);
        int x = 100;
        for (int step : {1, 5, 14, 3, 20, 2}) {
            for (int f = 0; f < 4; ++f) {
                touch(x += step, 200 + f, actionMove);
                scene.frame(red);
            }
        }
        touch(x, 204, actionUp);
        for (int f = 0; f < 3; ++f) scene.frame(red);
        touch(50, 60, actionDown, 0.5f);
        scene.frame(red);
        touch(50, 60, actionCancel, 0.5f);
        scene.frame(red);
        clearInk(gEffect, gTouch);
        scene.frame(red);
        touch(5, 5, actionDown, 0.0f);  // within every edge margin
        for (int f = 0; f < 3; ++f) scene.frame(red);
    }

    GlContext context;
    WaterScene scene;
};

TEST(AllocationCount, SeesAllocationsOfThisBinary) {
    startCountingAllocations();
    void* volatile block = std::malloc(16);
    std::free(block);
    int* volatile value = new int(3);
    delete value;
    EXPECT_EQ(stopCountingAllocations(), 2);
}

TEST_F(InkFrames, AfterTheFirstFrameNothingIsAllocatedOrCreated) {
    scene.frame({1.0f, 0.0f, 0.0f});
    // One warm-up run of every gesture: the driver compiles its shader
    // variants on first use.
    playGestures();
    joinSolverStep(gEffect);
    const GlObjectCounts before = countGlObjects();

    startCountingAllocations();
    playGestures();
    joinSolverStep(gEffect);
    const int64_t allocations = stopCountingAllocations();

    EXPECT_EQ(allocations, 0);
    EXPECT_TRUE(countGlObjects() == before);
}

// The build without threads runs each solver step inline where the worker
// would start: the frames it draws are the worker's, bit for bit, through
// every gesture (the sink jitter seeded alike for both runs).
TEST_F(InkFrames, InlineStepDrawsTheWorkersFrames) {
    std::vector<uint8_t> frames[2];
    for (const SolverLaunch launch : {SolverLaunch::worker, SolverLaunch::inlineStep}) {
        std::vector<uint8_t>& pictures = frames[launch == SolverLaunch::inlineStep];
        resetEffect();
        scene.build();
        gEffect.launch = launch;
        std::srand(4242u);
        const InkColor blue{0.2f, 0.4f, 1.0f};
        touch(180, 320, actionDown);
        for (int f = 0; f < 60; ++f) {
            if (f > 12 && f < 40) touch(180 + 6 * (f - 12), 320 + (f % 5) * 9, actionMove);
            if (f == 40) touch(348, 340, actionUp);
            scene.frame(blue);
            if (f % 6 == 5) {
                const std::vector<uint8_t> picture = readPixels(0, 0, WaterScene::width, WaterScene::height);
                pictures.insert(pictures.end(), picture.begin(), picture.end());
            }
        }
        joinSolverStep(gEffect);
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    EXPECT_TRUE(frames[0] == frames[1]);
}

// 2,000 frames of a seeded random touch script: presses, drags at random
// speeds, releases, cancels, clearing, touches on and beyond the edges.
TEST_F(InkFrames, RandomTouchScript) {
    std::mt19937 random(20261230);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int x = 180;
    int y = 320;
    for (int f = 0; f < 2000; ++f) {
        const float roll = unit(random);
        if (roll < 0.05f) {
            x = int(unit(random) * 400.0f) - 20;
            y = int(unit(random) * 700.0f) - 30;
            touch(x, y, actionDown, unit(random));
        } else if (roll < 0.55f) {
            const float speed = unit(random) * 30.0f;
            const float angle = unit(random) * 6.2831853f;
            x += int(std::lround(speed * std::cos(angle)));
            y += int(std::lround(speed * std::sin(angle)));
            touch(x, y, actionMove, unit(random) * 1.2f);
        } else if (roll < 0.60f) {
            touch(x, y, actionUp, 0.0f);
        } else if (roll < 0.61f) {
            touch(x, y, actionCancel, 0.3f);
        } else if (roll < 0.615f) {
            clearInk(gEffect, gTouch);
        }
        scene.frame({unit(random), unit(random), unit(random)});
        ASSERT_GE(gTouch.gestureState, gestureIdle);
        ASSERT_LE(gTouch.gestureState, gestureDragging);
    }
    joinSolverStep(gEffect);
    EXPECT_NE(gEffect.inkTarget.framebuffer, gEffect.inkScratchTarget.framebuffer);
}

}  // namespace
