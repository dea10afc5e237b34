/*
 * Builds a calm, uniformly coloured water scene and draws it through the effect's global state.
 * build() has to run first, since it fills the arrays and matrix that frame() passes on by
 * pointer.
 */
#include "support/water_scene.h"

#include "effect/gpu_build.h"
#include "effect/bitmap_textures.h"
#include "effect/settings.h"
#include "water/water.h"

namespace {
void uploadUniformTexture(int slot, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgba(8 * 8 * 4);
    for (size_t k = 0; k < rgba.size(); k += 4) {
        rgba[k] = r;
        rgba[k + 1] = g;
        rgba[k + 2] = b;
        rgba[k + 3] = 255;
    }
    // The last argument is the row length in bytes: 8 texels of 4 bytes, 32 without padding.
    uploadTexture(gEffect, slot, rgba.data(), 8, 8, 8 * 4);
}
}  // namespace

void WaterScene::build() {
    applySettings(gEffect, gTouch, surfaceWidth, surfaceHeight, true);
    prepareNewContext(gEffect);
    buildGpuObjects(gEffect, true);
    uploadUniformTexture(0, 40, 60, 80);
    uploadUniformTexture(1, 170, 180, 190);
    uploadUniformTexture(2, 90, 90, 90);

    const int vertices = details * details;
    positions.assign(size_t(vertices) * 3, 0.0f);
    vertexHeights.assign(size_t(vertices) * 3, 0.0f);
    // Two triangles per grid square: 16 details give 256 vertices, 768 floats and 6 x 15 x 15 =
    // 1350 indices.
    indices.assign(size_t(6) * (details - 1) * (details - 1), 0);
    initWaterMesh(positions.data(), indices.data(), vertices, surfaceWidth, surfaceHeight, details, details);
    // Model units are pixels, centred: an orthographic map onto the surface.
    for (float& m : mvp) m = 0.0f;
    // With a width of 360, x = 180 maps to 1 and x = -180 to -1, the clip-space edges.
    mvp[0] = 2.0f / surfaceWidth;
    mvp[5] = 2.0f / surfaceHeight;
    mvp[10] = 1.0f;
    mvp[15] = 1.0f;
    shading = WaterShading{1.33f, 1.0f, 0.5f, 0.5f, 0.2f, 1.0f, 20.0f};
}

void WaterScene::frame(InkColor ink) {
    // The mesh borrows the arrays, and its sizes count elements, not vertices: 768 for positions.
    const WaterMesh mesh{positions.data(),
                         vertexHeights.data(),
                         indices.data(),
                         static_cast<int32_t>(positions.size()),
                         static_cast<int32_t>(vertexHeights.size()),
                         static_cast<int32_t>(indices.size()),
                         mvp,
                         surfaceWidth,
                         surfaceHeight,
                         details,
                         details};
    runFrame(gEffect, gTouch, mesh, shading, ink, false);
}
