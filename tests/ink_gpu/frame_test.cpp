// Whole frames on screen: a tap with red ink darkens and reddens the water
// around the touch, and clearing takes the ink off the next frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ink_gpu_fixture.h"
#include "support/effect_reset.h"
#include "support/gl_context.h"
#include "support/jni_names.h"
#include "support/jvm.h"
#include "support/water_scene.h"

namespace {

struct Patch {
    double red = 0, green = 0, blue = 0;
    double sum() const { return red + green + blue; }
    double redShare() const { return red / sum(); }
};

// Mean colour of a square of the default framebuffer around (x, y), y down.
Patch patchAround(int x, int y, int half = 8) {
    const std::vector<uint8_t> p =
        readPixels(x - half, WaterScene::height - y - half, 2 * half, 2 * half);
    Patch patch;
    const double n = p.size() / 4.0;
    for (size_t k = 0; k < p.size(); k += 4) {
        patch.red += p[k] / n;
        patch.green += p[k + 1] / n;
        patch.blue += p[k + 2] / n;
    }
    return patch;
}

class InkOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        resetEffect();
        ASSERT_TRUE(context.create(WaterScene::width, WaterScene::height));
        scene.build();
    }
    void TearDown() override { joinSolverStep(gEffect); }

    JNIEnv* env = jvmEnv();
    GlContext context;
    WaterScene scene;
    const InkColor red{1.0f, 0.0f, 0.0f};
};

TEST_F(InkOnScreen, ATapWithRedInkDarkensAndReddensTheWaterNearTheTouch) {
    scene.frame(red);
    scene.frame(red);
    const Patch plain = patchAround(180, 320);
    const Patch plainFar = patchAround(40, 600);

    JNI_onTouch(env, nullptr, 180, 320, 0, 1.0f);
    JNI_onTouch(env, nullptr, 180, 320, 1, 1.0f);
    for (int f = 0; f < 8; ++f) scene.frame(red);
    const Patch inked = patchAround(180, 320);
    EXPECT_LT(inked.sum(), plain.sum() - 60.0);
    EXPECT_GT(inked.redShare(), plain.redShare() + 0.1);
    // The ink stays around the touch.
    const Patch far = patchAround(40, 600);
    EXPECT_NEAR(far.sum(), plainFar.sum(), 3.0);

    JNI_clearInkValue(env, nullptr);
    EXPECT_EQ(JNI_getClearInkValue(env, nullptr), 0);
    scene.frame(red);
    const Patch cleared = patchAround(180, 320);
    EXPECT_NEAR(cleared.red, plain.red, 1.0);
    EXPECT_NEAR(cleared.green, plain.green, 1.0);
    EXPECT_NEAR(cleared.blue, plain.blue, 1.0);
}

// A drag lays a trail of ink along the finger's path.
TEST_F(InkOnScreen, ADragLeavesATrail) {
    scene.frame(red);
    const Patch plain = patchAround(180, 200);
    JNI_onTouch(env, nullptr, 80, 200, 0, 1.0f);
    scene.frame(red);
    for (int x = 86; x <= 280; x += 6) {
        JNI_onTouch(env, nullptr, x, 200, 2, 1.0f);
        scene.frame(red);
    }
    JNI_onTouch(env, nullptr, 280, 200, 1, 1.0f);
    scene.frame(red);
    for (int x : {120, 180, 240}) {
        SCOPED_TRACE(x);
        const Patch trail = patchAround(x, 200, 4);
        EXPECT_LT(trail.sum(), plain.sum() - 30.0);
        EXPECT_GT(trail.redShare(), plain.redShare() + 0.05);
    }
}

// Host ink colours outside [0, 1]: at -0.05, NaN or infinite the tint turned
// infinite or NaN, and the channel vanished from the whole screen; above about
// 2.4 its divisor reached zero under the ink, and above 1.45 the ink
// brightened. Taken clamped, a NaN as 0: a tap darkens the water around the
// touch and nowhere else, brightens nothing, and no pixel turns black.
class InkColours : public InkOnScreen, public ::testing::WithParamInterface<float> {};

TEST_P(InkColours, OutsideZeroToOneKeepTheInklessPictureAndNothingBlack) {
    const InkColor colour{GetParam(), 1.0f, 1.0f};
    scene.frame(colour);
    scene.frame(colour);
    const std::vector<uint8_t> plain = readPixels(0, 0, WaterScene::width, WaterScene::height);
    const Patch plainTouch = patchAround(180, 320);

    JNI_onTouch(env, nullptr, 180, 320, 0, 1.0f);
    JNI_onTouch(env, nullptr, 180, 320, 1, 1.0f);
    for (int f = 0; f < 8; ++f) scene.frame(colour);
    const std::vector<uint8_t> inked = readPixels(0, 0, WaterScene::width, WaterScene::height);
    EXPECT_LT(patchAround(180, 320).sum(), plainTouch.sum() - 30.0) << "no ink shows";

    // A pixel is without ink where the density texels it samples, and their
    // neighbours, are all 0.
    const RenderTarget& ink = gEffect.inkTarget;
    const std::vector<float> density = readDensity(ink);
    auto inkless = [&](int x, int y) {
        const int tx = int((x + 0.5f) / WaterScene::width * ink.width);
        const int ty = int((y + 0.5f) / WaterScene::height * ink.height);
        for (int j = std::max(ty - 1, 0); j <= std::min(ty + 1, ink.height - 1); ++j)
            for (int i = std::max(tx - 1, 0); i <= std::min(tx + 1, ink.width - 1); ++i)
                if (density[size_t(j) * ink.width + i] != 0.0f) return false;
        return true;
    };
    int inklessPixels = 0, changed = 0, black = 0, brighter = 0;
    for (int y = 0; y < WaterScene::height; ++y)
        for (int x = 0; x < WaterScene::width; ++x) {
            const size_t at = (size_t(y) * WaterScene::width + x) * 4;
            if (inked[at] == 0 && inked[at + 1] == 0 && inked[at + 2] == 0) ++black;
            for (int c = 0; c < 3; ++c) brighter += inked[at + c] > plain[at + c] ? 1 : 0;
            if (!inkless(x, y)) continue;
            ++inklessPixels;
            if (!std::equal(&inked[at], &inked[at + 3], &plain[at])) ++changed;
        }
    EXPECT_GT(inklessPixels, WaterScene::width * WaterScene::height / 2);
    EXPECT_EQ(changed, 0) << "of " << inklessPixels << " pixels without ink";
    EXPECT_EQ(black, 0);
    EXPECT_EQ(brighter, 0);
}

const char* const kRedNames[] = {"MinusPoint05", "NaN", "Three", "Infinity", "MinusInfinity"};

INSTANTIATE_TEST_SUITE_P(RedChannels, InkColours,
                         ::testing::Values(-0.05f, std::numeric_limits<float>::quiet_NaN(), 3.0f,
                                           std::numeric_limits<float>::infinity(),
                                           -std::numeric_limits<float>::infinity()),
                         [](const auto& info) { return std::string(kRedNames[info.index]); });

}  // namespace
