// The drawn water read back and compared, vertex by vertex, with a CPU model
// of the water shaders: flat water shows the background where the vertex
// shader maps each vertex, a ripple moves that mapping and adds the
// highlight, the background slot follows alternateBackground, and with ink on
// the ink density divides the colour by its tint.
#include <cmath>

#include "common/render_target.h"
#include "gpu_fixture.h"
#include "effect/bitmap_textures.h"
#include "support/jni_names.h"

namespace {

constexpr float tolerance = 3.0f;  // levels of 255: filtering and rounding

class WaterPicture : public GpuTest {
protected:
    void load(int slot, const Picture& p) {
        uploadTexture(gEffect, slot, p.rgba.data(), p.width, p.height, p.width * 4);
    }
    // Every interior vertex of the mesh (edge pixels may belong to no triangle).
    template <typename Check>
    void forInteriorVertices(const TestMesh& mesh, Check check) {
        for (int j = 1; j + 1 < mesh.size; ++j)
            for (int i = 1; i + 1 < mesh.size; ++i) check(i, j, readPixel(i * mesh.spacing, j * mesh.spacing));
    }
    void expectModel(const TestMesh& mesh, const Shading& shading, const Picture& background,
                     const Picture& water, const InkModel* ink = nullptr) {
        float worst = 0;
        forInteriorVertices(mesh, [&](int i, int j, Rgba pixel) {
            const float d = difference(pixel, shadeVertex(mesh, i, j, shading, background, water, ink));
            worst = std::max(worst, d);
            EXPECT_LE(d, tolerance) << "vertex " << i << ", " << j;
        });
        RecordProperty("worstDifference", std::to_string(worst));
    }

    Picture background = randomPicture(16, 16, 7, 160);
    Picture water = randomPicture(8, 8, 11, 200);
};

// Heights of a round bump in the middle of the mesh.
float bump(int i, int j) {
    const float di = i - 7.5f, dj = j - 7.5f;
    return 6.0f * std::exp(-(di * di + dj * dj) / 6.0f);
}

TEST_F(WaterPicture, FlatWaterShowsTheBackgroundWhereEachVertexMaps) {
    initEffect(false);
    load(0, water);
    load(1, background);
    TestMesh mesh;
    drawFrame(mesh, Shading{});
    // Flat water: no highlight, the background alone at the mapped coordinate.
    expectModel(mesh, Shading{}, background, water);
    // The mapping spreads the mesh over the whole background, centred.
    const TexCoord centre = backgroundCoord(mesh, 8, 8, 1.33f);
    // Vertex (8, 8) is at (0.5, 0.5): s = 0.5 + 2.03 x / 4 / (mesh width / 2).
    EXPECT_NEAR(centre.s, 0.5f + 0.5075f * 0.5f / 32.0f, 1e-5f);
    EXPECT_NEAR(centre.t, 0.5f - 0.5075f * 0.5f / 32.0f, 1e-5f);
}

TEST_F(WaterPicture, RippleMovesTheMappingNearItsCentreAndAddsTheHighlight) {
    initEffect(false);
    load(0, water);
    load(1, background);
    TestMesh mesh;
    mesh.setHeights(bump);

    // Without the highlight terms the picture is the refracted background alone.
    Shading noHighlight;
    noHighlight.alphaRatio1Base = 0.0f;
    noHighlight.fresnelRatio = 0.0f;
    drawFrame(mesh, noHighlight);
    expectModel(mesh, noHighlight, background, water);

    // The bump really moves the mapping near its centre (by more than a quarter
    // of a background texel), and not at the edges: the picture there is not the
    // flat one.
    TestMesh flat;
    const TexCoord movedNear = backgroundCoord(mesh, 6, 7, 1.33f);
    const TexCoord flatNear = backgroundCoord(flat, 6, 7, 1.33f);
    EXPECT_GT(std::hypot(movedNear.s - flatNear.s, movedNear.t - flatNear.t), 0.25f / 16);
    const TexCoord movedFar = backgroundCoord(mesh, 1, 1, 1.33f);
    const TexCoord flatFar = backgroundCoord(flat, 1, 1, 1.33f);
    EXPECT_LT(std::hypot(movedFar.s - flatFar.s, movedFar.t - flatFar.t), 0.01f / 16);
    float largestMove = 0;
    for (int j = 5; j <= 10; ++j)
        for (int i = 5; i <= 10; ++i) {
            const Rgba pixel = readPixel(i * mesh.spacing, j * mesh.spacing);
            largestMove = std::max(largestMove, difference(pixel, shadeVertex(flat, i, j, noHighlight,
                                                                              background, water)));
        }
    EXPECT_GT(largestMove, 20.0f);

    // With the highlight: brighter than the refracted background near the bump.
    const Rgba refracted = readPixel(7 * mesh.spacing, 7 * mesh.spacing);
    Shading shading;
    drawFrame(mesh, shading);
    expectModel(mesh, shading, background, water);
    const Rgba lit = readPixel(7 * mesh.spacing, 7 * mesh.spacing);
    EXPECT_GT(lit.r + lit.g + lit.b, refracted.r + refracted.g + refracted.b + 30);
}

TEST_F(WaterPicture, AlternateBackgroundSamplesSlotTwo) {
    initEffect(false);
    load(0, solidPicture(4, 4, 0, 0, 0));
    load(1, solidPicture(4, 4, 200, 0, 0));
    load(2, solidPicture(4, 4, 0, 0, 200));
    TestMesh mesh;
    for (bool alternate : {false, true}) {
        drawFrame(mesh, Shading{}, alternate);
        const Rgba p = readPixel(32, 32);
        EXPECT_EQ(p.r, alternate ? 0 : 200) << alternate;
        EXPECT_EQ(p.b, alternate ? 200 : 0) << alternate;
    }
}

// The ink shader divides by 1 + intensity x density x tint, reading the
// density of inkTarget at the fragment's window position. Drawn by the
// renderer alone: a frame's ink schedule would move the ink.
TEST_F(WaterPicture, InkDensityTintsTheWater) {
    initEffect(true);
    load(0, water);
    load(1, background);
    TestMesh mesh;
    mesh.setHeights(bump);

    // A fresh build leaves the ink target empty: the picture is the water alone.
    Shading shading;
    InkModel none{0.2f, 0.0f, {0.5f, 0.5f, 0.5f}};
    const WaterMesh waterMesh = mesh.waterMesh();
    drawWaterFrame(gEffect, waterMesh, shading.water(), true, false);
    expectModel(mesh, shading, background, water, &none);

    // A density of 26 (red byte 26, green 0) everywhere, in a reddish ink.
    glBindFramebuffer(GL_FRAMEBUFFER, gEffect.inkTarget.framebuffer);
    glClearColor(26 / 255.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gEffect.inkColor[0] = 1.0f;
    gEffect.inkColor[1] = 0.3f;
    gEffect.inkColor[2] = 0.3f;
    gEffect.inkColorBias = 0.001f;
    const float tintRed = float((1.5 - double(0.001f)) / 1.0 - 1.0);
    const float tintOther = float((1.5 - double(0.001f)) / double(0.3f) - 1.0);
    EXPECT_NEAR(tintRed, 0.499f, 1e-6f);
    InkModel ink{gEffect.inkVisibility * gEffect.inkIntensity, 26.0f, {tintRed, tintOther, tintOther}};
    drawWaterFrame(gEffect, waterMesh, shading.water(), true, false);
    expectModel(mesh, shading, background, water, &ink);

    // Cleared ink: intensity 0, no tint whatever the density holds.
    JNI_clearInkValue(env, nullptr);
    drawWaterFrame(gEffect, waterMesh, shading.water(), true, false);
    expectModel(mesh, shading, background, water, &none);
}

}  // namespace
