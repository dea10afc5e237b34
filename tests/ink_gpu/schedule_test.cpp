// The ink schedule frame by frame: press frames, drag frames by speed class,
// idle frames, on a real GL context (the ink step and add-ink passes run).
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "effect/effect_api.h"
#include "effect/ink_schedule.h"
#include "effect/touch_gestures.h"
#include "ink_gpu/ink_gpu_fixture.h"

namespace {

// One frame of the schedule; tells whether the frame's add-ink pass drew.
// The ink step swaps the targets once, each drawing add-ink once more.
class Schedule : public InkGpu {
protected:
    bool frame(float red = 0.3f, float green = 0.2f, float blue = 0.1f) {
        const uint32_t before = gEffect.inkTarget.framebuffer;
        runInkSchedule(gEffect, gTouch, red, green, blue);
        return gEffect.inkTarget.framebuffer == before;
    }
    void touch(int x, int y, int action, float pressure = 1.0f) {
        handleTouch(gEffect, gTouch, x, y, action, pressure);
    }
};

TEST_F(Schedule, TapFromIdleRunsThirteenPressFrames) {
    touch(180, 320, actionDown);
    touch(180, 320, actionUp);
    for (int p = 0; p <= 12; ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(gTouch.gestureState, gesturePressing);
        ASSERT_EQ(gTouch.pressFrames, p);
        const bool inked = frame();
        EXPECT_EQ(inked, p < pressInkFrames);
        EXPECT_EQ(gEffect.dragMode, -1);
        EXPECT_EQ(gEffect.inkRadius, 8.0f * p);
        EXPECT_EQ(gEffect.inkImpulseDensity, 200.0f);
        EXPECT_EQ(gEffect.sinkRadius, 40.0f);
        EXPECT_EQ(gEffect.backwardStepSize, p < pressInkFrames ? 0.1f * p : 1.0f);
        EXPECT_EQ(gEffect.inkIntensity, 0.02f);
        EXPECT_EQ(gEffect.inkColorBias, 0.001f);
        EXPECT_EQ(gEffect.timeStep, 0.25f);
        if (p < 12) {
            EXPECT_EQ(gEffect.sinkStrength, p < pressSinkFrames ? 12.0f * p : 0.0f);
            EXPECT_EQ(gEffect.velocityDissipation, 0.94f);
            EXPECT_EQ(gEffect.densityDissipation, 0.92f);
            EXPECT_EQ(gTouch.pressFrames, p + 1);
        }
    }
    // The thirteenth frame ended the press.
    EXPECT_EQ(gTouch.gestureState, gestureIdle);
    EXPECT_EQ(gTouch.pressFrames, 0);
    EXPECT_EQ(gTouch.dragFrames, 0);
    EXPECT_EQ(gEffect.sinkStrength, 0.0f);
    EXPECT_EQ(gEffect.velocityDissipation, 0.9f);
    EXPECT_EQ(gEffect.densityDissipation, 0.9f);
    EXPECT_FALSE(frame());
    EXPECT_EQ(gTouch.gestureState, gestureIdle);
}

TEST_F(Schedule, PressStrokeColourAndPoints) {
    touch(100, 200, actionDown);
    touch(103, 202, actionMove);  // distance 3.6: drag, then back to pressing
    ASSERT_EQ(gTouch.gestureState, gestureDragging);
    gTouch.gestureState = gesturePressing;
    ASSERT_TRUE(frame(1.0f, 0.0f, 0.5f));
    EXPECT_EQ(gEffect.inkColor[0], static_cast<float>(1.0 + 0.05));
    EXPECT_EQ(gEffect.inkColor[1], static_cast<float>(0.0 + 0.05));
    EXPECT_EQ(gEffect.inkColor[2], static_cast<float>(0.5 + 0.05));
    // From (touch - delta) to the touch, y up.
    EXPECT_EQ(gEffect.addInkPrevious.x, 100.0f);
    EXPECT_EQ(gEffect.addInkPrevious.y, 640.0f - 200.0f);
    EXPECT_EQ(gEffect.addInkCurrent.x, 103.0f);
    EXPECT_EQ(gEffect.addInkCurrent.y, 640.0f - 202.0f);
}

TEST_F(Schedule, PressWithAPendingMoveDoesNotEnd) {
    touch(180, 320, actionDown);
    touch(181, 320, actionMove);  // too short to drag
    for (int p = 0; p < 20; ++p) frame();
    EXPECT_EQ(gTouch.gestureState, gesturePressing);
    EXPECT_EQ(gTouch.pressFrames, 20);
    touch(181, 320, actionUp);
    frame();
    EXPECT_EQ(gTouch.gestureState, gestureIdle);
}

TEST_F(Schedule, MovesAfterTheEndOfAPressStartNothing) {
    touch(180, 320, actionDown);
    for (int p = 0; p < 13; ++p) frame();
    ASSERT_EQ(gTouch.gestureState, gestureIdle);
    touch(220, 320, actionMove);
    touch(260, 320, actionMove);
    EXPECT_FALSE(frame());
    EXPECT_EQ(gTouch.gestureState, gestureIdle);
}

// Before the first classified move the drag keeps the press settings and
// draws with mode -1.
TEST_F(Schedule, FirstDragKeepsThePressSettings) {
    touch(180, 320, actionDown);
    frame();
    frame();  // p = 1: radius 8, sink 12
    touch(190, 320, actionMove);
    ASSERT_EQ(gTouch.gestureState, gestureDragging);
    ASSERT_EQ(gTouch.dragClass, -1);
    EXPECT_TRUE(frame());
    EXPECT_EQ(gEffect.dragMode, -1);
    EXPECT_EQ(gEffect.inkRadius, 8.0f);
    EXPECT_EQ(gEffect.sinkStrength, 12.0f);
    EXPECT_EQ(gEffect.inkImpulseDensity, 200.0f);
    EXPECT_EQ(gEffect.addInkPrevious.x, 180.0f);
    EXPECT_EQ(gEffect.addInkCurrent.x, 190.0f);
    EXPECT_EQ(gTouch.strokePrevious.x, 190);
    EXPECT_EQ(gTouch.dragFrames, 1);
    EXPECT_EQ(gTouch.pressFrames, 2);  // press frames do not advance while dragging
}

// The speed class is the process's, kept from the last classified move: a
// later drag's first frame, before a move of its own is classified, draws
// with the class of the drag before it, also after clear ink (which the
// Java host's set-up of a new renderer calls); only the first drag after load
// has none.
TEST_F(Schedule, ALaterDragStartsWithTheLastSpeedClass) {
    touch(100, 320, actionDown);
    frame();
    touch(120, 320, actionMove);  // starts the drag
    touch(140, 320, actionMove);  // fast
    frame();
    ASSERT_EQ(gEffect.dragMode, 2);
    for (int f = 0; f < 12; ++f) frame();
    touch(160, 320, actionUp);  // an up is classed too: fast here (slow where the finger rested)
    frame();
    ASSERT_EQ(gTouch.gestureState, gestureIdle);
    tidegleam::clearInkValue();

    touch(200, 320, actionDown);
    frame();
    touch(204, 320, actionMove);  // distance 4: starts a drag, classifies nothing
    ASSERT_EQ(gTouch.gestureState, gestureDragging);
    EXPECT_EQ(gTouch.dragClass, 2);
    frame();
    EXPECT_EQ(gEffect.dragMode, 2);
    EXPECT_EQ(gEffect.inkRadius, 30.0f);
    touch(206, 320, actionMove);  // slow: its own class from now on
    frame();
    EXPECT_EQ(gEffect.dragMode, 0);
}

struct DragCase {
    const char* name;
    int step;  // pixels per move, along x
    float pressure;
    int mode;
    float sinkRadius, inkImpulseDensity, velocityDissipation, densityDissipation, sinkStrength,
        inkRadius;
    bool writesSegment;
};

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class DragFrames : public Schedule, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragFrames, SettingsOfTheSpeedClass) {
    const DragCase c = GetParam();
    touch(100, 320, actionDown, c.pressure);
    frame();
    int x = 100;
    touch(x += 20, 320, actionMove, c.pressure);  // starts the drag
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        const int previous = x;
        touch(x += c.step, 320, actionMove, c.pressure);
        gEffect.dragSegment[0] = -7;
        frame();
        EXPECT_EQ(gEffect.dragMode, c.mode);
        EXPECT_EQ(gEffect.sinkRadius, c.sinkRadius);
        EXPECT_EQ(gEffect.inkImpulseDensity, c.inkImpulseDensity);
        EXPECT_EQ(gEffect.velocityDissipation, c.velocityDissipation);
        EXPECT_EQ(gEffect.densityDissipation, c.densityDissipation);
        EXPECT_EQ(gEffect.sinkStrength, c.sinkStrength);
        EXPECT_EQ(gEffect.inkRadius, c.inkRadius);
        // The stroke runs from the previous drag point to the finger.
        EXPECT_EQ(gEffect.addInkPrevious.x, float(f == 0 ? 100 : previous));
        EXPECT_EQ(gEffect.addInkCurrent.x, float(x));
        if (c.writesSegment) {
            EXPECT_EQ(gEffect.dragSegment[0], f == 0 ? 100 : previous);
            EXPECT_EQ(gEffect.dragSegment[1], 320);
            EXPECT_EQ(gEffect.dragSegment[2], x);
            EXPECT_EQ(gEffect.dragSegment[3], 320);
        } else {
            EXPECT_EQ(gEffect.dragSegment[0], -7);
        }
        EXPECT_EQ(gTouch.dragFrames, f + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    SpeedClasses, DragFrames,
    ::testing::Values(
        DragCase{"Slow", 2, 1.0f, 0, 20.0f, 100.0f, 0.8f, 0.94f, 45.0f * 1.2f, 40.0f * 1.2f, false},
        DragCase{"SlowHalfPressure", 1, 0.5f, 0, 20.0f, 100.0f, 0.8f, 0.94f, 45.0f * 0.45f,
                 40.0f * 0.45f, false},
        DragCase{"SlowNoPressure", 2, 0.0f, 0, 20.0f, 100.0f, 0.8f, 0.94f, 0.0f, 0.0f, false},
        DragCase{"Medium", 6, 1.0f, 1, 20.0f, 150.0f, 0.94f, 0.92f, 10.0f, 25.0f, false},
        DragCase{"Fast", 11, 1.0f, 2, 4.0f, 40.0f, 0.96f, 0.92f, 20.0f, 30.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Pressure 0 makes a slow stroke of radius 0: the pass runs and adds nothing.
TEST_F(Schedule, SlowDragWithoutPressureAddsNoInk) {
    touch(100, 320, actionDown, 0.0f);
    touch(120, 320, actionMove, 0.0f);
    touch(121, 320, actionMove, 0.0f);
    ASSERT_EQ(gTouch.dragClass, 0);
    uploadDensity(gEffect.inkTarget, [](float, float) { return 0.0f; });
    gEffect.densityDissipation = 1.0f;
    EXPECT_TRUE(frame());
    for (float v : readDensity(gEffect.inkTarget)) ASSERT_EQ(v, 0.0f);
}

// While idle a frame still advects, and sets only the per-frame values.
TEST_F(Schedule, IdleFramesSetOnlyThePerFrameValues) {
    gTouch.touchX = 180;
    gTouch.touchY = 320;
    frame();
    frame();  // the solver's edge test has settled
    uploadDensity(gEffect.inkTarget, [](float, float) { return 40.0f; });
    gEffect.inkColorBias = 9.0f;
    gEffect.inkIntensity = 9.0f;
    gEffect.backwardStepSize = 9.0f;
    gEffect.timeStep = 0.25f;  // the advection reads it before the schedule resets it
    const float sinkStrength = gEffect.sinkStrength;
    const float sinkRadius = gEffect.sinkRadius;
    const int edgeMargin = gEffect.edgeMargin;
    const TouchState touchBefore = gTouch;

    EXPECT_FALSE(frame());

    EXPECT_EQ(gEffect.inkColorBias, 0.001f);
    EXPECT_EQ(gEffect.inkIntensity, 0.02f);
    EXPECT_EQ(gEffect.backwardStepSize, 1.0f);
    EXPECT_EQ(gEffect.timeStep, 0.25f);
    EXPECT_EQ(gEffect.dragMode, 0);
    EXPECT_EQ(gEffect.inkRadius, 2.0f);
    EXPECT_EQ(gEffect.inkImpulseDensity, 200.0f);
    EXPECT_EQ(gEffect.velocityDissipation, 0.9f);
    EXPECT_EQ(gEffect.densityDissipation, 0.92f);
    EXPECT_EQ(gEffect.sinkStrength, sinkStrength);
    EXPECT_EQ(gEffect.sinkRadius, sinkRadius);
    EXPECT_EQ(gEffect.edgeMargin, edgeMargin);
    EXPECT_EQ(gEffect.inkColor[0], 1.0f);
    EXPECT_EQ(gTouch.pressFrames, touchBefore.pressFrames);
    EXPECT_EQ(gTouch.gestureState, gestureIdle);
    // The ink kept flowing and fading.
    for (float v : readDensity(gEffect.inkTarget)) ASSERT_NEAR(v, 40.0f * 0.92f, mediumpPrecision(40.0f));
}

TEST_F(Schedule, ClearingWipesTheInkInOneFrame) {
    touch(180, 320, actionDown);
    for (int p = 0; p < 5; ++p) frame();
    float most = 0.0f;
    for (float v : readDensity(gEffect.inkTarget)) most = std::max(most, v);
    EXPECT_GT(most, 50.0f);
    clearInk(gEffect, gTouch);
    frame();
    for (float v : readDensity(gEffect.inkTarget)) ASSERT_EQ(v, 0.0f);
}

}  // namespace

namespace {

// The water renderer's tint for a stroke channel c (the channel + 0.05).
float tintOf(float channel) {
    const float stroke = static_cast<float>(static_cast<double>(channel) + 0.05);
    return static_cast<float>((1.5 - static_cast<double>(0.001f)) / static_cast<double>(stroke) - 1.0);
}

// Host channels where the tint is finite (within mediump's 2^14) and
// darkening are kept as given, wider ones are taken at the nearer bound, and
// a channel that is not finite counts as 0.
TEST_F(Schedule, InkChannelsAreKeptWhereTheTintIsFiniteAndDarkening) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float channel;
        float taken;
    } cases[] = {
        {0.5f, 0.5f},
        {1.2f, 1.2f},
        {-0.04f, -0.04f},
        {highestInkChannel, highestInkChannel},
        {lowestInkChannel, lowestInkChannel},
        {1.45f, highestInkChannel},
        {3.0f, highestInkChannel},
        {-0.05f, lowestInkChannel},
        {-2.0f, lowestInkChannel},
        {nan, 0.0f},
        {inf, 0.0f},
        {-inf, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        touch(180, 320, actionDown);
        ASSERT_TRUE(frame(c.channel, 0.5f, 0.5f));
        EXPECT_EQ(gEffect.inkColor[0], static_cast<float>(static_cast<double>(c.taken) + 0.05));
        EXPECT_EQ(gEffect.inkColor[1], static_cast<float>(0.5 + 0.05));
    }
    // The bounds are the last channels of a finite, darkening tint.
    EXPECT_GT(tintOf(highestInkChannel), 0.0f);
    EXPECT_LE(tintOf(std::nextafter(highestInkChannel, 2.0f)), 0.0f);
    EXPECT_LE(tintOf(lowestInkChannel), 16384.0f);
    EXPECT_GT(tintOf(std::nextafter(lowestInkChannel, -1.0f)), 16384.0f);
}

}  // namespace
