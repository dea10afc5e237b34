// GL context loss and rebuilds, through the JNI entry points as a host calls
// them: a new context in the middle of a drag, and many rebuilds in one
// context, which must leave no GL object and no heap block behind (the
// AddressSanitizer build adds LeakSanitizer's check at exit).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "effect/bitmap_textures.h"
#include "effect/gl_context_identity.h"
#include "gl/gl_objects.h"
#include "support/effect_reset.h"
#include "support/gl_context.h"
#include "support/jni_names.h"
#include "support/jvm.h"

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 160;
constexpr int kDetails = 16;  // a square mesh: its index list joins grid neighbours

// A flat water mesh over the whole surface in Java arrays, filled by
// initWaters; each frame clears the screen first, as the host does.
struct JavaMesh {
    jfloatArray positions;
    jshortArray indices;
    jfloatArray heights;
    jfloatArray matrix;
    int positionCount = 3 * kDetails * kDetails;
    int indexCount = 6 * (kDetails - 1) * (kDetails - 1);

    explicit JavaMesh(JNIEnv* env) {
        positions = newFloatArray(std::vector<float>(positionCount));
        indices = newShortArray(std::vector<short>(indexCount));
        heights = newFloatArray(std::vector<float>(positionCount));
        matrix = newFloatArray({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        JNI_initWaters(env, nullptr, positions, indices, kDetails * kDetails, 2, 2, kDetails, kDetails);
    }

    void drawFrame(JNIEnv* env) const {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        JNI_onDrawFrame(env, nullptr, positions, heights, indices, positionCount, positionCount,
                        indexCount, matrix, 2, 2, kDetails, kDetails, 1.33f, 1.0f, 0.5f, 0.5f, 0.1f, 0.4f,
                        0.8f, 0.6f, 0.8f, 20.0f, JNI_FALSE);
    }
};

// The three bitmap slots, in the current context.
void loadPictures() {
    std::vector<uint8_t> rgba(32 * 32 * 4);
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 7 + i / 128);
    for (int slot = 0; slot < 3; ++slot) uploadTexture(gEffect, slot, rgba.data(), 32, 32, 32 * 4);
}

// Every GL name the state holds is a live object of the current context.
void expectNamesLive(const EffectState& s) {
    for (GLuint program : {s.waterProgram, s.advectProgram, s.addInkProgram})
        EXPECT_TRUE(glIsProgram(program)) << program;
    for (GLuint buffer : {s.positionBuffer, s.heightBuffer, s.indexBuffer, s.quadBuffer})
        EXPECT_TRUE(glIsBuffer(buffer)) << buffer;
    for (const RenderTarget& t : {s.velocityTarget, s.inkTarget, s.inkScratchTarget}) {
        EXPECT_TRUE(glIsFramebuffer(t.framebuffer)) << t.framebuffer;
        EXPECT_TRUE(glIsTexture(t.texture)) << t.texture;
    }
    for (GLuint texture : s.textures) EXPECT_TRUE(glIsTexture(texture)) << texture;
}

class ContextLoss : public ::testing::Test {
protected:
    void SetUp() override {
        resetEffect();
        ASSERT_TRUE(gl.create(kWidth, kHeight));
        JNI_onInitSetting(env, nullptr, kWidth, kHeight, JNI_TRUE);
        initContext();
    }
    void TearDown() override { resetEffect(); }

    void initContext() {
        JNI_onInitUVHBuffer(env, nullptr);
        JNI_onInitGPU(env, nullptr);
        loadPictures();
    }

    JNIEnv* env = jvmEnv();
    LocalFrame frame;
    GlContext gl;
};

TEST_F(ContextLoss, NewContextMidDragDrawsAsBefore) {
    JavaMesh mesh(env);
    mesh.drawFrame(env);
    const std::vector<uint8_t> calm = readPixels(0, 0, kWidth, kHeight);

    // A drag across the middle; the context goes away under it while a
    // solver step is still running.
    int x = 30;
    const int y = 80;
    JNI_onTouch(env, nullptr, x, y, 0, 1.0f);
    for (int i = 0; i < 8; ++i) {
        JNI_onTouch(env, nullptr, x += 4, y, 2, 1.0f);
        mesh.drawFrame(env);
    }
    gl.destroy();
    GlContext fresh;
    ASSERT_TRUE(fresh.create(kWidth, kHeight));
    initContext();

    // The drag goes on in the new context and drops ink there.
    for (int i = 0; i < 8; ++i) {
        JNI_onTouch(env, nullptr, x += 3, y, 2, 1.0f);
        mesh.drawFrame(env);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectNamesLive(gEffect);
    const std::vector<uint8_t> inked = readPixels(0, 0, kWidth, kHeight);
    const size_t under = (size_t(kHeight - 1 - y) * kWidth + x) * 4;  // window rows count from the bottom
    EXPECT_LT(inked[under] + inked[under + 1] + inked[under + 2], calm[under] + calm[under + 1] + calm[under + 2])
        << "no ink under the finger in the new context";
    joinSolverStep(gEffect);
    const VectorGrid v = gEffect.velocityGrid;
    bool moving = false;
    for (int i = 0; i < v.width * v.height * 2; ++i) {
        ASSERT_TRUE(std::isfinite(v.data[i]));
        moving = moving || v.data[i] != 0.0f;
    }
    EXPECT_TRUE(moving) << "the solver does not run on the new grids";

    // With the ink hidden the new context draws the first context's picture.
    JNI_clearInkValue(env, nullptr);
    mesh.drawFrame(env);
    EXPECT_EQ(readPixels(0, 0, kWidth, kHeight), calm);
}

// A hundred cycles of cycle(k) in one context, each followed by a touch and
// two frames, leave the GL object counts as they were after the first frames
// and, where LeakSanitizer runs, no heap block lost. The heap's total is no
// measure here, as the GL driver keeps and frees memory of deleted objects at
// its own pace.
template <typename Cycle>
void expectHundredCyclesLeaveNothing(JNIEnv* env, Cycle cycle) {
    JavaMesh mesh(env);
    JNI_onTouch(env, nullptr, 40, 60, 0, 0.8f);
    for (int i = 0; i < 3; ++i) mesh.drawFrame(env);
    joinSolverStep(gEffect);
    const GlObjectCounts objects = countGlObjects();

    for (int k = 0; k < 100; ++k) {
        cycle(k);
        JNI_onTouch(env, nullptr, 40 + k % 7, 60, k % 3 == 0 ? 0 : 2, 0.8f);
        mesh.drawFrame(env);
        mesh.drawFrame(env);
    }
    joinSolverStep(gEffect);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_TRUE(countGlObjects() == objects);
    expectNamesLive(gEffect);
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "a cycle lost a heap block";
#endif
}

// Rebuilds (onInitSetting and onInitGPU): a heap block lost by one (a grid,
// the velocity bytes, a program name) is what LeakSanitizer reports.
TEST_F(ContextLoss, HundredRebuildsInOneContextLeakNothing) {
    expectHundredCyclesLeaveNothing(env, [&](int k) {
        // Every other rebuild turns the surface, which swaps the ink size and
        // changes the grid size; the last one returns to the first size.
        const bool turned = k % 2 == 0;
        JNI_onInitSetting(env, nullptr, turned ? kHeight : kWidth, turned ? kWidth : kHeight, JNI_TRUE);
        JNI_onInitGPU(env, nullptr);
        loadPictures();
    });
}

// A host that sets up again in the same context (onInitUVHBuffer, onInitGPU
// and the bitmaps), for instance on every surface change: each set-up deletes
// what the one before made, so nothing is orphaned.
TEST_F(ContextLoss, HundredSetUpsInOneContextLeaveTheObjectCountsFlat) {
    expectHundredCyclesLeaveNothing(env, [&](int) { initContext(); });
}

// The same in the order of a host that sets up twice before building:
// onInitUVHBuffer and the bitmaps, again, then onInitGPU. Before the first
// build there are no programs to tell the context by, and the mesh buffers
// and textures of the first set-up must not be orphaned either.
TEST_F(ContextLoss, HundredSetUpsTwiceBeforeTheBuildLeaveTheObjectCountsFlat) {
    expectHundredCyclesLeaveNothing(env, [&](int) {
        JNI_onInitUVHBuffer(env, nullptr);
        loadPictures();
        JNI_onInitUVHBuffer(env, nullptr);
        loadPictures();
        JNI_onInitGPU(env, nullptr);
    });
}

// A new context under the old identity before any build: the host's objects
// there (buffers among them) are not the library's set-up and stay.
TEST_F(ContextLoss, ANewContextUnderTheOldIdentityBeforeABuildKeepsTheHostsObjects) {
    JNI_onInitUVHBuffer(env, nullptr);
    loadPictures();
    gl.destroy();
    GlContext fresh;
    ASSERT_TRUE(fresh.create(kWidth, kHeight));
    for (int k = 0; k < 8; ++k) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    const GlObjectCounts hosts = countGlObjects();
    gEffect.context = currentGlContextIdentity();  // as if the address came back

    JNI_onInitUVHBuffer(env, nullptr);
    EXPECT_TRUE(countGlObjects() == hosts);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A new context may come back under the identity of the destroyed one (an
// address reused). The names the library kept then belong to the host's
// objects of the new context: the set-up must not delete any of them.
TEST_F(ContextLoss, ANewContextUnderTheOldIdentityKeepsTheHostsObjects) {
    JavaMesh mesh(env);
    mesh.drawFrame(env);
    joinSolverStep(gEffect);
    gl.destroy();
    GlContext fresh;
    ASSERT_TRUE(fresh.create(kWidth, kHeight));
    // The host fills the new context's first names with objects of its own,
    // made in the library's order (so its programs have the names of the
    // library's, with shaders of the same names attached): programs with
    // their shaders, buffers, textures, framebuffers.
    for (int k = 0; k < 24; ++k) {
        const GLuint vertex = compileShader(GL_VERTEX_SHADER, "attribute vec4 vertex;\n"
                                                              "void main() { gl_Position = vertex; }\n");
        const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, "precision mediump float;\n"
                                                                  "void main() { gl_FragColor = vec4(1.0); }\n");
        ASSERT_NE(linkProgram(vertex, fragment), 0u);
        GLuint name = 0;
        glGenBuffers(1, &name);
        glBindBuffer(GL_ARRAY_BUFFER, name);
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glGenFramebuffers(1, &name);
        glBindFramebuffer(GL_FRAMEBUFFER, name);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GlObjectCounts hosts = countGlObjects();
    gEffect.context = currentGlContextIdentity();  // as if the address came back

    initContext();
    GlObjectCounts expected = hosts;
    expected.textures += 6;  // the build's three targets and the three slots
    expected.buffers += 1;   // the quad (the mesh buffers are names until a frame)
    expected.programs += 3;
    expected.shaders += 6;
    expected.framebuffers += 3;
    EXPECT_TRUE(countGlObjects() == expected);
    mesh.drawFrame(env);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    expectNamesLive(gEffect);
}

}  // namespace
