// The touch gesture state machine: every action in every state, the distance
// thresholds, pressure, early release, cancel and clearing, through onTouch.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "effect/settings.h"
#include "effect/touch_gestures.h"
#include "support/effect_reset.h"
#include "support/jni_names.h"
#include "support/jvm.h"

namespace {

// Sends touch events through the JNI entry point and reads the outcome from the global touch and
// effect state. The table test writes a start state straight into those globals, fires one event
// and checks the fields it may change; the other tests play short sequences or probe distances,
// pressures and extreme coordinates. No frame is drawn here, so the tests set pressFrames and
// dragFrames by hand wherever the length of a hold matters.
class Gestures : public ::testing::Test {
protected:
    void SetUp() override {
        // The state is global and outlives a test, so it is reset before the settings go in; the
        // table relies on this for the starting dragClass and touchDelta.
        resetEffect();
        applySettings(gEffect, gTouch, 1080, 1920, true);
    }
    void touch(int x, int y, int action, float pressure = 1.0f) {
        JNI_onTouch(env, nullptr, x, y, action, pressure);
    }
    JNIEnv* env = jvmEnv();
};

// A gesture state to start from and the values it holds.
struct Start {
    // 0 is idle, 1 pressing and 2 dragging, as the case names show.
    int gestureState;
    // A release ends a drag once pressFrames is at least 12 or dragFrames at least 10. The table
    // holds both edges: 11 and 9 go back to pressing, while 12 with 0, or 3 with 10, end the
    // stroke.
    int pressFrames;
    int dragFrames;
};

struct Expect {
    int gestureState;
    // A down while idle leaves the count at 0, but one while already pressing restarts it at 1.
    // The end of a stroke or a cancel clears it.
    int pressFrames;
    // Cleared when a drag starts and when a stroke ends, but a cancel during a drag leaves it as
    // it was, 4 in the table.
    int dragFrames;
    // 0 is slow, 1 medium, 2 fast. -1 means the event classified nothing, as in every case that
    // does not start out dragging.
    int dragClass;
    // Event minus lastEvent, here (3, 4). It stays (0, 0) where the event is not taken as part of
    // a drag, even though the finger moved.
    Int2 touchDelta;
    // Moves to the event's position only on a down while idle or pressing; otherwise the starting
    // (7, 7) survives.
    Int2 strokePrevious;
    float inkVisibility;
};

struct TableCase {
    const char* name;
    Start start;
    int action;
    Expect expect;
};

// Every case starts at lastEvent (100, 200), strokePrevious (7, 7),
// touchDelta (0, 0), dragClass -1, and sees an event at (103, 204): a move
// of (3, 4), distance 5 (medium).
const TableCase kTable[] = {
    {"IdleDownStartsPressing", {0, 0, 0}, actionDown, {1, 0, 0, -1, {0, 0}, {103, 204}, 1}},
    {"IdleUpChangesNothing", {0, 0, 0}, actionUp, {0, 0, 0, -1, {0, 0}, {7, 7}, 1}},
    {"IdleMoveChangesNothing", {0, 0, 0}, actionMove, {0, 0, 0, -1, {0, 0}, {7, 7}, 1}},
    {"IdleCancelHidesInk", {0, 0, 0}, actionCancel, {0, 0, 0, -1, {0, 0}, {7, 7}, 0}},
    {"PressingDownRestartsStroke", {1, 6, 0}, actionDown, {1, 1, 0, -1, {0, 0}, {103, 204}, 1}},
    {"PressingUpChangesNothing", {1, 6, 0}, actionUp, {1, 6, 0, -1, {0, 0}, {7, 7}, 1}},
    {"PressingMoveStartsDrag", {1, 6, 3}, actionMove, {2, 6, 0, -1, {3, 4}, {7, 7}, 1}},
    {"PressingCancelEndsGesture", {1, 6, 0}, actionCancel, {0, 0, 0, -1, {0, 0}, {7, 7}, 0}},
    {"DraggingDownOnlyClassifies", {2, 6, 4}, actionDown, {2, 6, 4, 1, {3, 4}, {7, 7}, 1}},
    {"DraggingMoveClassifies", {2, 6, 4}, actionMove, {2, 6, 4, 1, {3, 4}, {7, 7}, 1}},
    {"DraggingEarlyUpGoesBackToPressing", {2, 11, 9}, actionUp, {1, 11, 9, 1, {3, 4}, {7, 7}, 1}},
    {"DraggingUpAfterHoldEndsStroke", {2, 12, 0}, actionUp, {0, 0, 0, 1, {3, 4}, {7, 7}, 1}},
    {"DraggingUpAfterTenFramesEndsStroke", {2, 3, 10}, actionUp, {0, 0, 0, 1, {3, 4}, {7, 7}, 1}},
    {"DraggingCancelEndsGesture", {2, 6, 4}, actionCancel, {0, 0, 4, 1, {3, 4}, {7, 7}, 0}},
};

// gtest finds this by argument-dependent lookup and prints the case's name in a failure instead of
// the raw bytes of the struct.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

// Gestures already derives from testing::Test, so the parameter comes in through the interface
// class; TestWithParam would add a second Test base.
class GestureTable : public Gestures, public ::testing::WithParamInterface<TableCase> {};

TEST_P(GestureTable, OneEvent) {
    const TableCase& c = GetParam();
    gTouch.gestureState = c.start.gestureState;
    gTouch.pressFrames = c.start.pressFrames;
    gTouch.dragFrames = c.start.dragFrames;
    gTouch.lastEvent = {100, 200};
    gTouch.strokePrevious = {7, 7};
    // Starts hidden, so the 1 expected after every action but a cancel has to come from the event
    // itself.
    gEffect.inkVisibility = 0.0f;
    // Marker values that differ from the 0 and 0.9 written at the end of a stroke, so a reset in
    // the wrong case shows.
    gEffect.sinkStrength = 33.0f;
    gEffect.velocityDissipation = 0.5f;
    gEffect.densityDissipation = 0.5f;

    touch(103, 204, c.action, 0.5f);

    const Expect& e = c.expect;
    EXPECT_EQ(gTouch.gestureState, e.gestureState);
    EXPECT_EQ(gTouch.pressFrames, e.pressFrames);
    EXPECT_EQ(gTouch.dragFrames, e.dragFrames);
    EXPECT_EQ(gTouch.dragClass, e.dragClass);
    EXPECT_EQ(gTouch.touchDelta.x, e.touchDelta.x);
    EXPECT_EQ(gTouch.touchDelta.y, e.touchDelta.y);
    EXPECT_EQ(gTouch.strokePrevious.x, e.strokePrevious.x);
    EXPECT_EQ(gTouch.strokePrevious.y, e.strokePrevious.y);
    EXPECT_EQ(gEffect.inkVisibility, e.inkVisibility);
    EXPECT_EQ(JNI_getClearInkValue(env, nullptr), static_cast<int>(e.inkVisibility));
    // Every event records where, what and how hard.
    EXPECT_EQ(gTouch.touchX, 103);
    EXPECT_EQ(gTouch.touchY, 204);
    EXPECT_EQ(gTouch.lastAction, c.action);
    EXPECT_EQ(gTouch.lastEvent.x, 103);
    EXPECT_EQ(gTouch.lastEvent.y, 204);
    // 0.5 squared is 0.25. The sum is made in double and rounded once to float, so the comparison
    // can be exact.
    EXPECT_EQ(gTouch.pressureFactor, static_cast<float>(0.2 + 0.25));

    // Only the end of a stroke resets the flow settings.
    const bool strokeEnds = c.start.gestureState == gestureDragging && c.action == actionUp &&
                            e.gestureState == gestureIdle;
    // True for just two table rows, the releases after 12 press frames and after 10 drag frames.
    // An early release also leaves the dragging state but goes to pressing, so the settings must
    // survive it.
    EXPECT_EQ(gEffect.sinkStrength, strokeEnds ? 0.0f : 33.0f);
    EXPECT_EQ(gEffect.velocityDissipation, strokeEnds ? 0.9f : 0.5f);
    EXPECT_EQ(gEffect.densityDissipation, strokeEnds ? 0.9f : 0.5f);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(EveryStateAndAction, GestureTable, ::testing::ValuesIn(kTable),
                         [](const auto& info) { return std::string(info.param.name); });

// A move from (100, 100) while pressing or dragging, and what it gives.
struct MoveCase {
    int dx, dy;
    bool startsDrag;  // while pressing with pressFrames < 12
    int dragClass;    // while dragging
};

class MoveDistance : public Gestures, public ::testing::WithParamInterface<MoveCase> {};

// A distance must exceed 2 to start a drag or count as medium, and exceed 10 to count as fast. In
// squares, (2, 0) gives 4 and stays slow, (2, 1) gives 5 and starts a drag, (6, 8) gives exactly
// 100 and stays medium, (8, 7) gives 113 and is fast.
TEST_P(MoveDistance, ThresholdsAreStrict) {
    const MoveCase c = GetParam();
    touch(100, 100, actionDown);
    touch(100 + c.dx, 100 + c.dy, actionMove);
    EXPECT_EQ(gTouch.gestureState, c.startsDrag ? gestureDragging : gesturePressing);

    // The first move may not have started a drag, so the state is forced, and lastEvent goes back
    // to (100, 100) so that the same distance is measured again.
    gTouch.gestureState = gestureDragging;
    gTouch.lastEvent = {100, 100};
    touch(100 + c.dx, 100 + c.dy, actionMove);
    EXPECT_EQ(gTouch.dragClass, c.dragClass);
}

INSTANTIATE_TEST_SUITE_P(Moves, MoveDistance,
                         ::testing::Values(MoveCase{2, 0, false, 0},     // exactly 2: slow
                                           MoveCase{2, 1, true, 1},      // 2.236
                                           MoveCase{-1, -1, false, 0},   // 1.414
                                           MoveCase{0, -3, true, 1},     // y up the screen
                                           MoveCase{6, 8, true, 1},      // exactly 10: medium
                                           MoveCase{8, 7, true, 2},      // 10.63: fast
                                           MoveCase{-10, 0, true, 1},    // exactly 10
                                           MoveCase{0, 0, false, 0}));

TEST_F(Gestures, AnyMoveStartsADragOnceThePressIsHeld) {
    touch(100, 100, actionDown);
    // 12 frames count as a held press. The move that follows covers no distance at all, so only
    // the hold can start the drag.
    gTouch.pressFrames = 12;
    touch(100, 100, actionMove);
    EXPECT_EQ(gTouch.gestureState, gestureDragging);
    EXPECT_EQ(gTouch.dragFrames, 0);
}

TEST_F(Gestures, PressureFactor) {
    struct Case {
        float pressure;
        float factor;
    };
    // The factor is 0.2 plus the pressure squared, so 0.3 gives 0.29 and 2 gives 4.2. Zero or less
    // gives 0 rather than 0.2. The moves arrive while idle and start no gesture.
    for (Case c : {Case{0.0f, 0.0f}, Case{-0.5f, 0.0f}, Case{1.0f, 1.2f}, Case{0.3f, 0.29f},
                   Case{2.0f, 4.2f}}) {
        touch(10, 10, actionMove, c.pressure);
        EXPECT_EQ(gTouch.pressureFactor,
                  c.pressure > 0 ? static_cast<float>(0.2 + double(c.pressure) * c.pressure) : 0.0f)
            << c.pressure;
        // The check above repeats the formula; this one holds it against numbers worked out by
        // hand.
        EXPECT_NEAR(gTouch.pressureFactor, c.factor, 1e-6) << c.pressure;
    }
}

// A pressure beyond any sensor's (up to infinity) counts as 100: the slow-drag
// sink built from it stays finite, and so does the flow (the touch fuzz
// target found a pressure of 6.8e22 turning every velocity into NaN).
TEST_F(Gestures, PressuresBeyondAnySensorCountAsAHundred) {
    const float largest = static_cast<float>(0.2 + 100.0 * 100.0);
    // 100 is the limit itself and 100.5 just past it, both giving 10000.2. The square of 1e19
    // still fits a float, that of 6.77e22 does not, so the limit has to apply before the result is
    // stored as a float.
    for (float pressure : {100.0f, 100.5f, 1e19f, 6.77e22f, std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::infinity()}) {
        touch(10, 10, actionMove, pressure);
        EXPECT_EQ(gTouch.pressureFactor, largest) << pressure;
    }
    // Just below the limit nothing is cut: 99 gives 9801.2.
    touch(10, 10, actionMove, 99.0f);
    EXPECT_EQ(gTouch.pressureFactor, static_cast<float>(0.2 + 99.0 * 99.0));
    // NaN is not greater than 0, so it counts as no pressure and not as the limit.
    touch(10, 10, actionMove, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(gTouch.pressureFactor, 0.0f);
}

TEST_F(Gestures, TapWithoutMoveChangesOnlyTheLastAction) {
    touch(300, 400, actionDown);
    // A copy, to compare with after the release. The press is not ended by lifting the finger: the
    // state stays pressing.
    const TouchState afterDown = gTouch;
    touch(300, 400, actionUp);
    EXPECT_EQ(gTouch.gestureState, gesturePressing);
    EXPECT_EQ(gTouch.lastAction, actionUp);
    EXPECT_EQ(gTouch.pressFrames, afterDown.pressFrames);
    EXPECT_EQ(gTouch.strokePrevious.x, afterDown.strokePrevious.x);
    EXPECT_EQ(gTouch.touchDelta.x, afterDown.touchDelta.x);
}

TEST_F(Gestures, EarlyReleaseOfADragKeepsPressing) {
    touch(300, 400, actionDown);
    gTouch.pressFrames = 4;
    touch(320, 400, actionMove);
    ASSERT_EQ(gTouch.gestureState, gestureDragging);
    // With 4 press frames and 9 drag frames both counts are below their limits of 12 and 10, so
    // the release returns to pressing and the press count is kept.
    gTouch.dragFrames = 9;
    touch(325, 400, actionUp);
    EXPECT_EQ(gTouch.gestureState, gesturePressing);
    EXPECT_EQ(gTouch.pressFrames, 4);
}

TEST_F(Gestures, CancelHidesTheInkAndTheNextEventShowsIt) {
    touch(300, 400, actionDown);
    // Deliberately not 0.9, the value the end of a stroke writes, so a cancel that reset the
    // dissipation would be noticed.
    gEffect.densityDissipation = 0.92f;
    touch(300, 400, actionCancel);
    EXPECT_EQ(JNI_getClearInkValue(env, nullptr), 0);
    EXPECT_EQ(gTouch.gestureState, gestureIdle);
    // The density is kept: the advection goes on with the same dissipation.
    EXPECT_EQ(gEffect.densityDissipation, 0.92f);
    // Any event but a cancel shows the ink again, even a move that starts no gesture because the
    // state is idle.
    touch(310, 400, actionMove);
    EXPECT_EQ(JNI_getClearInkValue(env, nullptr), 1);
    EXPECT_EQ(gTouch.gestureState, gestureIdle);
}

TEST_F(Gestures, ClearingDuringADragStopsTheStrokeUntilTheNextDown) {
    touch(300, 400, actionDown);
    touch(320, 400, actionMove);
    ASSERT_EQ(gTouch.gestureState, gestureDragging);
    JNI_clearInkValue(env, nullptr);
    EXPECT_EQ(gTouch.gestureState, gestureIdle);
    // Each move covers 20 pixels, far more than the 2 that start a drag from pressing, so only the
    // idle state holds the stroke back.
    touch(340, 400, actionMove);
    touch(360, 400, actionMove);
    EXPECT_EQ(gTouch.gestureState, gestureIdle);
    touch(360, 400, actionDown);
    EXPECT_EQ(gTouch.gestureState, gesturePressing);
}

// Deltas of wild host coordinates: the squares are summed in 64 bits (a
// 32-bit sum overflows beyond 46340 pixels) and the coordinate difference
// wraps instead of overflowing.
TEST_F(Gestures, WildCoordinatesGiveTheTrueDistance) {
    touch(0, 0, actionDown);
    touch(50000, 0, actionMove);  // 50000^2 overflows int32
    EXPECT_EQ(gTouch.gestureState, gestureDragging);
    touch(100000, 0, actionMove);
    EXPECT_EQ(gTouch.dragClass, 2);
    // 46341 squared is 2147488281, just past the int32 maximum of 2147483647; wrapped, it would be
    // negative and look like a slow drag.
    touch(100000, 46341, actionMove);
    EXPECT_EQ(gTouch.dragClass, 2);

    gTouch.lastEvent = {INT_MIN, INT_MIN};
    // 0 - INT_MIN is 2^31, which wraps back to INT_MIN on both axes. The squares add up to 2^62 +
    // 2^62 = 2^63, one more than a signed 64-bit integer holds, so the type of the sum matters
    // here.
    touch(0, 0, actionMove);
    EXPECT_EQ(gTouch.touchDelta.x, INT_MIN);
    EXPECT_EQ(gTouch.dragClass, 2);
    // Starts from (0, 0), the previous event, so the differences are the coordinates themselves
    // and nothing wraps.
    touch(INT_MAX, INT_MIN, actionMove);
    EXPECT_EQ(gTouch.touchDelta.x, INT_MAX);
    EXPECT_EQ(gTouch.touchDelta.y, INT_MIN);
    EXPECT_EQ(gTouch.dragClass, 2);
}

}  // namespace
