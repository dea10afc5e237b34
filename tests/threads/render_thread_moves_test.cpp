// The render thread follows the host's: a set-up in the described order on a
// new thread (onInitSetting, then onInitUVHBuffer) moves it there without a
// word, and a breach after the move is reported again; the water calls,
// which touch only the host's arrays, may run on any thread; and a thread
// that starts after the render thread was joined is not taken for it, even
// when it gets the joined thread's pthread_t.
#include <android/log_capture.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "effect/effect_api.h"
#include "effect/effect_state.h"
#include "jni/render_thread.h"
#include "support/effect_reset.h"
#include "support/gl_context.h"
#include "support/jni_names.h"
#include "support/water_scene.h"
#include "threads/log_lines.h"

namespace {

template <typename Body>
void onThread(Body body) {
    std::thread thread(body);
    thread.join();
}

class RenderThreadMoves : public ::testing::Test {
protected:
    void SetUp() override {
        resetEffect();
        resetRenderThreadChecks();
        clearLogLines();
        tidegleamSetLogHook(keepLogLine);
        ASSERT_TRUE(context.create(WaterScene::width, WaterScene::height));
        scene.build();
        noteRenderThread();  // the host's first render thread: this one
    }
    void TearDown() override {
        tidegleam::waitForInkStep();
        tidegleamSetLogHook(nullptr);
        resetRenderThreadChecks();
    }
    // A new GL thread as a host makes one after losing its surface: a new
    // context, then the set-up in the described order.
    static void setUpOnThisThread() {
        GlContext own;
        ASSERT_TRUE(own.create(64, 64));
        JNI_onInitSetting(nullptr, nullptr, 64, 64, JNI_FALSE);
        JNI_onInitUVHBuffer(nullptr, nullptr);
        JNI_onInitGPU(nullptr, nullptr);
        JNI_onTouch(nullptr, nullptr, 10, 10, actionDown, 0.5f);
        JNI_getClearInkValue(nullptr, nullptr);
        tidegleam::waitForInkStep();
    }

    GlContext context;
    WaterScene scene;
};

TEST_F(RenderThreadMoves, ASetUpOnANewThreadMovesTheRenderThreadSilently) {
    onThread([] { JNI_onTouch(nullptr, nullptr, 1, 1, actionDown, 0.5f); });
    EXPECT_EQ(linesWith("onTouch called off the render thread"), 1);

    onThread(setUpOnThisThread);
    EXPECT_EQ(linesWith("off the render thread"), 1) << "the set-up on the new thread was reported";

    // The render thread is now the one that set up (and is gone): a breach
    // from here on is reported afresh, once.
    context.makeCurrent();
    for (int k = 0; k < 3; ++k) JNI_onTouch(nullptr, nullptr, 2, 2, actionMove, 0.5f);
    EXPECT_EQ(linesWith("onTouch called off the render thread"), 2);
}

TEST_F(RenderThreadMoves, AnOnInitSettingWhoseSetUpDoesNotFollowIsReported) {
    onThread([] { JNI_onInitSetting(nullptr, nullptr, WaterScene::width, WaterScene::height, JNI_TRUE); });
    // The render thread goes on drawing: the setting came from elsewhere.
    noteRenderThread();
    EXPECT_EQ(linesWith("onInitSetting called off the render thread"), 1);
    // On the render thread itself it is no breach.
    JNI_onInitSetting(nullptr, nullptr, WaterScene::width, WaterScene::height, JNI_TRUE);
    noteRenderThread();
    EXPECT_EQ(linesWith("off the render thread"), 1);
}

TEST_F(RenderThreadMoves, TheWaterCallsMayRunOnAWorker) {
    onThread([] {
        std::vector<float> positions(12), velocities(25), heights(25, 0.0f);
        std::vector<uint16_t> indices(6);
        tidegleam::initWaters(positions.data(), 12, indices.data(), 6, 4, 4, 2, 2, 2);
        tidegleam::move(velocities.data(), 25, heights.data(), 25, 1, 1, 4, 4, 5, true, 0.94f, 0.5f);
        tidegleam::ripple(heights.data(), 25, 200, 200, 5, 5, 0.0f, 0.0f, 1.0f);
    });
    // The JNI forms too, with null arrays (a safe no-op).
    onThread([] {
        JNI_initWaters(nullptr, nullptr, nullptr, nullptr, 4, 4, 2, 2, 2);
        JNI_move(nullptr, nullptr, nullptr, nullptr, 1, 1, 4, 4, 5, 0, JNI_TRUE, 0.94f, 0.5f);
        JNI_ripple(nullptr, nullptr, nullptr, 200, 200, 5, 5, 0.0f, 0.0f, 1.0f);
    });
    EXPECT_EQ(linesWith("off the render thread"), 0);
}

// A render thread that ends and a thread made after it: pthread_t values of
// joined threads come back (glibc reuses the stack), the library's own
// numbers do not.
TEST_F(RenderThreadMoves, AThreadAfterAJoinedRenderThreadIsAnotherThread) {
    onThread([] { noteRenderThread(); });
    onThread([] { JNI_clearInkValue(nullptr, nullptr); });
    EXPECT_EQ(linesWith("clearInkValue called off the render thread"), 1);
}

}  // namespace
