#include "hostkit/effect_host.h"

#include <algorithm>

#include "effect/bitmap_textures.h"
#include "effect/gpu_build.h"
#include "effect/settings.h"
#include "effect/touch_gestures.h"
#include "gl/gl_objects.h"
#include "hostkit/scene_art.h"
#include "water/water.h"

namespace {
constexpr int waterTextureSize = 256;
constexpr int generatedLongSideLimit = 2048;

void fillMesh(MeshArrays& mesh, const MeshLayout& layout) {
    mesh.layout = layout;
    mesh.positions.assign(static_cast<size_t>(layout.vertexCount()) * 3, 0.0f);
    mesh.indices.assign(static_cast<size_t>(layout.indexCount()), 0);
    mesh.triples.assign(mesh.positions.size(), 0.0f);
    initWaterMesh(mesh.positions.data(), mesh.indices.data(), layout.vertexCount(),
                  layout.meshSizeWidth, layout.meshSizeHeight, layout.numDetailsWidth,
                  layout.numDetailsHeight);
}
}  // namespace

Image generatedBackground(int width, int height) {
    double scale = std::min(1.0, static_cast<double>(generatedLongSideLimit) / std::max(width, height));
    return generateBackground(std::max(1, static_cast<int>(width * scale)),
                              std::max(1, static_cast<int>(height * scale)));
}

Image generatedAlternate(const Image& background) {
    return generateNightBackground(background.width, background.height);
}

Image generatedWaterTexture() { return generateWaterTexture(waterTextureSize); }

std::string textureSizeProblem(const Image& picture, const std::string& what) {
    if (fitsTextureLimit(picture.width, picture.height)) return "";
    return what + ": " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
           " is larger than this GL's texture limit of " + std::to_string(maxTextureSize());
}

void uploadSlotPictures(EffectState& state, const SlotPictures& pictures) {
    const Image* slots[3] = {&pictures.water, &pictures.background, &pictures.alternate};
    for (int32_t index = 0; index < 3; ++index)
        uploadTexture(state, index, slots[index]->rgba.data(), slots[index]->width,
                      slots[index]->height, slots[index]->width * 4);
}

bool setUpNewContext(EffectState& state, bool inkEnabled, const SlotPictures& pictures) {
    prepareNewContext(state);
    buildGpuObjects(state, inkEnabled);
    if (state.waterProgram == 0) return false;
    uploadSlotPictures(state, pictures);
    return true;
}

bool setUpEffect(EffectState& state, TouchState& touch, int width, int height, bool inkEnabled,
                 const SlotPictures& pictures) {
    applySettings(state, touch, width, height, inkEnabled);
    return setUpNewContext(state, inkEnabled, pictures);
}

void buildMesh(int width, int height, MeshArrays& mesh) {
    mesh.grid = chooseWaterGrid(width, height);
    fillMesh(mesh, chooseMeshLayout(width, height, mesh.grid));
    meshMatrix(mesh.layout, mesh.matrix);
}

WaterMesh drawnMesh(const MeshArrays& mesh) {
    const MeshLayout& layout = mesh.layout;
    return WaterMesh{mesh.positions.data(), mesh.triples.data(), mesh.indices.data(),
                     static_cast<int32_t>(mesh.positions.size()),
                     static_cast<int32_t>(mesh.triples.size()),
                     static_cast<int32_t>(mesh.indices.size()), mesh.matrix,
                     layout.meshSizeWidth, layout.meshSizeHeight, layout.numDetailsWidth,
                     layout.numDetailsHeight};
}

void touchEffect(EffectState& state, TouchState& touch, FingerOnWater& finger,
                 const TouchEvent& event) {
    handleTouch(state, touch, event.x, event.y, event.action, event.pressure);
    fingerEvent(finger, event.action, static_cast<float>(event.x), static_cast<float>(event.y));
}

void stepWater(const PreviewOptions& o, FingerOnWater& finger, WaterGrids& grids) {
    FingerRipple ripples[2];
    const int rippleCount = fingerRipples(finger, ripples);
    for (int i = 0; i < rippleCount; ++i) {
        const RipplePlace place = ripplePlace(o.width, o.height, grids.size, ripples[i].x, ripples[i].y);
        rippleWater(grids.heights.data(), place.areaWidth, place.areaHeight, grids.size.columns,
                    grids.size.rows, place.x, place.y, o.rippleStrength * ripples[i].share);
    }
    moveWater(grids.velocities.data(), grids.heights.data(), 1, 1, grids.size.columns - 1,
              grids.size.rows - 1, grids.size.columns, false, o.damping, o.waveSpeed);
}
