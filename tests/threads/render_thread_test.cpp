// The thread contract of the entry points (every one on the render thread),
// as careless hosts break it: clearInkValue and onTouch straight from a
// second thread while the render thread draws ink frames. The render thread
// must never freeze, and each breaching entry point is reported once in the
// log. Not a ThreadSanitizer suite: the breach itself races by design.
#include <android/log_capture.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "effect/touch_gestures.h"
#include "jni/render_thread.h"
#include "support/effect_reset.h"
#include "support/gl_context.h"
#include "support/jni_names.h"
#include "support/water_scene.h"
#include "threads/log_lines.h"

namespace {

class RenderThread : public ::testing::Test {
protected:
    void SetUp() override {
        resetEffect();
        resetRenderThreadChecks();
        clearLogLines();
        tidegleamSetLogHook(keepLogLine);
        ASSERT_TRUE(context.create(WaterScene::width, WaterScene::height));
        scene.build();
        ASSERT_NE(gEffect.advectProgram, 0u);
    }
    void TearDown() override {
        joinSolverStep(gEffect);
        tidegleamSetLogHook(nullptr);
        resetRenderThreadChecks();
    }
    // A frame as onDrawFrame runs it: on the render thread.
    void frame() {
        noteRenderThread();
        scene.frame({0.2f, 0.4f, 1.0f});
    }

    GlContext context;
    WaterScene scene;
};

// The hang found by hand: both threads joined the one solver worker, and the
// second pthread_join of a thread blocked the render thread for good.
TEST_F(RenderThread, ClearInkFromASecondThreadNeverFreezesTheFrames) {
    handleTouch(gEffect, gTouch, 180, 320, actionDown, 0.8f);
    frame();
    std::atomic<bool> drawing{true};
    std::atomic<int> clears{0};
    std::thread ui([&] {
        while (drawing.load()) {
            JNI_clearInkValue(nullptr, nullptr);
            JNI_onTouch(nullptr, nullptr, 100 + clears % 150, 300, actionMove, 0.6f);
            JNI_onInitSetting(nullptr, nullptr, WaterScene::width, WaterScene::height, JNI_TRUE);
            ++clears;
        }
    });
    for (int f = 0; f < 400; ++f) frame();
    drawing = false;
    ui.join();
    joinSolverStep(gEffect);
    EXPECT_GT(clears.load(), 0);
    EXPECT_FALSE(solverStepOutstanding(gEffect));
}

TEST_F(RenderThread, EachBreachingEntryPointWarnsOnce) {
    frame();
    std::thread ui([] {
        for (int k = 0; k < 50; ++k) {
            JNI_clearInkValue(nullptr, nullptr);
            JNI_onTouch(nullptr, nullptr, 10, 10, actionDown, 0.5f);
        }
    });
    ui.join();
    frame();
    EXPECT_EQ(linesWith("clearInkValue called off the render thread; post it to the render thread"), 1);
    EXPECT_EQ(linesWith("onTouch called off the render thread; post it to the render thread"), 1);
    EXPECT_EQ(linesWith("off the render thread"), 2);
}

// A host that keeps the contract hears nothing: the same calls on the render
// thread, and calls before any render thread is known.
TEST_F(RenderThread, CallsOnTheRenderThreadAreNotReported) {
    JNI_clearInkValue(nullptr, nullptr);
    std::thread early([] { JNI_getClearInkValue(nullptr, nullptr); });
    early.join();
    frame();
    for (int k = 0; k < 20; ++k) {
        JNI_onTouch(nullptr, nullptr, 100 + k, 200, k == 0 ? actionDown : actionMove, 0.7f);
        JNI_clearInkValue(nullptr, nullptr);
        JNI_getClearInkValue(nullptr, nullptr);
        frame();
    }
    EXPECT_EQ(linesWith("off the render thread"), 0);
}

}  // namespace
