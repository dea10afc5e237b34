// The GPU build behind onInitGPU: which GL objects and heap buffers exist
// after it, in one context and across a new one, what a failing source
// leaves, and the state of what it made.
#include <android/log_capture.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "effect/gpu_build.h"
#include "gl/gl_objects.h"
#include "gl/shaders.h"
#include "gpu_fixture.h"
#include "support/heap_usage.h"
#include "support/jni_names.h"

namespace {

class GpuBuild : public GpuTest {};
class HostBindings : public GpuBuild, public ::testing::WithParamInterface<bool> {};

std::string shaderText(GLuint shader) {
    char text[4096] = {};
    glGetShaderSource(shader, sizeof text, nullptr, text);
    return text;
}

GlObjectCounts counts(int textures, int buffers, int programs, int shaders, int framebuffers) {
    GlObjectCounts c;
    c.textures = textures;
    c.buffers = buffers;
    c.programs = programs;
    c.shaders = shaders;
    c.framebuffers = framebuffers;
    return c;
}

TEST_F(GpuBuild, EverySourceIsOneNulTerminatedStringOfWholeLines) {
    for (const char* source : shaderSources) {
        const size_t length = std::strlen(source);
        ASSERT_GT(length, 0u);
        EXPECT_EQ(source[length - 1], '\n');
        EXPECT_EQ(std::strstr(source, "\r"), nullptr);
    }
    const char* names[] = {WaterVertexShader, WaterFragmentShader, InkWaterFragmentShader,
                           QuadVertexShader,  AdvectFragmentShader, AddInkFragmentShader};
    for (int k = 0; k < shaderSourceCount; ++k) EXPECT_EQ(shaderSources[k], names[k]);
}

TEST_F(GpuBuild, InkOffMakesTheWaterProgramAndNothingElse) {
    initEffect(false);
    EXPECT_EQ(countGlObjects(), counts(0, 0, 1, 2, 0));
    EXPECT_NE(gEffect.waterProgram, 0u);
    EXPECT_NE(gEffect.waterVertexShader, 0u);
    EXPECT_NE(gEffect.waterFragmentShader, 0u);
    EXPECT_EQ(gEffect.advectProgram | gEffect.addInkProgram | gEffect.quadBuffer, 0u);
    EXPECT_EQ(gEffect.velocityTarget.framebuffer | gEffect.inkTarget.framebuffer |
                  gEffect.inkScratchTarget.framebuffer,
              0u);
    EXPECT_EQ(gEffect.velocityGrid.data, nullptr);
    EXPECT_EQ(gEffect.velocityBytes, nullptr);
    EXPECT_EQ(gEffect.fluid.jacobi.name, nullptr);
    EXPECT_EQ(shaderText(gEffect.waterFragmentShader), WaterFragmentShader);

    JNI_onInitGPU(env, nullptr);
    EXPECT_EQ(countGlObjects(), counts(0, 0, 1, 2, 0));
}

TEST_F(GpuBuild, InkOnTwiceInOneContextLeavesOneSetOfEverything) {
    initEffect(true);
    const GlObjectCounts once = countGlObjects();
    // Three programs with two shaders each, three targets with a texture each,
    // the quad buffer (the mesh buffers are names only until the first frame).
    EXPECT_EQ(once, counts(3, 1, 3, 6, 3));
    EXPECT_EQ(shaderText(gEffect.waterVertexShader), WaterVertexShader);
    EXPECT_EQ(shaderText(gEffect.waterFragmentShader), InkWaterFragmentShader);
    EXPECT_EQ(shaderText(gEffect.advectFragmentShader), AdvectFragmentShader);
    EXPECT_EQ(shaderText(gEffect.addInkFragmentShader), AddInkFragmentShader);
    EXPECT_EQ(shaderText(gEffect.addInkVertexShader), QuadVertexShader);

    // A frame between the builds: its program in use and its targets bound
    // do not keep the old objects alive. The frame made the three mesh buffers.
    TestMesh mesh;
    drawFrame(mesh, Shading{});
    JNI_onInitGPU(env, nullptr);
    GlObjectCounts expected = once;
    expected.buffers += 3;
    EXPECT_EQ(countGlObjects(), expected);
    const uint32_t names[] = {gEffect.waterProgram, gEffect.advectProgram, gEffect.addInkProgram};
    for (uint32_t program : names) {
        EXPECT_TRUE(glIsProgram(program));
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
    }
    EXPECT_GE(glGetUniformLocation(gEffect.waterProgram, "Density"), 0);
    EXPECT_TRUE(glIsBuffer(gEffect.quadBuffer));
    // One set of solver buffers: the earlier ones were freed (LeakSanitizer
    // holds the build to that) and the new ones have the state's sizes.
    EXPECT_EQ(gEffect.velocityGrid.width, gEffect.gridWidth);
    EXPECT_EQ(gEffect.densityGrid.width, gEffect.inkWidth);
    EXPECT_STREQ(gEffect.fluid.advectVelocity.name, "AdvectVelocity");
    EXPECT_STREQ(gEffect.fluid.addVelocity.name, "AddVelocity");
}

TEST_F(GpuBuild, QuadProgramsBindVertexAndTexCoordToZeroAndOne) {
    initEffect(true);
    for (uint32_t program : {gEffect.advectProgram, gEffect.addInkProgram}) {
        EXPECT_EQ(glGetAttribLocation(program, "vertex"), 0);
        EXPECT_EQ(glGetAttribLocation(program, "texCoord"), 1);
    }
    GLint attached = 0;
    glGetProgramiv(gEffect.advectProgram, GL_ATTACHED_SHADERS, &attached);
    EXPECT_EQ(attached, 2);
    EXPECT_NE(gEffect.advectVertexShader, gEffect.addInkVertexShader);  // compiled twice
}

TEST_F(GpuBuild, SurfaceSizesGiveTargetSizes) {
    gl.destroy();
    ASSERT_TRUE(gl.create(16, 16));
    JNI_onInitSetting(env, nullptr, 1080, 1920, JNI_TRUE);
    JNI_onInitUVHBuffer(env, nullptr);
    JNI_onInitGPU(env, nullptr);
    EXPECT_EQ(gEffect.velocityTarget.width, 90);
    EXPECT_EQ(gEffect.velocityTarget.height, 160);
    for (const RenderTarget* t : {&gEffect.inkTarget, &gEffect.inkScratchTarget}) {
        EXPECT_EQ(t->width, 256);
        EXPECT_EQ(t->height, 512);
    }
}

// At the end of a build with ink on every target is transparent black, the
// velocity and density grids are zero, the packed velocity is zero velocity
// (127, 0 per axis), framebuffer 0 is bound and blending is off.
TEST_F(GpuBuild, InkBuildEndsWithClearedTargetsAndZeroFlow) {
    initEffect(true);
    for (const RenderTarget* t : {&gEffect.velocityTarget, &gEffect.inkTarget, &gEffect.inkScratchTarget}) {
        glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        const std::vector<uint8_t> pixels = readPixels(0, 0, t->width, t->height);
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), std::ptrdiff_t(pixels.size()));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    JNI_onInitGPU(env, nullptr);
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    EXPECT_EQ(framebuffer, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint blend[2] = {};
    glGetIntegerv(GL_BLEND_SRC_RGB, &blend[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &blend[1]);
    EXPECT_EQ(blend[0], GL_SRC_ALPHA);
    EXPECT_EQ(blend[1], GL_ONE_MINUS_SRC_ALPHA);

    const int cells = gEffect.gridWidth * gEffect.gridHeight;
    ASSERT_GT(cells, 0);
    for (int c = 0; c < cells; ++c) {
        ASSERT_EQ(gEffect.velocityGrid.data[2 * c], 0.0f);
        ASSERT_EQ(gEffect.velocityGrid.data[2 * c + 1], 0.0f);
        const uint8_t* packed = gEffect.velocityBytes + 4 * c;
        ASSERT_EQ(packed[0], 127);
        ASSERT_EQ(packed[1], 0);
        ASSERT_EQ(packed[2], 127);
        ASSERT_EQ(packed[3], 0);
    }
    for (int c = 0; c < gEffect.inkWidth * gEffect.inkHeight; ++c) ASSERT_EQ(gEffect.densityGrid.data[c], 0.0f);
}

TEST_F(GpuBuild, InkOffAfterInkOnKeepsTheInkObjects) {
    initEffect(true);
    const GlObjectCounts withInk = countGlObjects();
    const uint32_t advect = gEffect.advectProgram;
    JNI_onInitSetting(env, nullptr, surfaceSize, surfaceSize, JNI_FALSE);
    JNI_onInitGPU(env, nullptr);
    EXPECT_EQ(countGlObjects(), withInk);
    EXPECT_EQ(gEffect.advectProgram, advect);
    EXPECT_EQ(shaderText(gEffect.waterFragmentShader), WaterFragmentShader);
}

// The host's current program and array-buffer binding are left as found,
// unless they are objects the build deletes; what the build sets (blend
// function, ink viewport, framebuffer 0) it still sets.
TEST_P(HostBindings, AreLeftAsFoundUnlessTheBuildDeletesThem) {
    const bool ink = GetParam();
    initEffect(ink);
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, QuadVertexShader);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER, AdvectFragmentShader);
    const GLuint hostProgram = linkProgram(vertex, fragment);
    ASSERT_NE(hostProgram, 0u);
    GLuint hostBuffer = 0;
    glGenBuffers(1, &hostBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, hostBuffer);
    glUseProgram(hostProgram);
    glBlendFunc(GL_ONE, GL_ZERO);
    glViewport(1, 2, 3, 4);

    JNI_onInitGPU(env, nullptr);
    GLint value = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(GLuint(value), hostProgram);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(GLuint(value), hostBuffer);
    if (ink) {
        GLint blend[2] = {};
        glGetIntegerv(GL_BLEND_SRC_RGB, &blend[0]);
        glGetIntegerv(GL_BLEND_DST_RGB, &blend[1]);
        EXPECT_EQ(blend[0], GL_SRC_ALPHA);
        EXPECT_EQ(blend[1], GL_ONE_MINUS_SRC_ALPHA);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], gEffect.inkWidth);
        EXPECT_EQ(viewport[3], gEffect.inkHeight);
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
        EXPECT_EQ(value, 0);
    }

    // The library's own program and quad buffer in use: they are deleted, so
    // none is left in use or bound (binding the old name would make a buffer).
    glUseProgram(gEffect.waterProgram);
    glBindBuffer(GL_ARRAY_BUFFER, ink ? gEffect.quadBuffer : hostBuffer);
    const GlObjectCounts before = countGlObjects();
    JNI_onInitGPU(env, nullptr);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &value);
    EXPECT_EQ(GLuint(value), ink ? 0u : hostBuffer);
    EXPECT_EQ(countGlObjects(), before);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(InkOffAndOn, HostBindings, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InkOn" : "InkOff"; });

// onInitUVHBuffer in a new context forgets the names (they belong to the old
// context and share nothing with the new one): the build that follows
// creates without deleting, and the old context's objects are untouched.
TEST_F(GpuBuild, AfterANewContextTheBuildOnlyCreates) {
    initEffect(true);
    const GlObjectCounts once = countGlObjects();
    const uint32_t oldWater = gEffect.waterProgram;
    const uint32_t oldInkTexture = gEffect.inkTarget.texture;
    GlContext other;
    ASSERT_TRUE(other.create(surfaceSize, surfaceSize));
    JNI_onInitUVHBuffer(env, nullptr);
    JNI_onInitGPU(env, nullptr);
    EXPECT_EQ(countGlObjects(), once);
    other.destroy();
    gl.makeCurrent();
    EXPECT_EQ(countGlObjects(), once);
    EXPECT_TRUE(glIsProgram(oldWater));
    EXPECT_TRUE(glIsTexture(oldInkTexture));
}

// onInitUVHBuffer again in the context the library built in deletes what it
// made there before making the new mesh buffers: nothing is orphaned.
TEST_F(GpuBuild, ASecondSetUpInTheSameContextDeletesTheFirstOnesObjects) {
    initEffect(true);
    TestMesh mesh;
    drawFrame(mesh, Shading{});  // the program in use, the mesh buffers made
    const GlObjectCounts once = countGlObjects();
    const uint32_t oldWater = gEffect.waterProgram;
    JNI_onInitUVHBuffer(env, nullptr);
    EXPECT_EQ(countGlObjects(), counts(0, 0, 0, 0, 0));
    EXPECT_FALSE(glIsProgram(oldWater));
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    JNI_onInitGPU(env, nullptr);
    drawFrame(mesh, Shading{});
    EXPECT_EQ(countGlObjects(), once);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

struct FailingSource {
    ShaderSourceId source;
    bool water, advect, addInk;  // which programs still build
};

class FailingSources : public GpuBuild, public ::testing::WithParamInterface<FailingSource> {
protected:
    void TearDown() override {
        shaderSources[GetParam().source] = saved;
        GpuBuild::TearDown();
    }
    const char* saved = shaderSources[GetParam().source];
};

// A source that does not compile leaves its program 0 (and the shader that did
// compile in its field); the other programs are intact. A rebuild with the
// good source replaces everything, leaking no shader of the failed build.
TEST_P(FailingSources, LeaveTheirProgramZeroAndTheOthersIntact) {
    const FailingSource c = GetParam();
    shaderSources[c.source] = "void main() { this is not GLSL }\n";
    initEffect(true);
    EXPECT_EQ(gEffect.waterProgram != 0, c.water);
    EXPECT_EQ(gEffect.advectProgram != 0, c.advect);
    EXPECT_EQ(gEffect.addInkProgram != 0, c.addInk);
    for (uint32_t program : {gEffect.waterProgram, gEffect.advectProgram, gEffect.addInkProgram})
        if (program != 0) {
            EXPECT_TRUE(glIsProgram(program));
        }
    const bool waterVertexFails = c.source == waterVertexSource;
    EXPECT_EQ(gEffect.waterVertexShader == 0, waterVertexFails);
    EXPECT_EQ(gEffect.waterFragmentShader == 0, c.source == inkWaterFragmentSource);
    EXPECT_EQ(gEffect.advectVertexShader == 0, c.source == quadVertexSource);
    EXPECT_EQ(gEffect.advectFragmentShader == 0, c.source == advectFragmentSource);
    // Everything else of the build is there.
    EXPECT_NE(gEffect.inkTarget.framebuffer, 0u);
    EXPECT_NE(gEffect.quadBuffer, 0u);

    // A frame with a program of 0 does not crash.
    TestMesh mesh;
    drawFrame(mesh, Shading{});

    shaderSources[c.source] = saved;
    JNI_onInitGPU(env, nullptr);
    GlObjectCounts expected = counts(3, 4, 3, 6, 3);  // the frame made the three mesh buffers
    EXPECT_EQ(countGlObjects(), expected);
}

// What the library logs while a test runs.
std::vector<std::string> gLogLines;
void recordLog(int, const char* tag, const char* message) {
    gLogLines.push_back(std::string(tag) + ": " + message);
}

// A surface whose velocity target (one texel per 12 x 12 pixels) is beyond
// the texture limit, given that limit.
struct SurfaceBeyondLimit {
    const char* name;
    int (*width)(int limit);
    int (*height)(int limit);
};

class TargetsBeyondTheLimit : public GpuBuild, public ::testing::WithParamInterface<SurfaceBeyondLimit> {
protected:
    void SetUp() override {
        GpuBuild::SetUp();
        gLogLines.clear();
        tidegleamSetLogHook(recordLog);
    }
    void TearDown() override {
        tidegleamSetLogHook(nullptr);
        GpuBuild::TearDown();
    }
};

// Ink on with targets the GL cannot hold: the build makes the water-only
// program and nothing else (no targets, no solver grids), says why once, and
// frames draw what ink off draws for the same surface, without the solver.
TEST_P(TargetsBeyondTheLimit, BuildWaterOnlyAndSayWhyOnce) {
    const int limit = maxTextureSize();
    const int width = GetParam().width(limit), height = GetParam().height(limit);
    const size_t heapBefore = heapBytesInUse();
    JNI_onInitSetting(env, nullptr, width, height, JNI_TRUE);
    JNI_onInitUVHBuffer(env, nullptr);
    JNI_onInitGPU(env, nullptr);
    JNI_onInitGPU(env, nullptr);
    EXPECT_EQ(countGlObjects(), counts(0, 0, 1, 2, 0));
    EXPECT_EQ(shaderText(gEffect.waterFragmentShader), WaterFragmentShader);
    EXPECT_EQ(gEffect.advectProgram | gEffect.addInkProgram | gEffect.quadBuffer | gEffect.inkTarget.framebuffer |
                  gEffect.velocityTarget.framebuffer,
              0u);
    EXPECT_EQ(gEffect.velocityGrid.data, nullptr);
    EXPECT_EQ(gEffect.pressureGrid.data, nullptr);
    EXPECT_EQ(gEffect.velocityBytes, nullptr);
    EXPECT_LT(heapBytesInUse(), heapBefore + (size_t(64) << 20));
    ASSERT_EQ(gLogLines.size(), 1u);
    EXPECT_NE(gLogLines[0].find("drawing water only"), std::string::npos) << gLogLines[0];
    EXPECT_NE(gLogLines[0].find(std::to_string(limit)), std::string::npos) << gLogLines[0];

    TestMesh mesh;
    JNI_onTouch(env, nullptr, 20, 20, 0, 1.0f);
    for (int f = 0; f < 3; ++f) drawFrame(mesh, Shading{});
    EXPECT_FALSE(solverStepOutstanding(gEffect));
    EXPECT_EQ(gTouch.pressFrames, 0);  // no ink schedule ran
    const std::vector<uint8_t> waterOnly = readPixels(0, 0, surfaceSize, surfaceSize);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    JNI_onInitSetting(env, nullptr, width, height, JNI_FALSE);
    JNI_onInitGPU(env, nullptr);
    drawFrame(mesh, Shading{});
    EXPECT_EQ(readPixels(0, 0, surfaceSize, surfaceSize), waterOnly);
    EXPECT_EQ(gLogLines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, TargetsBeyondTheLimit,
    ::testing::Values(SurfaceBeyondLimit{"IntMax", [](int) { return INT_MAX; }, [](int) { return INT_MAX; }},
                      SurfaceBeyondLimit{"OneCellTooWide", [](int limit) { return 12 * (limit + 1); },
                                         [](int) { return 64; }},
                      SurfaceBeyondLimit{"OneCellTooHigh", [](int) { return 64; },
                                         [](int limit) { return 12 * (limit + 1); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A surface wider and higher than the GL can show, whose velocity target
// would still fit: the solver grid is that of the largest surface a texture of
// the limit covers, so its memory is bounded (100,000 x 100,000 pixels would
// otherwise take 2.2 GB of grids), and the ink still runs on it.
TEST_F(GpuBuild, AHugeSurfaceBoundsTheSolverGridsByTheTextureLimit) {
    const int limit = maxTextureSize();
    const int cells = limit / 12;
    const size_t heapBefore = heapBytesInUse();
    JNI_onInitSetting(env, nullptr, 100000, 100000, JNI_TRUE);
    ASSERT_GT(gEffect.gridWidth, cells);  // the settings stay GL-free
    JNI_onInitUVHBuffer(env, nullptr);
    JNI_onInitGPU(env, nullptr);
    EXPECT_EQ(gEffect.gridWidth, cells);
    EXPECT_EQ(gEffect.gridHeight, cells);
    EXPECT_EQ(gEffect.velocityGrid.width, cells);
    EXPECT_EQ(gEffect.velocityGrid.height, cells);
    EXPECT_EQ(gEffect.velocityTarget.width, cells);
    EXPECT_EQ(gEffect.velocityTarget.height, cells);
    EXPECT_NE(gEffect.inkTarget.framebuffer, 0u);
    // Seven grids of one or two floats a cell and the packed bytes: 32 bytes
    // a cell, with the driver's copy of the velocity texture and slack.
    const size_t bound = size_t(cells) * cells * (32 + 4) + (size_t(16) << 20);
    EXPECT_LT(heapBytesInUse(), heapBefore + bound);

    TestMesh mesh;
    JNI_onTouch(env, nullptr, 50000, 50000, 0, 1.0f);
    for (int f = 0; f < 2; ++f) drawFrame(mesh, Shading{});
    joinSolverStep(gEffect);
    EXPECT_EQ(gTouch.pressFrames, 2);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(
    EachSource, FailingSources,
    ::testing::Values(FailingSource{waterVertexSource, false, true, true},
                      FailingSource{inkWaterFragmentSource, false, true, true},
                      FailingSource{quadVertexSource, true, false, false},
                      FailingSource{advectFragmentSource, true, false, true},
                      FailingSource{addInkFragmentSource, true, true, false}));

TEST_F(GpuBuild, CompileAndLinkLeaveNothingBehindOnFailure) {
    EXPECT_EQ(compileShader(GL_FRAGMENT_SHADER, "not a shader\n"), 0u);
    EXPECT_EQ(countGlObjects().shaders, 0);
    // The quad vertex shader writes v_texCoord; a fragment shader that reads
    // a varying nobody writes does not link.
    const GLuint vertex = compileShader(GL_VERTEX_SHADER, QuadVertexShader);
    const GLuint fragment = compileShader(GL_FRAGMENT_SHADER,
                                          "precision mediump float;\nvarying vec3 vMissing;\n"
                                          "void main() { gl_FragColor = vec4(vMissing, 1.0); }\n");
    ASSERT_NE(vertex, 0u);
    ASSERT_NE(fragment, 0u);
    EXPECT_EQ(linkProgram(vertex, fragment), 0u);
    EXPECT_EQ(countGlObjects().programs, 0);
    EXPECT_EQ(countGlObjects().shaders, 2);  // the shaders belong to the caller
}

TEST_F(GpuBuild, RenderTargetIsAClearedLinearClampedColourAttachment) {
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const RenderTarget t = createRenderTarget(7, 5);
    EXPECT_EQ(t.width, 7);
    EXPECT_EQ(t.height, 5);
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(readPixel(3, 3).g, 102);  // the default framebuffer was not cleared

    glBindTexture(GL_TEXTURE_2D, t.texture);
    GLint value = 0;
    for (GLenum wrap : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
        glGetTexParameteriv(GL_TEXTURE_2D, wrap, &value);
        EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
    }
    for (GLenum filter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER}) {
        glGetTexParameteriv(GL_TEXTURE_2D, filter, &value);
        EXPECT_EQ(value, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    GLint attached = 0;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(GLuint(attached), t.texture);
    const std::vector<uint8_t> pixels = readPixels(0, 0, 7, 5);
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 7 * 5 * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace
