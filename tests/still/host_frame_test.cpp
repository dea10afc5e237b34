// The host kit keeps the still rule: its frame hears the touches it hands in
// and the water after the step, its set-up starts the rule and a new context
// or a rebuild ends stillness; each then settles again in the frames the rule
// names (a fresh effect after its first frame).
#include <gtest/gtest.h>

#include <string>

#include "hostkit/effect_host.h"
#include "hostkit/still_rule.h"
#include "preview/headless_gl.h"
#include "support/effect_reset.h"

namespace {

constexpr int surfaceWidth = 90;
constexpr int surfaceHeight = 160;

class HostFrameStill : public ::testing::Test {
protected:
    void SetUp() override {
        resetEffect();
        std::string error;
        ASSERT_TRUE(surface.create(surfaceWidth, surfaceHeight, error)) << error;
        options.width = surfaceWidth;
        options.height = surfaceHeight;
        pictures.background = generatedBackground(surfaceWidth, surfaceHeight);
        pictures.alternate = generatedAlternate(pictures.background);
        pictures.water = generatedWaterTexture();
        ASSERT_TRUE(setUpEffect(surfaceWidth, surfaceHeight, options.inkEnabled, pictures, water));
    }
    void TearDown() override { tidegleam::waitForInkStep(); }

    void frame(const TouchEvent* events = nullptr, size_t count = 0) {
        runHostFrame(options, events, count, water, nullptr);
    }
    // Frames until the rule says still (at most limit); -1 if it never does.
    int framesUntilStill(int limit) {
        for (int k = 1; k <= limit; ++k) {
            frame();
            if (isStill(water.still)) return k;
        }
        return -1;
    }

    HeadlessSurface surface;
    PreviewOptions options;
    SlotPictures pictures;
    HostWater water;
};

TEST_F(HostFrameStill, AFreshEffectIsStillAfterItsFirstFrame) {
    EXPECT_FALSE(isStill(water.still));
    EXPECT_EQ(framesUntilStill(10), 1);
}

TEST_F(HostFrameStill, ANewContextOrARebuildEndsStillnessUntilItIsDrawn) {
    ASSERT_EQ(framesUntilStill(10), 1);
    ASSERT_TRUE(setUpNewContext(pictures, water.still));
    EXPECT_FALSE(isStill(water.still));
    EXPECT_EQ(framesUntilStill(10), 1);
    // Another ink switch: the ink's count restarts.
    options.inkEnabled = false;
    rebuildEffect(surfaceWidth, surfaceHeight, options.inkEnabled, water);
    EXPECT_FALSE(isStill(water.still));
    EXPECT_EQ(framesUntilStill(10), 1);
    options.inkEnabled = true;
    rebuildEffect(surfaceWidth, surfaceHeight, options.inkEnabled, water);
    EXPECT_EQ(framesUntilStill(2 * stillInkFrames), stillInkFrames);
}

// A new surface size, as a rotation brings it: a mesh of the new shape and
// grids for it, calm; the rule woken until the new surface is drawn; the
// pictures and the context kept.
TEST_F(HostFrameStill, ANewSizeIsANewSurfaceWithCalmWater) {
    const TouchEvent down{0, tidegleam::actionDown, 45, 80, 0.5f, 0};
    frame(&down, 1);
    for (int k = 0; k < 5; ++k) frame();
    const GridSize before = water.grids.size;
    resizeEffect(surfaceHeight, surfaceWidth, options.inkEnabled, water);
    options.width = surfaceHeight;
    options.height = surfaceWidth;
    EXPECT_FALSE(isStill(water.still));
    EXPECT_EQ(water.grids.size.columns, before.rows);
    EXPECT_EQ(water.grids.size.rows, before.columns);
    EXPECT_EQ(water.mesh.layout.meshSizeWidth > water.mesh.layout.meshSizeHeight,
              surfaceHeight > surfaceWidth);
    EXPECT_EQ(water.mesh.positions.size(), static_cast<size_t>(water.mesh.layout.vertexCount()) * 3);
    for (float h : water.grids.heights) ASSERT_EQ(h, 0.0f);
    EXPECT_TRUE(water.finger.down) << "a finger that is down carries on";
    const TouchEvent up{0, tidegleam::actionUp, 80, 45, 0.5f, 0};
    frame(&up, 1);
    EXPECT_GT(framesUntilStill(4 * stillCalmFrames), 0);
}

TEST_F(HostFrameStill, AFingerDownKeepsItDrawingAndATapSettlesInTheRulesFrames) {
    ASSERT_EQ(framesUntilStill(10), 1);
    const TouchEvent down{0, tidegleam::actionDown, 45, 80, 0.5f, 0};
    const TouchEvent up{0, tidegleam::actionUp, 45, 80, 0.5f, 0};
    frame(&down, 1);
    for (int k = 0; k < stillInkFrames + 20; ++k) frame();
    EXPECT_FALSE(isStill(water.still)) << "still with the finger down";
    frame(&up, 1);
    EXPECT_FALSE(isStill(water.still));
    const int settle = framesUntilStill(3000);
    // The water moves after the lift: more than the ink's frames, at most the
    // calm count's once the calm test passes.
    EXPECT_GT(settle, stillInkFrames);
    EXPECT_LE(settle, 3000);
}

}  // namespace
