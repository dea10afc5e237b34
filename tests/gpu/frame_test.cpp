// onDrawFrame as the host calls it: the GL state a frame leaves, what a frame
// creates, and bad input from the host (null arrays, a short matrix, counts
// that are negative or larger than their arrays).
#include "gpu_fixture.h"
#include "effect/bitmap_textures.h"
#include "support/gl_state.h"
#include "support/jni_names.h"

namespace {

class Frame : public GpuTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        initEffect(GetParam());
        const Picture water = solidPicture(4, 4, 40, 40, 40);
        const Picture background = randomPicture(16, 16, 3, 200);
        uploadTexture(gEffect, 0, water.rgba.data(), 4, 4, 16);
        uploadTexture(gEffect, 1, background.rgba.data(), 16, 16, 64);
        uploadTexture(gEffect, 2, water.rgba.data(), 4, 4, 16);
        mesh.setHeights([](int i, int j) { return (i + j) % 3 == 0 ? 0.5f : 0.0f; });
    }

    // The host's arrays for one call; each may be replaced by a test case.
    struct Call {
        jfloatArray positions, heights, matrix;
        jshortArray indices;
        jint positionCount, heightCount, indexCount;
    };
    Call wholeMesh() {
        return Call{newFloatArray(mesh.positions), newFloatArray(mesh.vertexHeights),
                    newFloatArray(std::vector<float>(mesh.mvp, mesh.mvp + 16)), newShortArray(mesh.indices),
                    jint(mesh.positions.size()), jint(mesh.vertexHeights.size()), jint(mesh.indices.size())};
    }
    void call(const Call& c) {
        const Shading s;
        JNI_onDrawFrame(env, nullptr, c.positions, c.heights, c.indices, c.positionCount, c.heightCount,
                        c.indexCount, c.matrix, mesh.meshSize, mesh.meshSize, mesh.size, mesh.size,
                        s.refractiveIndex, s.blend, s.alphaRatio1Base, 0.0f, 1.0f, 1.0f, 1.0f,
                        s.fresnelRatio, s.specularRatio, s.exponent, JNI_FALSE);
    }
    void clearScreen() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    std::vector<uint8_t> screen() { return readPixels(0, 0, surfaceSize, surfaceSize); }
    GLint bufferSize(GLenum target, GLuint buffer) {
        GLint size = -1;
        glBindBuffer(target, buffer);
        glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
        glBindBuffer(target, 0);
        return size;
    }

    LocalFrame frame{256};
    TestMesh mesh;
};

TEST_P(Frame, LeavesTheGlStateTidy) {
    // Dirty the state a frame must not depend on or leave behind.
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, gEffect.textures[0]);
    call(wholeMesh());

    expectTextureUnitsUnbound();
    GLint value = -1;
    GLint attributes = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attributes);
    for (int a = 0; a < attributes; ++a) {
        glGetVertexAttribiv(a, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &value);
        EXPECT_EQ(value, GL_FALSE) << "attribute " << a;
    }
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &value);
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], surfaceSize);
    EXPECT_EQ(viewport[3], surfaceSize);
    // The renderer leaves its program in use and the mesh buffers bound.
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(GLuint(value), gEffect.waterProgram);
}

TEST_P(Frame, CreatesNoGlObjectAfterTheFirst) {
    call(wholeMesh());  // the first binds of the mesh buffer names make the buffers
    const GlObjectCounts first = countGlObjects();
    for (int k = 0; k < 5; ++k) call(wholeMesh());
    EXPECT_EQ(countGlObjects(), first);
}

TEST_P(Frame, UploadsTheWholeMeshEveryFrame) {
    call(wholeMesh());
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gEffect.positionBuffer), GLint(mesh.positions.size() * 4));
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gEffect.heightBuffer), GLint(mesh.vertexHeights.size() * 4));
    EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER, gEffect.indexBuffer), GLint(mesh.indices.size() * 2));
}

// A null array or a matrix shorter than 16 floats: nothing is drawn, nothing
// is read past an array's end, the host's arrays are released.
TEST_P(Frame, MissingArraysOrAShortMatrixSkipTheDraw) {
    using Change = void (*)(Call&);
    const Change cases[] = {
        [](Call& c) { c.positions = nullptr; },
        [](Call& c) { c.heights = nullptr; },
        [](Call& c) { c.indices = nullptr; },
        [](Call& c) { c.matrix = nullptr; },
        [](Call& c) { c.matrix = newFloatArray(std::vector<float>(15, 1.0f)); },
        [](Call& c) { c.matrix = newFloatArray({}); },
    };
    int index = 0;
    for (Change change : cases) {
        clearScreen();
        const std::vector<uint8_t> before = screen();
        Call c = wholeMesh();
        change(c);
        call(c);
        EXPECT_EQ(screen(), before) << "case " << index;
        GLint active = -1;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(active, GL_TEXTURE0);
        ++index;
    }
    // A longer matrix is fine: its first 16 floats are the matrix.
    clearScreen();
    const std::vector<uint8_t> before = screen();
    Call longer = wholeMesh();
    std::vector<float> matrix(mesh.mvp, mesh.mvp + 16);
    matrix.push_back(99.0f);
    longer.matrix = newFloatArray(matrix);
    call(longer);
    EXPECT_NE(screen(), before);
}

// An index that names a vertex past what the position or the height count
// holds would have the GPU read past the uploaded buffers: nothing is drawn.
TEST_P(Frame, IndicesPastTheVerticesDrawNothing) {
    const int vertices = int(mesh.positions.size() / 3);
    using Change = void (*)(Call&, int vertices);
    const Change cases[] = {
        [](Call& c, int n) { c.indices = newShortArray({0, 1, short(n)}); c.indexCount = 3; },
        // Java's -1 is vertex 65535.
        [](Call& c, int) { c.indices = newShortArray({0, 1, -1}); c.indexCount = 3; },
        [](Call& c, int n) { c.positionCount = 3 * (n - 1); },
        [](Call& c, int n) { c.heightCount = 3 * (n - 1); },
        [](Call& c, int n) { c.heights = newFloatArray(std::vector<float>(3 * (n - 1))); },
    };
    int index = 0;
    for (Change change : cases) {
        clearScreen();
        const std::vector<uint8_t> before = screen();
        Call c = wholeMesh();
        change(c, vertices);
        call(c);
        EXPECT_EQ(screen(), before) << "case " << index;
        ++index;
    }
    // Counts that leave out vertices no index names still draw.
    clearScreen();
    const std::vector<uint8_t> before = screen();
    Call fewer = wholeMesh();
    fewer.indexCount = 6;  // the first square names vertices 0, 1, size and size + 1
    fewer.positionCount = fewer.heightCount = 3 * (mesh.size + 2);
    call(fewer);
    EXPECT_NE(screen(), before);
}

// Counts are clamped to [0, array length]: too large draws what the arrays
// hold; negative draws nothing.
TEST_P(Frame, CountsAreClampedToTheArrays) {
    clearScreen();
    call(wholeMesh());
    const std::vector<uint8_t> exact = screen();

    clearScreen();
    Call huge = wholeMesh();
    huge.positionCount = huge.heightCount = huge.indexCount = 0x7fffffff;
    call(huge);
    EXPECT_EQ(screen(), exact);
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gEffect.positionBuffer), GLint(mesh.positions.size() * 4));
    EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gEffect.heightBuffer), GLint(mesh.vertexHeights.size() * 4));
    EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER, gEffect.indexBuffer), GLint(mesh.indices.size() * 2));

    for (jint negative : {-1, -2147483647 - 1}) {
        clearScreen();
        const std::vector<uint8_t> before = screen();
        Call c = wholeMesh();
        c.indexCount = negative;
        call(c);
        EXPECT_EQ(screen(), before);
        EXPECT_EQ(bufferSize(GL_ELEMENT_ARRAY_BUFFER, gEffect.indexBuffer), 0);
        c = wholeMesh();
        c.positionCount = c.heightCount = negative;
        call(c);
        EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gEffect.positionBuffer), 0);
        EXPECT_EQ(bufferSize(GL_ARRAY_BUFFER, gEffect.heightBuffer), 0);
    }
}

// Before onInitUVHBuffer there are no mesh buffers: drawing would point the
// attributes at client address 0. The frame draws nothing.
TEST_P(Frame, WithoutMeshBuffersNothingIsDrawn) {
    gEffect.positionBuffer = gEffect.heightBuffer = gEffect.indexBuffer = 0;
    clearScreen();
    const std::vector<uint8_t> before = screen();
    call(wholeMesh());
    EXPECT_EQ(screen(), before);
}

// What the ink schedule reads and advances each frame.
struct InkSettings {
    TouchState touch;
    float sinkRadius, inkImpulseDensity, velocityDissipation, densityDissipation, sinkStrength, inkRadius,
        backwardStepSize, inkColorBias, inkIntensity, inkVisibility;
    int32_t dragMode, edgeMargin;

    static InkSettings of(const EffectState& e, const TouchState& t) {
        return InkSettings{t,
                           e.sinkRadius,
                           e.inkImpulseDensity,
                           e.velocityDissipation,
                           e.densityDissipation,
                           e.sinkStrength,
                           e.inkRadius,
                           e.backwardStepSize,
                           e.inkColorBias,
                           e.inkIntensity,
                           e.inkVisibility,
                           e.dragMode,
                           e.edgeMargin};
    }
    void restore(EffectState& e, TouchState& t) const {
        t = touch;
        e.sinkRadius = sinkRadius;
        e.inkImpulseDensity = inkImpulseDensity;
        e.velocityDissipation = velocityDissipation;
        e.densityDissipation = densityDissipation;
        e.sinkStrength = sinkStrength;
        e.inkRadius = inkRadius;
        e.backwardStepSize = backwardStepSize;
        e.inkColorBias = inkColorBias;
        e.inkIntensity = inkIntensity;
        e.inkVisibility = inkVisibility;
        e.dragMode = dragMode;
        e.edgeMargin = edgeMargin;
    }
    bool operator==(const InkSettings& o) const {
        const TouchState &a = touch, &b = o.touch;
        return a.inkEnabled == b.inkEnabled && a.touchX == b.touchX && a.touchY == b.touchY &&
               a.gestureState == b.gestureState && a.dragClass == b.dragClass &&
               a.pressFrames == b.pressFrames && a.dragFrames == b.dragFrames &&
               a.strokePrevious.x == b.strokePrevious.x && a.strokePrevious.y == b.strokePrevious.y &&
               sinkRadius == o.sinkRadius && inkImpulseDensity == o.inkImpulseDensity &&
               velocityDissipation == o.velocityDissipation && densityDissipation == o.densityDissipation &&
               sinkStrength == o.sinkStrength && inkRadius == o.inkRadius &&
               backwardStepSize == o.backwardStepSize && inkColorBias == o.inkColorBias &&
               inkIntensity == o.inkIntensity && inkVisibility == o.inkVisibility && dragMode == o.dragMode &&
               edgeMargin == o.edgeMargin;
    }
};

// A frame whose mesh cannot be drawn is still a frame of the host's clock:
// with ink on the ink schedule runs as in a drawn frame; with ink off nothing
// of the ink is read or written.
TEST_P(Frame, AnUndrawableFrameAdvancesTheInkLikeADrawnOne) {
    gTouch.touchX = gTouch.lastEvent.x = 30;
    gTouch.touchY = gTouch.lastEvent.y = 20;
    gTouch.gestureState = gesturePressing;
    gTouch.pressFrames = 2;
    gTouch.strokePrevious = Int2{30, 20};
    const InkSettings start = InkSettings::of(gEffect, gTouch);

    call(wholeMesh());
    joinSolverStep(gEffect);
    const InkSettings drawn = InkSettings::of(gEffect, gTouch);
    // Ink on: the press advanced by one frame; ink off: nothing moved.
    EXPECT_EQ(drawn == start, !GetParam());
    if (GetParam()) {
        EXPECT_EQ(drawn.touch.pressFrames, start.touch.pressFrames + 1);
    }

    start.restore(gEffect, gTouch);
    Call undrawable = wholeMesh();
    undrawable.positions = nullptr;
    call(undrawable);
    joinSolverStep(gEffect);
    EXPECT_TRUE(InkSettings::of(gEffect, gTouch) == drawn);
}

// A frame whose mesh cannot be drawn still ends as a drawn one does: the
// surface's viewport and the water program in use, not what the ink passes
// (a pressing touch: advection and add-ink) left behind.
TEST_P(Frame, AnUndrawableFrameLeavesTheViewportAndProgramOfADrawnOne) {
    JNI_onTouch(env, nullptr, 30, 20, 0, 1.0f);
    Call undrawable = wholeMesh();
    undrawable.positions = nullptr;
    for (GLuint hostProgram : {0u, gEffect.waterProgram}) {
        glUseProgram(hostProgram);
        glViewport(1, 2, 3, 4);
        call(undrawable);
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], surfaceSize);
        EXPECT_EQ(viewport[3], surfaceSize);
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(GLuint(program), gEffect.waterProgram);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(InkOffAndOn, Frame, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "InkOn" : "InkOff"; });

}  // namespace
