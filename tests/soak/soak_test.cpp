// Long runs with ink on: a seeded random touch script at a small surface,
// through the calls the JNI entry points make (no JVM, so the short form also
// runs under ThreadSanitizer), with the host's water rippling and moving.
// Over the whole run the solver's velocities stay finite, the ink density
// stays within 0..127, and after a warm-up the library allocates nothing and
// the GL object counts do not change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "effect/settings.h"
#include "effect/touch_gestures.h"
#include "support/effect_reset.h"
#include "support/gl_context.h"
#include "support/allocation_count.h"
#include "support/water_scene.h"
#include "water/water.h"

namespace {

// The allocations and the GL objects are counted from the end of a warm-up
// in which the driver makes what it makes on first use of each path. Only
// what the library's own code allocates is counted (the wrapped allocators
// of allocation_count.h), not the process heap, which the GL driver's pools
// grow and shrink as the machine's load has it.
#if defined(__SANITIZE_THREAD__)
constexpr int kFrames = 1000;  // the short forms, under the sanitizers
constexpr int kCheckEvery = 100;
constexpr int kWarmUpFrames = 200;
#elif defined(__SANITIZE_ADDRESS__)
constexpr int kFrames = 2000;
constexpr int kCheckEvery = 100;
constexpr int kWarmUpFrames = 200;
#else
constexpr int kFrames = 20000;
constexpr int kCheckEvery = 1000;
constexpr int kWarmUpFrames = 1000;
#endif
constexpr int kWidth = 96;
constexpr int kHeight = 160;
constexpr int kCells = WaterScene::details;  // the host's water grid: one cell per vertex

// The host's water: a height and a velocity grid that touches ripple and
// every frame moves, turned into the (h, right, below) triple of each vertex.
struct HostWater {
    std::vector<float> velocities = std::vector<float>(kCells * kCells);
    std::vector<float> heights = std::vector<float>(kCells * kCells);

    void touch(int x, int y) {
        rippleWater(heights.data(), kWidth, kHeight, kCells, kCells, float(x - kWidth / 2),
                    float(y - kHeight / 2), 1.0f);
    }

    void advance(std::vector<float>& vertexHeights) {
        moveWater(velocities.data(), heights.data(), 1, 1, kCells - 1, kCells - 1, kCells, true, 0.94f, 0.5f);
        for (int c = 0; c < kCells; ++c)
            for (int r = 0; r < kCells; ++r) {
                const int cell = r * kCells + c;
                float* triple = &vertexHeights[3 * (c * kCells + r)];
                triple[0] = heights[cell];
                triple[1] = heights[c + 1 < kCells ? cell + 1 : cell];
                triple[2] = heights[r + 1 < kCells ? cell + kCells : cell];
            }
    }
};

// Seeded gestures: taps, still presses, slow, medium and fast drags,
// releases, cancels, clears, pressures from 0 to 1.2, and points that stray
// off the surface.
class TouchScript {
public:
    explicit TouchScript(uint32_t seed) : rng_(seed) {}

    void playFrame(HostWater& water) {
        if (uniform(0, 499) == 0) clearInk(gEffect, gTouch);
        if (framesLeft_ == 0) {
            if (down_) event(actionUp, water);
            down_ = false;
            startGesture(water);
            return;
        }
        --framesLeft_;
        if (!down_) return;
        if (uniform(0, 199) == 0) {
            event(actionCancel, water);
            down_ = false;
            return;
        }
        x_ += stepX_ + uniform(-1, 1);
        y_ += stepY_ + uniform(-1, 1);
        event(actionMove, water);
    }

private:
    void startGesture(HostWater& water) {
        framesLeft_ = uniform(1, 40);
        if (uniform(0, 3) == 0) return;  // a pause
        x_ = uniform(-8, kWidth + 8);
        y_ = uniform(-8, kHeight + 8);
        const int reach[] = {0, 2, 7, 14};  // still, slow, medium, fast
        const int speed = reach[uniform(0, 3)];
        stepX_ = uniform(-speed, speed);
        stepY_ = uniform(-speed, speed);
        pressure_ = std::uniform_real_distribution<float>(0.0f, 1.2f)(rng_);
        down_ = true;
        event(actionDown, water);
    }

    void event(int32_t action, HostWater& water) {
        handleTouch(gEffect, gTouch, x_, y_, action, pressure_);
        if (action != actionCancel) water.touch(x_, y_);
    }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    std::mt19937 rng_;
    int framesLeft_ = 0;
    bool down_ = false;
    int x_ = 0, y_ = 0, stepX_ = 0, stepY_ = 0;
    float pressure_ = 1.0f;
};

// Largest packed density (red the integer part, green the fraction) in the
// ink target, read back from the GPU.
float highestInkDensity(const EffectState& state) {
    glBindFramebuffer(GL_FRAMEBUFFER, state.inkTarget.framebuffer);
    const std::vector<uint8_t> texels = readPixels(0, 0, state.inkWidth, state.inkHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    float highest = 0.0f;
    for (size_t i = 0; i < texels.size(); i += 4) highest = std::max(highest, texels[i] + texels[i + 1] / 255.0f);
    return highest;
}

// Joins the running step first: the worker owns the grid until then.
bool velocitiesFinite(EffectState& state) {
    joinSolverStep(state);
    const VectorGrid& v = state.velocityGrid;
    return std::all_of(v.data, v.data + size_t(v.width) * v.height * 2, [](float f) { return std::isfinite(f); });
}

TEST(Soak, InkStaysBoundedAndResourcesStayFlat) {
    resetEffect();
    GlContext gl;
    ASSERT_TRUE(gl.create(kWidth, kHeight));
    WaterScene scene;
    scene.surfaceWidth = kWidth;
    scene.surfaceHeight = kHeight;
    scene.build();
    ASSERT_NE(gEffect.velocityGrid.data, nullptr);

    HostWater water;
    TouchScript script(20261230u);
    const InkColor ink{0.1f, 0.4f, 0.8f};
    GlObjectCounts objects{};
    int64_t allocations = 0;  // by the frames after the warm-up
    float densityHighest = 0.0f;
    for (int frame = 1; frame <= kFrames; ++frame) {
        script.playFrame(water);
        water.advance(scene.vertexHeights);
        scene.frame(ink);

        if (frame % kCheckEvery != 0) continue;
        // The checks below allocate (read-backs): they are not counted. The
        // running step is joined first, so that all its work is.
        joinSolverStep(gEffect);
        if (frame > kWarmUpFrames) allocations += stopCountingAllocations();
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "frame " << frame;
        ASSERT_TRUE(velocitiesFinite(gEffect)) << "frame " << frame;
        const float density = highestInkDensity(gEffect);
        ASSERT_LE(density, 127.0f) << "frame " << frame;
        densityHighest = std::max(densityHighest, density);
        if (frame < kWarmUpFrames) continue;
        if (frame == kWarmUpFrames) objects = countGlObjects();
        ASSERT_TRUE(countGlObjects() == objects) << "frame " << frame;
        startCountingAllocations();
    }
    joinSolverStep(gEffect);
    allocations += stopCountingAllocations();
    EXPECT_GT(densityHighest, 1.0f) << "no ink was ever dropped";
    EXPECT_EQ(allocations, 0) << "the library allocated on the frame path";
    std::printf("soak: %d frames; highest ink density %.3f; %lld allocations by the library after frame %d\n",
                kFrames, densityHighest, static_cast<long long>(allocations), kWarmUpFrames);
}

}  // namespace
