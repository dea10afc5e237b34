// The argument checks of effect/effect_api.h, for a C++ host as the JNI tests
// hold them for the Java host: arrays too short for their counts, missing
// arrays, sizes that overflow, a short matrix, bitmaps of another format or
// with short rows, texture slots that do not exist. Bad input changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "effect/effect_api.h"
#include "effect/effect_state.h"
#include "support/effect_reset.h"
#include "support/gl_context.h"
#include "support/water_scene.h"

namespace {

// Calls the effect's entry points with arguments that do not fit together, then compares arrays,
// texture slots or pixels with what they held before the call. The mesh, move and ripple tests
// need only plain memory: each case builds fresh arrays with a known fill, so a single stray write
// shows. The fixture tests need a GL context and a built water scene, and judge a skipped draw by
// the clear colour left on the screen. Case tables break one thing at a time where they can, so a
// failure names the check that let it through.
constexpr int32_t int32Max = std::numeric_limits<int32_t>::max();

// A host array of a length, or none (length -1).
template <typename T>
struct HostArray {
    std::vector<T> values;
    bool present;
    // A length of -1 leaves the vector empty and present false, which data() turns into a null
    // pointer and length() into 0. Length 0 differs: it stands for an array that exists but holds
    // nothing.
    HostArray(int64_t length, T fill) : values(length < 0 ? 0 : size_t(length), fill), present(length >= 0) {}
    T* data() { return present ? values.data() : nullptr; }
    int64_t length() const { return present ? int64_t(values.size()) : 0; }
};

// A 2 x 2 grid has 4 vertices of 3 floats, so 12 positions, and one cell of 6 indices; the short
// cases are one element below that. The two sizes of -3 multiply to a positive 9, so the product
// alone does not show the sign. In the huge grid, 6 indices for each of about 4.6e18 cells pass
// even a signed 64-bit count.
TEST(ApiChecks, BadMeshInputWritesNothing) {
    const struct {
        const char* what;
        int64_t positions, indices;
        int32_t vertexCount, width, height;
    } cases[] = {
        {"width 1", 12, 6, 4, 1, 2},
        {"height 0", 12, 6, 4, 2, 0},
        {"negative counts", 12, 6, 4, -3, -3},
        {"positions short", 11, 6, 4, 2, 2},
        {"indices short", 12, 5, 4, 2, 2},
        {"no positions", -1, 6, 4, 2, 2},
        {"no indices", 12, -1, 4, 2, 2},
        {"huge vertexCount", 12, 6, int32Max, 2, 2},
        {"huge grid", 12, 6, 4, int32Max, int32Max},
    };
    for (const auto& c : cases) {
        HostArray<float> positions(c.positions, 9.0f);
        HostArray<uint16_t> indices(c.indices, 9);
        tidegleam::initWaters(positions.data(), positions.length(), indices.data(), indices.length(),
                              c.vertexCount, 4, 2, c.width, c.height);
        // The expected vector takes its size from the array itself, so a missing array compares
        // empty with empty: those cases show only that the call survives the null pointer and
        // leaves the other array alone.
        EXPECT_EQ(positions.values, std::vector<float>(positions.values.size(), 9.0f)) << c.what;
        EXPECT_EQ(indices.values, std::vector<uint16_t>(indices.values.size(), 9)) << c.what;
    }
    // The same arrays with counts that fit are filled.
    HostArray<float> positions(12, 9.0f);
    HostArray<uint16_t> indices(6, 9);
    // Without this call an initWaters that refused everything would pass the cases above.
    tidegleam::initWaters(positions.data(), 12, indices.data(), 6, 4, 4, 2, 2, 2);
    EXPECT_NE(positions.values, std::vector<float>(12, 9.0f));
}

// The cases vary a 5 x 5 grid whose block covers columns and rows 1 to 3: the end values are
// exclusive, so 4 is the border beside the block and 5 lies outside the grid. The cell below the
// block's last one has index 4 * 5 + 3 = 23, and the short arrays of 23 floats stop just before
// it.
TEST(ApiChecks, BadMoveInputWritesNothingAndAnswersOne) {
    const struct {
        const char* what;
        int64_t velocities, heights;
        int32_t firstColumn, firstRow, endColumn, endRow, rowStride;
    } cases[] = {
        {"left border outside", 25, 25, 0, 1, 4, 4, 5},
        {"top border outside", 25, 25, 1, 0, 4, 4, 5},
        {"right border outside the row", 25, 25, 1, 1, 5, 4, 5},
        {"bottom border outside", 25, 25, 1, 1, 4, 5, 5},
        {"velocities short", 23, 25, 1, 1, 4, 4, 5},
        {"heights short", 25, 23, 1, 1, 4, 4, 5},
        {"zero stride", 25, 25, 1, 1, 4, 4, 0},
        {"overflowing rows", 25, 25, 1, 1, 4, int32Max, 5},
        {"overflowing columns", 25, 25, 1, 1, int32Max, 4, int32Max},
        {"no velocities", -1, 25, 1, 1, 4, 4, 5},
        {"no heights", 25, -1, 1, 1, 4, 4, 5},
        {"no arrays, empty block", -1, -1, 1, 1, 1, 1, 5},
    };
    for (const auto& c : cases) {
        HostArray<float> velocities(c.velocities, 0.5f);
        HostArray<float> heights(c.heights, 0.0f);
        // A bump in the middle, index 12 of 25, gives a step something to spread. The guard keeps
        // the missing array, whose vector is empty, from being indexed; the copy for the
        // comparison is taken after the bump.
        if (!heights.values.empty()) heights.values[heights.values.size() / 2] = 3.0f;
        const std::vector<float> heightsBefore = heights.values;
        // The answer has to be 1 even for the empty block without arrays, where no cell would be
        // touched: missing arrays are refused whatever the block.
        EXPECT_EQ(1, tidegleam::move(velocities.data(), velocities.length(), heights.data(), heights.length(),
                                     c.firstColumn, c.firstRow, c.endColumn, c.endRow, c.rowStride, true,
                                     0.94f, 0.5f))
            << c.what;
        EXPECT_EQ(velocities.values, std::vector<float>(velocities.values.size(), 0.5f)) << c.what;
        EXPECT_EQ(heights.values, heightsBefore) << c.what;
    }
}

// Some cases defeat a careless size check: -20 * -20 is 400, exactly the array's length, and 65536
// * 65536 is 2^32, which wraps to 0 in 32 bits. NaN makes every ordered comparison false, so a
// test for being outside the area does not catch it unless written with that in mind.
TEST(ApiChecks, BadRippleInputWritesNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* what;
        int64_t length;
        int32_t areaWidth, areaHeight, columns, rows;
        float x, y;
    } cases[] = {
        {"far outside", 400, 200, 200, 20, 20, 10000.0f, 0.0f},
        {"NaN x", 400, 200, 200, 20, 20, nan, 0.0f},
        {"zero area width", 400, 0, 200, 20, 20, 1.0f, 0.0f},
        {"grid larger than the array", 399, 200, 200, 20, 20, 0.0f, 0.0f},
        {"columns 0", 400, 200, 200, 0, 20, 0.0f, 0.0f},
        {"negative columns and rows", 400, 200, 200, -20, -20, 0.0f, 0.0f},
        {"product past 32 bits", 400, 200, 200, 65536, 65536, 0.0f, 0.0f},
        {"no grid", -1, 200, 200, 20, 20, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        HostArray<float> grid(c.length, 0.25f);
        tidegleam::ripple(grid.data(), grid.length(), c.areaWidth, c.areaHeight, c.columns, c.rows, c.x, c.y,
                          1.0f);
        EXPECT_EQ(grid.values, std::vector<float>(grid.values.size(), 0.25f)) << c.what;
    }
}

// Through the GL: bitmaps and the frame's arrays.
class ApiChecksGl : public ::testing::Test {
protected:
    // The context has to be current before the scene is built. If it cannot be created, the ASSERT
    // returns from SetUp at once and gtest skips the test body.
    void SetUp() override {
        resetEffect();
        ASSERT_TRUE(context.create(WaterScene::width, WaterScene::height));
        scene.build();
    }
    // Runs before the fixture's members are destroyed, so a step still running is waited for while
    // the scene and the context exist.
    void TearDown() override { tidegleam::waitForInkStep(); }

    // The mesh borrows the scene's arrays, so it is valid only while their vectors are not
    // resized. Lengths and counts agree here; the tests then spoil one or the other.
    tidegleam::FrameMesh wholeMesh() {
        return tidegleam::FrameMesh{scene.positions.data(),     int64_t(scene.positions.size()),
                                    scene.vertexHeights.data(), int64_t(scene.vertexHeights.size()),
                                    scene.indices.data(),       int64_t(scene.indices.size()),
                                    int32_t(scene.positions.size()), int32_t(scene.vertexHeights.size()),
                                    int32_t(scene.indices.size()), scene.mvp, 16,
                                    scene.surfaceWidth,         scene.surfaceHeight,
                                    WaterScene::details,        WaterScene::details};
    }
    std::vector<uint8_t> drawn(const tidegleam::FrameMesh& mesh) {
        // The clear goes to whichever framebuffer is bound, so the window's is bound first. A draw
        // that is skipped then leaves plain magenta.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        const WaterShading& s = scene.shading;
        tidegleam::onDrawFrame(mesh,
                               {s.refractiveIndex, s.blend, s.alphaRatio1Base, s.alphaRatio2Base,
                                s.fresnelRatio, s.specularRatio, s.exponent},
                               {1.0f, 1.0f, 1.0f}, false);
        return readPixels(0, 0, WaterScene::width, WaterScene::height);
    }

    // Declared before the scene, so it is destroyed after it.
    GlContext context;
    WaterScene scene;
};

TEST_F(ApiChecksGl, BadBitmapsAreABadParameterAndKeepTheSlot) {
    std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    const uint32_t limit = uint32_t(tidegleam::textureSizeLimit());
    // The buffer holds 4 * 4 * 4 = 64 bytes, and a good row needs 16, so a stride of 15 is one
    // short. A width of 0x40000000 needs 2^32 bytes a row, which wraps to 0 in 32 bits and would
    // then fit any stride. A stride of 0x80000000 is one past the largest int32.
    const struct {
        const char* what;
        tidegleam::BitmapView bitmap;
        int32_t index;
    } cases[] = {
        {"slot -1", {4, 4, 16, tidegleam::PixelFormat::rgba8888, pixels.data()}, -1},
        {"slot 3", {4, 4, 16, tidegleam::PixelFormat::rgba8888, pixels.data()}, 3},
        {"another format", {4, 4, 16, tidegleam::PixelFormat::other, pixels.data()}, 1},
        {"rows shorter than the width", {4, 4, 15, tidegleam::PixelFormat::rgba8888, pixels.data()}, 1},
        {"no pixels", {4, 4, 16, tidegleam::PixelFormat::rgba8888, nullptr}, 1},
        {"width past int32 bytes", {0x40000000u, 1, 0xffffffffu, tidegleam::PixelFormat::rgba8888, pixels.data()}, 1},
        {"stride past int32", {1, 1, 0x80000000u, tidegleam::PixelFormat::rgba8888, pixels.data()}, 1},
        {"beyond the texture limit", {limit + 1, 1, (limit + 1) * 4, tidegleam::PixelFormat::rgba8888, pixels.data()}, 1},
    };
    for (const auto& c : cases) {
        // Slot 1 is watched in every case, also when the index names a slot that does not exist.
        // An unchanged number is not enough, since the texture behind it could have been deleted,
        // hence glIsTexture.
        const GLuint before = gEffect.textures[1];
        EXPECT_EQ(tidegleam::LoadTextures(c.bitmap, c.index), tidegleam::TextureResult::badParameter) << c.what;
        EXPECT_EQ(gEffect.textures[1], before) << c.what;
        EXPECT_TRUE(glIsTexture(before)) << c.what;
    }
    const tidegleam::BitmapView good{4, 4, 16, tidegleam::PixelFormat::rgba8888, pixels.data()};
    EXPECT_EQ(tidegleam::LoadTextures(good, 1), tidegleam::TextureResult::loaded);
    // A GL error flag stays set until it is read, so this can also show one left by a refused
    // bitmap.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ApiChecksGl, MissingArraysOrAShortMatrixSkipTheDraw) {
    const std::vector<uint8_t> blank = drawn(wholeMesh());  // the cleared screen once drawn over
    using Change = void (*)(tidegleam::FrameMesh&);
    // Each change breaks one field and leaves the rest, so a null array still comes with its full
    // length and count: the pointer itself has to be checked. The matrix case is one float short
    // of 16.
    const Change cases[] = {
        [](tidegleam::FrameMesh& m) { m.positions = nullptr; },
        [](tidegleam::FrameMesh& m) { m.vertexHeights = nullptr; },
        [](tidegleam::FrameMesh& m) { m.indices = nullptr; },
        [](tidegleam::FrameMesh& m) { m.mvpMatrix = nullptr; },
        [](tidegleam::FrameMesh& m) { m.mvpMatrixLength = 15; },
        [](tidegleam::FrameMesh& m) { m.indexCount = -1; },
    };
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The colour must stay the same as in drawn(), as the skipped frames are compared with this
    // picture byte by byte.
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    const std::vector<uint8_t> cleared = readPixels(0, 0, WaterScene::width, WaterScene::height);
    // If the intact mesh drew nothing visible, every comparison below would hold without proving
    // anything.
    ASSERT_NE(blank, cleared);
    int index = 0;
    for (Change change : cases) {
        tidegleam::FrameMesh mesh = wholeMesh();
        change(mesh);
        EXPECT_EQ(drawn(mesh), cleared) << "case " << index++;
    }
}

// Counts past their arrays are clamped to them: the draw reads no further.
TEST_F(ApiChecksGl, CountsPastTheArraysDrawWhatTheArraysHold) {
    const std::vector<uint8_t> exact = drawn(wholeMesh());
    tidegleam::FrameMesh huge = wholeMesh();
    // Only the counts grow; the true lengths stay beside them as the bound to clamp to.
    huge.positionCount = huge.heightCount = huge.indexCount = int32Max;
    EXPECT_EQ(drawn(huge), exact);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
