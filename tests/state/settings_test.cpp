// The set-up entry points, called as the host calls them (JNI functions with a
// real JNIEnv), on the process-wide state.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "support/jni_names.h"
#include "support/effect_reset.h"
#include "support/gl_context.h"
#include "support/jvm.h"

namespace {

// The entry points under test write to gEffect and gTouch, which outlive a test, so each test
// begins with resetEffect. Without it, values planted by one test would decide the outcome of the
// next.
class Settings : public ::testing::Test {
protected:
    void SetUp() override { resetEffect(); }
    JNIEnv* env = jvmEnv();
};

// One surface size and the four sizes expected from it. The grid is the surface divided by 12 and
// rounded down: 1080 x 1920 gives 90 x 160, 1000 gives 83, and 11 gives 0. The ink target is 512 x
// 256 when the width is greater than the height and 256 x 512 otherwise, a square included.
struct SizeCase {
    int width, height;
    int gridWidth, gridHeight, inkWidth, inkHeight;
};

class SettingsSizes : public Settings, public ::testing::WithParamInterface<SizeCase> {};

// The surface size is expected back exactly as passed, negative values too; only the derived grid
// sizes are held at 0.
TEST_P(SettingsSizes, InkOnDerivesGridAndInkSizes) {
    const SizeCase c = GetParam();
    JNI_onInitSetting(env, nullptr, c.width, c.height, JNI_TRUE);
    EXPECT_EQ(gEffect.surfaceWidth, c.width);
    EXPECT_EQ(gEffect.surfaceHeight, c.height);
    EXPECT_EQ(gEffect.gridWidth, c.gridWidth);
    EXPECT_EQ(gEffect.gridHeight, c.gridHeight);
    EXPECT_EQ(gEffect.inkWidth, c.inkWidth);
    EXPECT_EQ(gEffect.inkHeight, c.inkHeight);
}

// The last case passes the smallest int as height, written as a subtraction because 2147483648
// does not fit an int literal. Since -5 is greater than it, the ink target takes the wide shape
// although both grid sizes are 0.
INSTANTIATE_TEST_SUITE_P(Surfaces, SettingsSizes,
                         ::testing::Values(SizeCase{1080, 1920, 90, 160, 256, 512},
                                           SizeCase{1920, 1080, 160, 90, 512, 256},
                                           SizeCase{1000, 1000, 83, 83, 256, 512},
                                           SizeCase{11, 30, 0, 2, 256, 512},
                                           // Negative sizes: grid sizes count them as 0.
                                           SizeCase{-1080, 1920, 0, 160, 256, 512},
                                           SizeCase{-5, -2147483647 - 1, 0, 0, 512, 256}));

// These are the values a load with ink on must leave behind, whatever the surface size. Changing a
// default in the library means changing it here as well.
TEST_F(Settings, InkOnSetsEveryDefault) {
    JNI_onInitSetting(env, nullptr, 1080, 1920, JNI_TRUE);
    EXPECT_TRUE(gTouch.inkEnabled);
    EXPECT_FLOAT_EQ(gEffect.cellSize, 2.5f);
    EXPECT_FLOAT_EQ(gEffect.inkRadius, 2.0f);
    EXPECT_FLOAT_EQ(gEffect.inkImpulseDensity, 200.0f);
    EXPECT_EQ(gEffect.jacobiIterations, 10);
    EXPECT_FLOAT_EQ(gEffect.timeStep, 0.25f);
    EXPECT_FLOAT_EQ(gEffect.gradientScale, 0.2f);
    EXPECT_FLOAT_EQ(gEffect.velocityDissipation, 0.9f);
    EXPECT_FLOAT_EQ(gEffect.densityDissipation, 0.92f);
    EXPECT_FLOAT_EQ(gEffect.sinkStrength, 50.0f);
    EXPECT_FLOAT_EQ(gEffect.sinkRadius, 40.0f);
    EXPECT_FLOAT_EQ(gEffect.backwardStepSize, 1.0f);
    EXPECT_FLOAT_EQ(gEffect.inkVisibility, 1.0f);
    EXPECT_FLOAT_EQ(gEffect.inkIntensity, 0.2f);
    EXPECT_EQ(gEffect.dragMode, 0);
    EXPECT_EQ(gEffect.edgeMargin, 10);
    EXPECT_FLOAT_EQ(gEffect.inkColorBias, 0.0f);
    for (float c : gEffect.inkColor) EXPECT_FLOAT_EQ(c, 1.0f);
}

// The planted values differ from what a load with ink on writes (7 against 50 for the sink, 5
// against 90 for the grid width), so a default written by mistake with ink off would show. The
// colour starts at 0.3 because it must be set back to 1 even then.
TEST_F(Settings, InkOffChangesOnlySizeSwitchAndColour) {
    gEffect.inkColor[0] = gEffect.inkColor[1] = gEffect.inkColor[2] = 0.3f;
    gEffect.sinkStrength = 7.0f;
    gEffect.gridWidth = 5;
    gTouch.inkEnabled = true;
    JNI_onInitSetting(env, nullptr, 1080, 1920, JNI_FALSE);
    EXPECT_FALSE(gTouch.inkEnabled);
    EXPECT_EQ(gEffect.surfaceWidth, 1080);
    EXPECT_EQ(gEffect.surfaceHeight, 1920);
    for (float c : gEffect.inkColor) EXPECT_FLOAT_EQ(c, 1.0f);
    EXPECT_FLOAT_EQ(gEffect.sinkStrength, 7.0f);
    EXPECT_EQ(gEffect.gridWidth, 5);
    // The test plants neither this nor the visibility, so both must still be 0 after the load.
    EXPECT_EQ(gEffect.inkWidth, 0);
    EXPECT_FLOAT_EQ(gEffect.inkVisibility, 0.0f);
}

// jboolean is an unsigned byte and JNI_TRUE is 1, so passing 2 catches a switch that compares with
// JNI_TRUE instead of testing for nonzero.
TEST_F(Settings, AnyNonzeroByteIsInkOn) {
    JNI_onInitSetting(env, nullptr, 100, 100, static_cast<jboolean>(2));
    EXPECT_TRUE(gTouch.inkEnabled);
}

// The value is read after each call, as 0, 1 and 0 again. The clear starts from 1, so the last 0
// can only come from it.
TEST_F(Settings, InkValueFollowsLoadSettingsAndClearing) {
    JNI_onInitSetting(env, nullptr, 1080, 1920, JNI_FALSE);
    EXPECT_EQ(JNI_getClearInkValue(env, nullptr), 0);
    JNI_onInitSetting(env, nullptr, 1080, 1920, JNI_TRUE);
    EXPECT_EQ(JNI_getClearInkValue(env, nullptr), 1);
    JNI_clearInkValue(env, nullptr);
    EXPECT_EQ(JNI_getClearInkValue(env, nullptr), 0);
}

// The load leaves the visibility at 1 and the density dissipation at 0.92, and the test plants a
// drag in progress, so each value expected to be reset starts out nonzero.
TEST_F(Settings, ClearInkValueWipesAndEndsTheGesture) {
    JNI_onInitSetting(env, nullptr, 1080, 1920, JNI_TRUE);
    gEffect.dragMode = 2;
    gTouch.gestureState = gestureDragging;
    gTouch.pressFrames = 7;
    gTouch.dragFrames = 3;
    JNI_clearInkValue(env, nullptr);
    EXPECT_FLOAT_EQ(gEffect.inkVisibility, 0.0f);
    EXPECT_EQ(gEffect.dragMode, 0);
    EXPECT_EQ(gTouch.gestureState, gestureIdle);
    EXPECT_FLOAT_EQ(gEffect.densityDissipation, 0.0f);
    EXPECT_EQ(gTouch.pressFrames, 0);
    EXPECT_EQ(gTouch.dragFrames, 3);  // not among the values it resets
}

// The planted names stand for objects of a lost context; they were never generated in this one. A
// real context is still needed, because the call generates three new buffer names.
TEST_F(Settings, NewContextForgetsNamesAndMakesThreeBuffers) {
    GlContext gl;
    ASSERT_TRUE(gl.create(64, 64));
    gEffect.waterProgram = gEffect.waterVertexShader = gEffect.waterFragmentShader = 901;
    gEffect.advectProgram = gEffect.advectVertexShader = gEffect.advectFragmentShader = 902;
    gEffect.addInkProgram = gEffect.addInkVertexShader = gEffect.addInkFragmentShader = 903;
    gEffect.quadBuffer = 904;
    gEffect.positionBuffer = gEffect.heightBuffer = gEffect.indexBuffer = 905;
    gEffect.textures[0] = gEffect.textures[1] = gEffect.textures[2] = 906;
    gEffect.velocityTarget = RenderTarget{907, 908, 90, 160};
    gEffect.inkTarget = RenderTarget{909, 910, 256, 512};
    gEffect.inkScratchTarget = RenderTarget{911, 912, 256, 512};
    // Starts non-null so that the null check after the call proves something. The test keeps no
    // other pointer to the block.
    gEffect.velocityBytes = static_cast<uint8_t*>(std::malloc(16));

    JNI_onInitUVHBuffer(env, nullptr);

    // Names joined by OR give 0 only if each of them is 0, so one check covers a program and its
    // two shaders.
    EXPECT_EQ(gEffect.waterProgram | gEffect.waterVertexShader | gEffect.waterFragmentShader, 0u);
    EXPECT_EQ(gEffect.advectProgram | gEffect.advectVertexShader | gEffect.advectFragmentShader, 0u);
    EXPECT_EQ(gEffect.addInkProgram | gEffect.addInkVertexShader | gEffect.addInkFragmentShader, 0u);
    EXPECT_EQ(gEffect.quadBuffer, 0u);
    EXPECT_EQ(gEffect.textures[0] | gEffect.textures[1] | gEffect.textures[2], 0u);
    EXPECT_EQ(gEffect.velocityTarget.framebuffer | gEffect.velocityTarget.texture, 0u);
    EXPECT_EQ(gEffect.inkTarget.framebuffer | gEffect.inkTarget.texture, 0u);
    EXPECT_EQ(gEffect.inkScratchTarget.framebuffer | gEffect.inkScratchTarget.texture, 0u);
    EXPECT_EQ(gEffect.velocityTarget.width, 90);  // sizes are not names
    EXPECT_EQ(gEffect.velocityBytes, nullptr);

    // These three were planted as the same 905. Being nonzero is not enough, so each pair is
    // compared too: two names left as they were would be equal and fail.
    const GLuint buffers[] = {gEffect.positionBuffer, gEffect.heightBuffer, gEffect.indexBuffer};
    for (GLuint b : buffers) EXPECT_NE(b, 0u);
    EXPECT_NE(buffers[0], buffers[1]);
    EXPECT_NE(buffers[1], buffers[2]);
    EXPECT_NE(buffers[0], buffers[2]);
    // Generated names only: nothing is bound or created yet.
    EXPECT_EQ(countGlObjects().buffers, 0);
}

// Every set-up entry point waits for a running solver step before it touches
// the state, and applies the step's results.
using EntryPoint = void (*)(JNIEnv*);
// The parameter is a plain function pointer, so entry points with different arguments can share
// one test through small lambdas that capture nothing.
class SetupJoins : public Settings, public ::testing::WithParamInterface<EntryPoint> {};

// A worker that finishes late is made to look like a running solver step; then the entry point is
// called. If it returned without joining, the flag would still be false.
TEST_P(SetupJoins, WaitsForTheWorkerFirst) {
    GlContext gl;
    ASSERT_TRUE(gl.create(32, 32));
    // Static so that the worker lambda can use it without a capture; a lambda that captures would
    // not convert to the function pointer pthread_create takes.
    static std::atomic<bool> finished;
    // Set on every run, since the static keeps the true left by the previous entry point.
    finished = false;
    gEffect.solverResults = SolverResults{true, 60, false, 0.0f, 0.0f};
    auto worker = [](void*) -> void* {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        finished = true;
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&gEffect.solverThread, nullptr, worker, nullptr), 0);
    // Marked running only once the thread exists, because the join goes by this state and needs a
    // valid thread handle.
    gEffect.solverWorker = SolverWorker::running;

    GetParam()(env);

    EXPECT_TRUE(finished.load());
    EXPECT_FALSE(solverStepOutstanding(gEffect));
    // A cleared ready flag shows that the results were taken up, not just that the thread ended.
    EXPECT_FALSE(gEffect.solverResults.ready);
}

INSTANTIATE_TEST_SUITE_P(
    EntryPoints, SetupJoins,
    ::testing::Values([](JNIEnv* e) { JNI_onInitSetting(e, nullptr, 120, 240, JNI_TRUE); },
                      [](JNIEnv* e) { JNI_onInitUVHBuffer(e, nullptr); },
                      [](JNIEnv* e) { JNI_onInitGPU(e, nullptr); },
                      [](JNIEnv* e) { JNI_clearInkValue(e, nullptr); }));

// The worker does nothing, so the new values can come only from the planted results: the margin
// goes from 10 to 12, the sink strength from 50 to 40 and its radius from 40 to 4.
TEST_F(Settings, JoinAppliesTheStepResults) {
    gEffect.edgeMargin = 10;
    gEffect.sinkStrength = 50.0f;
    gEffect.sinkRadius = 40.0f;
    auto idle = [](void*) -> void* { return nullptr; };
    gEffect.solverResults = SolverResults{true, 12, true, 40.0f, 4.0f};
    ASSERT_EQ(pthread_create(&gEffect.solverThread, nullptr, idle, nullptr), 0);
    gEffect.solverWorker = SolverWorker::running;
    joinSolverStep(gEffect);
    EXPECT_EQ(gEffect.edgeMargin, 12);
    EXPECT_FLOAT_EQ(gEffect.sinkStrength, 40.0f);
    EXPECT_FLOAT_EQ(gEffect.sinkRadius, 4.0f);
    joinSolverStep(gEffect);  // nothing runs: a no-op
    EXPECT_EQ(gEffect.edgeMargin, 12);
}

}  // namespace
