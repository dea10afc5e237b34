// The ink passes read back from the ink targets and held to the CPU formulas
// of the same operations (AddInkProgram, AdvectDensityProgram), and the ink
// step's hand-off and edge test.
#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "effect/ink_step.h"
#include "effect/touch_gestures.h"
#include "ink/fluid_programs.h"
#include "ink_gpu/ink_gpu_fixture.h"
#include "support/gl_state.h"

namespace {

constexpr int kInkWidth = 256;
constexpr int kInkHeight = 512;


float smoothField(float u, float v) {
    return 30.0f + 20.0f * std::sin(9.0f * u) * std::cos(5.0f * v) + 10.0f * u;
}

Vec2 texelPixel(int i, int j) {
    return {texelCentre(i, kInkWidth) * kSurfaceWidth, texelCentre(j, kInkHeight) * kSurfaceHeight};
}

float distance(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// ---------------------------------------------------------------- add ink

struct AddInkCase {
    const char* name;
    int mode;
    Vec2 previous;  // pixels, y up
    Vec2 current;
    float radius;
    float impulse;
};

void PrintTo(const AddInkCase& c, std::ostream* os) { *os << c.name; }

class AddInkPassVsCpu : public InkGpu, public ::testing::WithParamInterface<AddInkCase> {};

TEST_P(AddInkPassVsCpu, MatchesTheCpuFormula) {
    const AddInkCase c = GetParam();
    gEffect.inkRadius = c.radius;
    gEffect.inkImpulseDensity = c.impulse;
    uploadDensity(gEffect.inkTarget, smoothField);
    std::vector<float> source = readDensity(gEffect.inkTarget);

    addInkPass(gEffect, gEffect.inkTarget, gEffect.inkScratchTarget, c.mode, c.previous, c.current);
    const std::vector<float> gpu = readDensity(gEffect.inkScratchTarget);

    AddInkProgram program;
    program.Source = {source.data(), kInkWidth, kInkHeight};
    program.Scale = {float(kSurfaceWidth), float(kSurfaceHeight)};
    program.texelSize = {1.0f, 1.0f};  // cells are given as texture coordinates
    program.current = c.current;
    program.previous = c.previous;
    const float dx = c.current.x - c.previous.x;
    const float dy = c.current.y - c.previous.y;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) len = 1.0f;
    program.normal = {dx / len, dy / len};
    program.len = len;
    program.mode = c.mode;
    program.ImpulseDensity = c.impulse;
    program.Radius = c.radius;

    int inked = 0;
    int skipped = 0;
    for (int j = 0; j < kInkHeight; ++j) {
        for (int i = 0; i < kInkWidth; ++i) {
            const Vec2 p = texelPixel(i, j);
            // Texels on a threshold (the disc's rim, the segment's ends) may
            // fall either way in the shader's float arithmetic.
            float rim;
            if (c.mode == 2) {
                const float k = program.normal.x * (p.x - c.previous.x) + program.normal.y * (p.y - c.previous.y);
                const Vec2 q{c.previous.x + k * program.normal.x, c.previous.y + k * program.normal.y};
                const float across = distance(q, p);
                rim = std::fabs(across - c.radius);
                if (across < c.radius + 1.0f) rim = std::min({rim, std::fabs(k), std::fabs(k - len)});
            } else {
                rim = std::fabs(distance(c.current, p) - c.radius);
            }
            const bool pointSegment = c.mode == 2 && len == 1.0f && dx == 0.0f && dy == 0.0f;
            if (rim < kPixelPrecision && !pointSegment) {
                ++skipped;
                continue;
            }
            const float cell[2] = {texelCentre(i, kInkWidth), texelCentre(j, kInkHeight)};
            float expected = 0.0f;
            program.evaluate(cell, &expected);
            expected = std::min(expected, 127.0f);
            const size_t at = size_t(j) * kInkWidth + i;
            if (expected > source[at] + 0.01f) ++inked;
            // Steepest falloff: 1 / (1 + d) at the splash's centre, the
            // Gaussian's 0.96 ImpulseDensity / Radius across the segment.
            const float slope = c.mode == 2 ? 0.96f * c.impulse / std::max(c.radius, 1.0f)
                                            : c.impulse / std::pow(1.0f + distance(c.current, p), 2.0f);
            const float tolerance = mediumpPrecision(expected) + kPixelPrecision * slope;
            ASSERT_NEAR(gpu[at], expected, tolerance) << "texel " << i << ", " << j;
        }
    }
    EXPECT_LT(skipped, kInkWidth * kInkHeight / 50);
    const bool drawsNothing = c.mode == 2 && c.previous.x == c.current.x && c.previous.y == c.current.y;
    if (drawsNothing || c.radius == 0.0f) {
        EXPECT_EQ(inked, 0);
    } else {
        EXPECT_GT(inked, 10);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Strokes, AddInkPassVsCpu,
    ::testing::Values(AddInkCase{"PressSplash", -1, {175, 318}, {180.3f, 320.6f}, 40.0f, 200.0f},
                      AddInkCase{"SlowSplash", 0, {100, 100}, {120.2f, 140.7f}, 36.0f, 100.0f},
                      AddInkCase{"MediumSplash", 1, {300, 500}, {290.5f, 480.25f}, 25.0f, 150.0f},
                      AddInkCase{"FastSegment", 2, {60.4f, 100.2f}, {300.1f, 530.3f}, 30.0f, 40.0f},
                      AddInkCase{"ShortSegment", 2, {200, 200}, {203, 196}, 30.0f, 40.0f},
                      // Equal points: len 1 and normal (0, 0). A segment adds
                      // nothing; a splash is drawn as usual.
                      AddInkCase{"EqualPointsSegment", 2, {180, 320}, {180, 320}, 30.0f, 40.0f},
                      AddInkCase{"EqualPointsSplash", -1, {180, 320}, {180, 320}, 30.0f, 200.0f},
                      AddInkCase{"ZeroRadius", 0, {180, 320}, {181, 321}, 0.0f, 100.0f},
                      // Ink running off the edges of the target.
                      AddInkCase{"CornerSplash", -1, {2, 3}, {2, 3}, 72.0f, 200.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InkGpu, InkSaturatesAt127) {
    gEffect.inkRadius = 50.0f;
    gEffect.inkImpulseDensity = 200.0f;
    uploadDensity(gEffect.inkTarget, [](float, float) { return 120.0f; });
    addInkPass(gEffect, gEffect.inkTarget, gEffect.inkScratchTarget, -1, {180, 320}, {180, 320});
    const std::vector<float> gpu = readDensity(gEffect.inkScratchTarget);
    int saturated = 0;
    for (int j = 0; j < kInkHeight; ++j) {
        for (int i = 0; i < kInkWidth; ++i) {
            const float d = distance({180, 320}, texelPixel(i, j));
            if (std::fabs(d - 50.0f) < kPixelPrecision) continue;
            const size_t at = size_t(j) * kInkWidth + i;
            // 120 + 200 / (1 + d) passes 127 within d = 27.6 px.
            const float sum = d < 50.0f ? 120.0f + 200.0f / (1.0f + d) : 120.0f;
            const float slope = d < 50.0f ? 200.0f / ((1.0f + d) * (1.0f + d)) : 0.0f;
            ASSERT_NEAR(gpu[at], std::min(sum, 127.0f), mediumpPrecision(127.0f) + kPixelPrecision * slope)
                << i << ", " << j;
            if (sum > 128.0f) {
                ++saturated;
                ASSERT_EQ(gpu[at], 127.0f);
            }
        }
    }
    EXPECT_GT(saturated, 1000);
}

// The pass rewrites its quad every time: whatever the buffer held before.
TEST_F(InkGpu, PassesRewriteTheQuad) {
    gEffect.inkRadius = 20.0f;
    gEffect.inkImpulseDensity = 100.0f;
    uploadDensity(gEffect.inkTarget, [](float, float) { return 5.0f; });
    const GLshort garbage[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    glBindBuffer(GL_ARRAY_BUFFER, gEffect.quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(garbage), garbage, GL_STATIC_DRAW);
    addInkPass(gEffect, gEffect.inkTarget, gEffect.inkScratchTarget, 0, {10, 10}, {10, 10});
    const std::vector<float> gpu = readDensity(gEffect.inkScratchTarget);
    EXPECT_NEAR(gpu[size_t(kInkHeight - 1) * kInkWidth + kInkWidth - 1], 5.0f, mediumpPrecision(5.0f));
    EXPECT_GT(gpu[0], 10.0f);  // 5 + 100 / (1 + 13.3) at texel (0, 0)
}

// ---------------------------------------------------------------- GL state

void expectTidyState() {
    expectTextureUnitsUnbound();
    GLint value = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    for (GLuint attribute : {0u, 1u}) {
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, GL_FALSE) << "attribute " << attribute;
    }
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kInkWidth);
    EXPECT_EQ(viewport[3], kInkHeight);
}

TEST_F(InkGpu, PassesLeaveTheGlStateTidy) {
    for (int pass = 0; pass < 2; ++pass) {
        glEnable(GL_BLEND);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, gEffect.textures[0]);
        glViewport(0, 0, 10, 10);
        if (pass == 0) {
            addInkPass(gEffect, gEffect.inkTarget, gEffect.inkScratchTarget, 2, {1, 2}, {50, 60});
        } else {
            glViewport(0, 0, kInkWidth, kInkHeight);  // the ink step sets it for the advection
            advectDensityPass(gEffect, gTouch, gEffect.velocityTarget, gEffect.inkTarget,
                              gEffect.inkScratchTarget, 0.9f);
        }
        SCOPED_TRACE(pass == 0 ? "add ink" : "advection");
        expectTidyState();
    }
}

// ---------------------------------------------------------------- advection

// A ramp below 1 keeps the high byte 0, so the texture filter adds no
// rounding; a field over several integers is read through an 8-bit filter
// that rounds the high byte in each of its two lerps, half a unit each.
float lowRamp(float u, float v) { return 0.02f + 0.5f * u + 0.45f * v; }
float steepRamp(float u, float v) { return 5.0f + 80.0f * u + 30.0f * v; }
float blob(float u, float v) {
    return 10.0f + 100.0f * std::exp(-((u - 0.5f) * (u - 0.5f) + (v - 0.45f) * (v - 0.45f)) / 0.02f);
}

struct AdvectCase {
    const char* name;
    float (*field)(float, float);
    int drag;
    float backwardStepSize;
    float dissipation;
    bool filtered;  // traced between texel centres
    float steepest; // largest change of the field per texel
};

void PrintTo(const AdvectCase& c, std::ostream* os) { *os << c.name; }

class AdvectPassVsCpu : public InkGpu, public ::testing::WithParamInterface<AdvectCase> {};

constexpr float kFilteredPrecision = 1.0f;

// The GPU traced back from the texel centres; texels whose trace leaves the
// interior are skipped (edge clamping differs between the two lookups).
TEST_P(AdvectPassVsCpu, MatchesTheCpuFormula) {
    const AdvectCase c = GetParam();
    gTouch.touchX = 180;
    gTouch.touchY = 320;
    gEffect.dragMode = c.drag;
    gEffect.backwardStepSize = c.backwardStepSize;
    gEffect.timeStep = 0.25f;
    const Vec2 velocity{8.0f, -5.0f};
    uploadUniformVelocity(gEffect.velocityTarget, velocity.x, velocity.y);
    uploadDensity(gEffect.inkTarget, c.field);

    glViewport(0, 0, kInkWidth, kInkHeight);
    advectDensityPass(gEffect, gTouch, gEffect.velocityTarget, gEffect.inkTarget,
                      gEffect.inkScratchTarget, c.dissipation);
    const std::vector<float> gpu = readDensity(gEffect.inkScratchTarget);

    // The CPU lookups place cell k of n at k / (n - 1): sample the same field there.
    std::vector<float> source(size_t(kInkWidth) * kInkHeight);
    for (int j = 0; j < kInkHeight; ++j)
        for (int i = 0; i < kInkWidth; ++i)
            source[size_t(j) * kInkWidth + i] = c.field(i / float(kInkWidth - 1), j / float(kInkHeight - 1));
    // The GPU's TimeStep is a vec2 (0.225 / gridWidth, 0.225 / gridHeight);
    // the program has one factor for both axes, so its y velocity is scaled
    // by the ratio of the two.
    const int gw = gEffect.gridWidth;
    const int gh = gEffect.gridHeight;
    const float timeStepX = float(0.25 * 0.9 / gw);
    const float timeStepY = float(0.25 * 0.9 / gh);
    std::vector<float> velocities(size_t(gw) * gh * 2);
    for (size_t k = 0; k < velocities.size(); k += 2) {
        velocities[k] = velocity.x;
        velocities[k + 1] = velocity.y * (timeStepY / timeStepX);
    }
    AdvectDensityProgram program;
    program.velocity = {velocities.data(), gw, gh};
    program.source = {source.data(), kInkWidth, kInkHeight};
    program.texelSize = {1.0f, 1.0f};  // cells are given as texture coordinates
    program.TimeStep = timeStepX;
    program.BackwardStepSize = c.backwardStepSize;
    program.Dissipation = c.dissipation;
    program.Scale = {float(kSurfaceWidth), float(kSurfaceHeight)};
    program.center = {180.0f, 320.0f};
    program.drag = c.drag;

    const int border = 24;  // more than the longest trace, 16 texels
    for (int j = border; j < kInkHeight - border; ++j) {
        for (int i = border; i < kInkWidth - border; ++i) {
            // The back step jumps at 80 px from the touch below fast drags.
            if (c.drag < 2 && std::fabs(distance({180, 320}, texelPixel(i, j)) - 80.0f) < kPixelPrecision) continue;
            const float cell[2] = {texelCentre(i, kInkWidth), texelCentre(j, kInkHeight)};
            float expected = 0.0f;
            program.evaluate(cell, &expected);
            const float got = gpu[size_t(j) * kInkWidth + i];
            // A half-float texture coordinate below 1 is good to 2^-12, a
            // quarter texel of 512 (an eighth of 256).
            const float tolerance = mediumpPrecision(expected) +
                                    (c.filtered ? kFilteredPrecision + 0.25f * c.steepest : 0.0f);
            ASSERT_NEAR(got, expected, tolerance) << "texel " << i << ", " << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fields, AdvectPassVsCpu,
    ::testing::Values(
        AdvectCase{"LowRampFastDrag", lowRamp, 2, 1.0f, 0.92f, false, 0.002f},
        AdvectCase{"LowRampPress", lowRamp, -1, 0.7f, 0.94f, false, 0.002f},
        AdvectCase{"SteepRampSlowDrag", steepRamp, 0, 1.0f, 0.92f, true, 0.32f},
        AdvectCase{"SteepRampFastDrag", steepRamp, 2, 1.0f, 1.0f, true, 0.32f},
        AdvectCase{"BlobMediumDrag", blob, 1, 1.0f, 0.9f, true, 2.4f},
        AdvectCase{"BlobNoBackStep", blob, 2, 0.0f, 0.5f, false, 2.4f},
        AdvectCase{"WipedByZeroDissipation", blob, 2, 1.0f, 0.0f, false, 2.4f}),
    [](const auto& info) { return std::string(info.param.name); });


// Within 80 px of the touch a press or slow or medium drag traces back only
// 0.0075 d, so the ink under the finger stays put; a fast drag traces back
// the full step everywhere.
TEST_F(InkGpu, BackStepShortensNearTheTouchBelowFastDrag) {
    gTouch.touchX = 180;
    gTouch.touchY = 320;
    gEffect.backwardStepSize = 1.0f;
    gEffect.timeStep = 0.25f;
    uploadUniformVelocity(gEffect.velocityTarget, 8.0f, -5.0f);
    std::vector<float> byDrag[2];
    for (int k = 0; k < 2; ++k) {
        gEffect.dragMode = k == 0 ? 1 : 2;
        uploadDensity(gEffect.inkTarget, steepRamp);
        glViewport(0, 0, kInkWidth, kInkHeight);
        advectDensityPass(gEffect, gTouch, gEffect.velocityTarget, gEffect.inkTarget,
                          gEffect.inkScratchTarget, 1.0f);
        byDrag[k] = readDensity(gEffect.inkScratchTarget);
    }
    // The full trace moves the ramp by 80 * 0.06 + 30 * -0.021 = 4.2 units.
    int near = 0;
    int far = 0;
    for (int j = 24; j < kInkHeight - 24; ++j) {
        for (int i = 24; i < kInkWidth - 24; ++i) {
            const size_t at = size_t(j) * kInkWidth + i;
            const float d = distance({180, 320}, texelPixel(i, j));
            const float shortened = byDrag[0][at];
            const float full = byDrag[1][at];
            if (d < 4.0f) {
                ++near;
                const float unmoved = steepRamp(texelCentre(i, kInkWidth), texelCentre(j, kInkHeight));
                EXPECT_NEAR(shortened, unmoved, kFilteredPrecision + mediumpPrecision(unmoved));
                EXPECT_GT(std::fabs(full - shortened), 3.0f);
            } else if (d > 82.0f) {
                ++far;
                ASSERT_NEAR(full, shortened, mediumpPrecision(full)) << i << ", " << j;
            }
        }
    }
    EXPECT_GT(near, 5);
    EXPECT_GT(far, 1000);
}

// ---------------------------------------------------------------- addInk

struct EdgeCase {
    const char* name;
    int touchX, touchY;  // y down
    bool draws;
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class AddInkEdge : public InkGpu, public ::testing::WithParamInterface<EdgeCase> {};

// The add-ink step tests the latest touch against edgeMargin, strictly; a
// touch on the margin adds nothing and leaves the targets unswapped.
TEST_P(AddInkEdge, LatestTouchMustLieInsideTheMargin) {
    const EdgeCase c = GetParam();
    gEffect.edgeMargin = 10;
    gEffect.inkRadius = 40.0f;
    gEffect.inkImpulseDensity = 100.0f;
    gTouch.touchX = c.touchX;
    gTouch.touchY = c.touchY;
    uploadDensity(gEffect.inkTarget, [](float, float) { return 3.0f; });
    const RenderTarget before = gEffect.inkTarget;
    const float color[3] = {0.25f, 0.5f, 0.75f};
    // The stroke's points lie elsewhere: only the touch decides.
    addInk(gEffect, gTouch, -1, {180, 300}, {180, 320}, color);

    EXPECT_EQ(gEffect.inkColor[0], 0.25f);
    EXPECT_EQ(gEffect.inkColor[2], 0.75f);
    EXPECT_EQ(gEffect.addInkCurrent.x, 180.0f);
    EXPECT_EQ(gEffect.addInkCurrent.y, 320.0f);
    EXPECT_EQ(gEffect.addInkPrevious.y, 340.0f);
    if (c.draws) {
        EXPECT_NE(gEffect.inkTarget.framebuffer, before.framebuffer);
        EXPECT_EQ(gEffect.inkScratchTarget.framebuffer, before.framebuffer);
    } else {
        EXPECT_EQ(gEffect.inkTarget.framebuffer, before.framebuffer);
    }
    const std::vector<float> density = readDensity(gEffect.inkTarget);
    const float centre = density[size_t(256) * kInkWidth + 128];  // at (180.7, 320.6) px
    if (c.draws) {
        EXPECT_GT(centre, 50.0f);
    } else {
        EXPECT_NEAR(centre, 3.0f, mediumpPrecision(3.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(Margins, AddInkEdge,
                         ::testing::Values(EdgeCase{"OnLeftMargin", 10, 320, false},
                                           EdgeCase{"InsideLeft", 11, 320, true},
                                           EdgeCase{"OnRightMargin", 350, 320, false},
                                           EdgeCase{"InsideRight", 349, 320, true},
                                           EdgeCase{"OnTopMargin", 180, 10, false},
                                           EdgeCase{"InsideTop", 180, 11, true},
                                           EdgeCase{"OnBottomMargin", 180, 630, false},
                                           EdgeCase{"InsideBottom", 180, 629, true},
                                           EdgeCase{"FarOutside", -2147483647 - 1, 2147483647, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- inkStep

TEST_F(InkGpu, InkStepUploadsTheVelocityStartsAStepAndAdvects) {
    const int gw = gEffect.gridWidth;
    const int gh = gEffect.gridHeight;
    ASSERT_NE(gEffect.velocityBytes, nullptr);
    // Zero velocity (127 in both packed components), with a marker cell.
    std::vector<uint8_t> bytes(size_t(gw) * gh * 4);
    for (size_t k = 0; k < bytes.size(); k += 2) {
        bytes[k] = 127;
        bytes[k + 1] = 0;
    }
    bytes[4 * 7 + 1] = 99;
    std::copy(bytes.begin(), bytes.end(), gEffect.velocityBytes);
    uploadDensity(gEffect.inkTarget, [](float, float) { return 50.0f; });
    gEffect.densityDissipation = 0.5f;
    const RenderTarget before = gEffect.inkTarget;
    ASSERT_FALSE(solverStepOutstanding(gEffect));

    inkStep(gEffect, gTouch);

    EXPECT_TRUE(solverStepOutstanding(gEffect));
    EXPECT_EQ(gEffect.inkScratchTarget.framebuffer, before.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, gEffect.velocityTarget.framebuffer);
    const std::vector<uint8_t> uploaded = readPixels(0, 0, gw, gh);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(uploaded, bytes);
    for (float v : readDensity(gEffect.inkTarget)) ASSERT_NEAR(v, 25.0f, mediumpPrecision(25.0f));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], kInkWidth);

    // The next step joins this one first; one step is left running.
    inkStep(gEffect, gTouch);
    EXPECT_TRUE(solverStepOutstanding(gEffect));
    for (float v : readDensity(gEffect.inkTarget)) ASSERT_NEAR(v, 12.5f, 2.0f * mediumpPrecision(12.5f));
}

// An odd grid width (a 540 px surface has 45 cells) with the host's unpack
// alignment at 8: the packed rows still arrive whole, and the host's
// alignment is put back.
TEST_F(InkGpu, VelocityUploadIgnoresTheHostsUnpackAlignment) {
    joinSolverStep(gEffect);
    applySettings(gEffect, gTouch, 540, 960, true);
    buildGpuObjects(gEffect, true);
    const int gw = gEffect.gridWidth;
    const int gh = gEffect.gridHeight;
    ASSERT_EQ(gw % 2, 1);
    std::vector<uint8_t> bytes(size_t(gw) * gh * 4);
    for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = uint8_t(k * 7 % 251);
    std::copy(bytes.begin(), bytes.end(), gEffect.velocityBytes);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    inkStep(gEffect, gTouch);
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 8);
    glBindFramebuffer(GL_FRAMEBUFFER, gEffect.velocityTarget.framebuffer);
    EXPECT_EQ(readPixels(0, 0, gw, gh), bytes);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(InkGpu, InkStepWithoutVelocityBytesKeepsTheTexture) {
    uploadUniformVelocity(gEffect.velocityTarget, 1.0f, 2.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, gEffect.velocityTarget.framebuffer);
    const std::vector<uint8_t> before = readPixels(0, 0, gEffect.gridWidth, gEffect.gridHeight);
    std::free(gEffect.velocityBytes);
    gEffect.velocityBytes = nullptr;
    inkStep(gEffect, gTouch);
    joinSolverStep(gEffect);
    glBindFramebuffer(GL_FRAMEBUFFER, gEffect.velocityTarget.framebuffer);
    EXPECT_EQ(readPixels(0, 0, gEffect.gridWidth, gEffect.gridHeight), before);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A cancel hides the ink but keeps its density: the targets are untouched.
TEST_F(InkGpu, CancelKeepsTheDensity) {
    uploadDensity(gEffect.inkTarget, smoothField);
    const std::vector<float> before = readDensity(gEffect.inkTarget);
    handleTouch(gEffect, gTouch, 100, 100, actionDown, 1.0f);
    handleTouch(gEffect, gTouch, 100, 100, actionCancel, 1.0f);
    EXPECT_EQ(inkShownValue(gEffect), 0);
    EXPECT_EQ(readDensity(gEffect.inkTarget), before);
}

}  // namespace
