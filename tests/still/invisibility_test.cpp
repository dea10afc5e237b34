// Stopping is invisible: each gesture of the built-in script (and the whole
// script) is drawn through the host kit's frame until its still rule says
// still; 300 more frames drawn anyway must each equal the last frame
// before stillness within 1/255 in every channel of every pixel. Frames are
// counted, never timed; the sink's jitter is seeded.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "hostkit/still_rule.h"
#include "still/gesture_run.h"
#include "support/effect_reset.h"

namespace {

// Half the preview's 540 x 960 in each direction: the water grid keeps its
// cells (a fixed number across the short side), so the water settles in the
// same frames; the settle measurement confirms the rule at 540 x 960.
constexpr int surfaceWidth = 270;
constexpr int surfaceHeight = 480;
constexpr int extraFrames = 300;
constexpr int settleLimit = 3000;  // frames: the rule must hold well before

struct InvisibleCase {
    Gesture gesture;
    bool inkEnabled;
};

void PrintTo(const InvisibleCase& c, std::ostream* os) {
    *os << gestureName(c.gesture) << (c.inkEnabled ? ", ink on" : ", ink off");
}

class StopIsInvisible : public ::testing::TestWithParam<InvisibleCase> {};

TEST_P(StopIsInvisible, AfterTheRuleSaysStill) {
    const InvisibleCase c = GetParam();
    resetEffect();
    GestureRun run;
    std::string error;
    ASSERT_TRUE(run.create(surfaceWidth, surfaceHeight, c.inkEnabled,
                           gestureEvents(c.gesture, surfaceWidth, surfaceHeight), 1u, error))
        << error;
    int stillFrame = -1;
    while (run.framesDrawn() < settleLimit) {
        run.drawFrame();
        if (run.still()) {
            stillFrame = run.framesDrawn();
            break;
        }
    }
    ASSERT_GT(stillFrame, 0) << "not still within " << settleLimit << " frames";
    std::printf("%s, ink %s: still after frame %d (%.1f s at 60 fps)\n", gestureName(c.gesture),
                c.inkEnabled ? "on" : "off", stillFrame, stillFrame / 60.0);

    const std::vector<uint8_t> last = run.picture();
    int largest = 0, worstFrame = 0;
    for (int k = 1; k <= extraFrames; ++k) {
        run.drawFrame();
        const int difference = largestDifference(last, run.picture());
        if (difference > largest) {
            largest = difference;
            worstFrame = k;
        }
    }
    std::printf("  %d frames more: largest difference %d/255 (frame +%d)\n", extraFrames, largest, worstFrame);
    EXPECT_LE(largest, 1) << "frame +" << worstFrame;
}

std::string caseName(const ::testing::TestParamInfo<InvisibleCase>& info) {
    static const char* const names[] = {"Tap", "SlowDrag", "PressAndHold", "FastSwipe", "Script"};
    return std::string(names[static_cast<int>(info.param.gesture)]) + (info.param.inkEnabled ? "InkOn" : "InkOff");
}

INSTANTIATE_TEST_SUITE_P(Gestures, StopIsInvisible,
                         ::testing::Values(InvisibleCase{Gesture::script, true}, InvisibleCase{Gesture::tap, true},
                                           InvisibleCase{Gesture::slowDrag, true},
                                           InvisibleCase{Gesture::fastSwipe, true},
                                           InvisibleCase{Gesture::tap, false}),
                         caseName);

}  // namespace
