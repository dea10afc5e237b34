// The still rule as a host drives it: which reports end stillness, and how
// many drawn frames the water and the ink need before it holds again.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "hostkit/still_rule.h"

namespace {

// Frames drawn with the given water report until the rule says still; -1 if
// not within the limit.
int framesUntilStill(StillRule& rule, bool waterCalm, bool waterResting, int limit = 10000) {
    for (int frame = 1; frame <= limit; ++frame) {
        stillFrameDrawn(rule, waterCalm, waterResting);
        if (isStill(rule)) return frame;
    }
    return -1;
}

StillRule stillRule(bool inkEnabled) {
    StillRule rule;
    startStillRule(rule, inkEnabled);
    EXPECT_EQ(framesUntilStill(rule, true, true), 1);
    return rule;
}

TEST(StillRule, ASetUpEffectIsStillAfterItsFirstFrame) {
    for (bool ink : {false, true}) {
        StillRule rule;
        startStillRule(rule, ink);
        EXPECT_FALSE(isStill(rule)) << "nothing drawn yet, ink " << ink;
        stillFrameDrawn(rule, true, true);
        EXPECT_TRUE(isStill(rule)) << "ink " << ink;
    }
}

// Every report that can change the picture ends stillness at once; what it
// costs to be still again depends on what it may have set moving.
struct WakeCase {
    const char* name;
    void (*report)(StillRule&);
    bool inkEnabled;
    int framesToStill;  // with resting water
};

const WakeCase wakeCases[] = {
    {"setting or shading value", wakeStillRule, true, 1},
    {"bitmap, size, alternate background or new context", wakeStillRule, false, 1},
    {"clear ink, ink on", inkChangedStillRule, true, stillInkFrames},
    {"ink change, ink off", inkChangedStillRule, false, 1},
    {"tap (down, up), ink on", [](StillRule& r) { touchStillRule(r, 0), touchStillRule(r, 1); }, true,
     stillInkFrames},
    {"tap (down, up), ink off", [](StillRule& r) { touchStillRule(r, 0), touchStillRule(r, 1); }, false, 1},
    {"down then cancel, ink on", [](StillRule& r) { touchStillRule(r, 0), touchStillRule(r, 3); }, true,
     stillInkFrames},
    {"a move with no finger down", [](StillRule& r) { touchStillRule(r, 2); }, true, stillInkFrames},
};

TEST(StillRule, EveryWakeUpEndsStillnessAtOnce) {
    for (const WakeCase& c : wakeCases) {
        StillRule rule = stillRule(c.inkEnabled);
        c.report(rule);
        EXPECT_FALSE(isStill(rule)) << c.name;
        EXPECT_EQ(framesUntilStill(rule, true, true), c.framesToStill) << c.name;
    }
}

TEST(StillRule, NeverStillWhileAFingerIsDown) {
    StillRule rule = stillRule(true);
    touchStillRule(rule, 0);
    EXPECT_EQ(framesUntilStill(rule, true, true, 5 * stillCalmFrames), -1);
    touchStillRule(rule, 2);  // moves keep it down
    EXPECT_EQ(framesUntilStill(rule, true, true, 5 * stillCalmFrames), -1);
    touchStillRule(rule, 1);
    EXPECT_EQ(framesUntilStill(rule, true, true), stillInkFrames);
}

// The ink's count restarts with every touch event and ink change, not with
// other wake-ups.
TEST(StillRule, InkSettlesFromTheLastTouchEventOrInkChange) {
    StillRule rule = stillRule(true);
    touchStillRule(rule, 0);
    touchStillRule(rule, 1);
    for (int frame = 0; frame < stillInkFrames / 2; ++frame) stillFrameDrawn(rule, true, true);
    wakeStillRule(rule);  // a setting half-way: the ink's count goes on
    EXPECT_EQ(framesUntilStill(rule, true, true), stillInkFrames - stillInkFrames / 2);
    touchStillRule(rule, 0);
    touchStillRule(rule, 1);
    for (int frame = 0; frame < stillInkFrames / 2; ++frame) stillFrameDrawn(rule, true, true);
    inkChangedStillRule(rule);  // clear ink: the count starts again
    EXPECT_EQ(framesUntilStill(rule, true, true), stillInkFrames);
}

// The water is still once the direct look finds it at rest, or after the
// calm test has passed stillCalmFrames frames in a row.
struct WaterCase {
    const char* name;
    std::vector<bool> calm, resting;  // per frame, the last repeated
    int framesToStill;
};

TEST(StillRule, WaterStillByTheDirectLookOrByTheCalmCount) {
    const WaterCase cases[] = {
        {"resting at once", {true}, {true}, 1},
        {"calm but not resting: the calm count", {true}, {false}, stillCalmFrames},
        {"neither", {false}, {false}, -1},
        {"rests after three frames", {false, false, false, true}, {false, false, false, true}, 4},
        {"a frame not calm restarts the count", {true, true, false, true}, {false}, 3 + stillCalmFrames},
        {"resting for a frame, then moving again", {true, true, false}, {true, false, false}, -1},
    };
    for (const WaterCase& c : cases) {
        StillRule rule;
        startStillRule(rule, false);
        int still = -1;
        const size_t frames = 3 * stillCalmFrames;
        for (size_t f = 0; f < frames && still < 0; ++f) {
            const bool calm = c.calm[std::min(f, c.calm.size() - 1)];
            const bool resting = c.resting[std::min(f, c.resting.size() - 1)];
            stillFrameDrawn(rule, calm, resting);
            // The resting-then-moving case looks at its last frame only.
            if (isStill(rule) && f + 1 >= c.resting.size()) still = static_cast<int>(f) + 1;
        }
        EXPECT_EQ(still, c.framesToStill) << c.name;
    }
}

// Each limit on its own: a level field (no slope) of the height, one cell
// raised above its neighbours (the slope), and one velocity; at either end of
// the grid, as the look must reach every cell.
TEST(StillRule, TheDirectLookChecksEveryHeightSlopeAndVelocity) {
    const int columns = 5, rows = 4, cells = columns * rows;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        float level, raised, velocity;
        bool rest;
    } cases[] = {
        {"all zero", 0, 0, 0, true},
        {"level at the height limit", stillRestHeight, 0, 0, true},
        {"level below minus the height limit", -1.01f * stillRestHeight, 0, 0, false},
        {"raised by the slope limit", 0, stillRestSlope, 0, true},
        {"raised by more", 0, 1.01f * stillRestSlope, 0, false},
        {"lowered by more", stillRestHeight / 2, -1.01f * stillRestSlope, 0, false},
        {"velocity at the limit", 0, 0, -stillRestVelocity, true},
        {"velocity above", 0, 0, 1.01f * stillRestVelocity, false},
        {"a height not a number", 0, nan, 0, false},
        {"a velocity not a number", 0, 0, nan, false},
    };
    for (const auto& c : cases) {
        for (int cell : {0, cells - 1}) {
            std::vector<float> heights(cells, c.level), velocities(cells, 0.0f);
            heights[cell] += c.raised;
            velocities[cells - 1 - cell] = c.velocity;
            EXPECT_EQ(waterAtRest(heights.data(), velocities.data(), columns, rows), c.rest)
                << c.name << ", cell " << cell;
        }
    }
    std::vector<float> zero(cells, 0.0f);
    EXPECT_FALSE(waterAtRest(nullptr, zero.data(), columns, rows));
    EXPECT_FALSE(waterAtRest(zero.data(), nullptr, columns, rows));
    EXPECT_TRUE(waterAtRest(zero.data(), zero.data(), 0, rows));
}

}  // namespace
