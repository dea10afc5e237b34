// A GL context with the effect's GPU objects built for a 360 x 640 surface
// (solver grid 30 x 53, ink targets 256 x 512), and the ink targets' two-byte
// density encoding: red the integer part, green the fraction, v = 255 r + g.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "effect/gpu_build.h"
#include "effect/settings.h"
#include "support/effect_reset.h"
#include "support/gl_context.h"

constexpr int kSurfaceWidth = 360;
constexpr int kSurfaceHeight = 640;

// The decode of an 8-bit pair, and the nearest pair of a value in 0..254
// (densities 0..127, velocities + 127).
float decodeDensity(uint8_t red, uint8_t green);
void encodeDensity(float value, uint8_t* red, uint8_t* green);

// The shaders declare mediump precision, which GPUs (and llvmpipe) evaluate
// in half floats, 11 significant bits: a value v comes back within a few
// half-float steps of v (1/16 between 64 and 128) besides the 1/255 steps of
// the green byte. Pixel positions up to 640 are good to a quarter pixel (half
// a step between 512 and 1024), so a distance between two of them to half a
// pixel, and an impulse is off by its slope times that.
inline constexpr float kStoredPrecision = 1.0f / 255.0f;
inline constexpr float kPixelPrecision = 0.5f;
inline float mediumpPrecision(float v) { return 3.0f * kStoredPrecision + std::fabs(v) / 1024.0f; }

// Texture coordinate of the centre of texel i of n.
inline float texelCentre(int i, int n) { return (static_cast<float>(i) + 0.5f) / static_cast<float>(n); }

// Writes field(u, v) at every texel centre of an ink target (blue, alpha 0).
void uploadDensity(const RenderTarget& target, const std::function<float(float u, float v)>& field);
// Decoded density of every texel, row-major from the bottom row.
std::vector<float> readDensity(const RenderTarget& target);
// Fills a velocity target with one packed velocity (each component + 127 in two bytes).
void uploadUniformVelocity(const RenderTarget& target, float ux, float uy);

class InkGpu : public ::testing::Test {
protected:
    void SetUp() override {
        resetEffect();
        ASSERT_TRUE(context.create(kSurfaceWidth, kSurfaceHeight));
        applySettings(gEffect, gTouch, kSurfaceWidth, kSurfaceHeight, true);
        buildGpuObjects(gEffect, true);
        ASSERT_NE(gEffect.advectProgram, 0u);
        ASSERT_NE(gEffect.addInkProgram, 0u);
        ASSERT_EQ(gEffect.inkWidth, 256);
        ASSERT_EQ(gEffect.inkHeight, 512);
    }
    void TearDown() override { joinSolverStep(gEffect); }

    GlContext context;
};
