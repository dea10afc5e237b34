#include "effect/effect_api.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "effect/bitmap_textures.h"
#include "effect/frame_driver.h"
#include "effect/gpu_build.h"
#include "effect/settings.h"
#include "effect/touch_gestures.h"
#include "gl/gl_objects.h"
#include "water/water.h"
#include "water/water_checks.h"

namespace tidegleam {

namespace {

// A host array's length for the checks: -1 for a missing one, so that no
// length requirement (count >= 0) passes.
int64_t lengthOf(const void* array, int64_t length) { return array == nullptr ? -1 : length; }

// A count from the host, clamped into [0, length of its array].
int32_t clampCount(int32_t count, int64_t length) {
    return static_cast<int32_t>(std::clamp<int64_t>(count, 0, std::max<int64_t>(length, 0)));
}

// Sizes that uploadTexture can take: RGBA_8888 rows of at least 4 x width
// bytes, every byte count within int32. Any other layout would be read as
// RGBA rows: wrong colours, or bytes past the end of the pixels.
bool isUploadable(const BitmapView& bitmap) {
    constexpr uint32_t limit = std::numeric_limits<int32_t>::max();
    if (bitmap.format != PixelFormat::rgba8888 || bitmap.pixels == nullptr) return false;
    if (bitmap.width > limit / 4 || bitmap.height > limit || bitmap.stride > limit) return false;
    return bitmap.stride >= bitmap.width * 4;
}

}  // namespace

void onInitSetting(int32_t width, int32_t height, bool inkEnabled) {
    applySettings(gEffect, gTouch, width, height, inkEnabled);
}

void onInitUVHBuffer() { prepareNewContext(gEffect); }

bool onInitGPU() {
    joinSolverStep(gEffect);
    buildGpuObjects(gEffect, gTouch.inkEnabled);
    return gEffect.waterProgram != 0;
}

bool isTextureSlot(int32_t index) { return index >= 0 && index <= 2; }

TextureResult LoadTextures(const BitmapView& bitmap, int32_t index) {
    if (!isTextureSlot(index) || !isUploadable(bitmap)) return TextureResult::badParameter;
    // A bitmap beyond the texture limit, or one GL refuses, is a bad parameter
    // for this device; GL without memory for it an allocation failure.
    switch (uploadTexture(gEffect, index, static_cast<const uint8_t*>(bitmap.pixels),
                          static_cast<int32_t>(bitmap.width), static_cast<int32_t>(bitmap.height),
                          static_cast<int32_t>(bitmap.stride))) {
        case TextureUpload::loaded:
            return TextureResult::loaded;
        case TextureUpload::outOfMemory:
            return TextureResult::allocationFailed;
        default:
            return TextureResult::badParameter;
    }
}

void initWaters(float* positions, int64_t positionsLength, uint16_t* indices, int64_t indicesLength,
                int32_t vertexCount, int32_t meshSizeWidth, int32_t meshSizeHeight,
                int32_t numDetailsWidth, int32_t numDetailsHeight) {
    if (positions == nullptr || indices == nullptr) return;
    if (!meshArraysFit(lengthOf(positions, positionsLength), lengthOf(indices, indicesLength),
                       vertexCount, numDetailsWidth, numDetailsHeight))
        return;
    initWaterMesh(positions, indices, vertexCount, meshSizeWidth, meshSizeHeight, numDetailsWidth,
                  numDetailsHeight);
}

int32_t move(float* velocities, int64_t velocitiesLength, float* heights, int64_t heightsLength,
             int32_t firstColumn, int32_t firstRow, int32_t endColumn, int32_t endRow,
             int32_t rowStride, bool checkCalm, float damping, float waveSpeed) {
    // A missing array changes nothing, also for an empty block.
    if (velocities == nullptr || heights == nullptr) return 1;
    if (!waveBlockFits(velocitiesLength, heightsLength, firstColumn, firstRow, endColumn, endRow,
                       rowStride))
        return 1;
    return moveWater(velocities, heights, firstColumn, firstRow, endColumn, endRow, rowStride,
                     checkCalm, damping, waveSpeed);
}

void ripple(float* grid, int64_t gridLength, int32_t areaWidth, int32_t areaHeight, int32_t columns,
            int32_t rows, float x, float y, float strength) {
    if (grid == nullptr || !rippleGridFits(gridLength, columns, rows)) return;
    rippleWater(grid, areaWidth, areaHeight, columns, rows, x, y, strength);
}

void onDrawFrame(const FrameMesh& host, const Shading& shading, InkColor ink, bool alternateBackground) {
    const bool complete = host.positions != nullptr && host.vertexHeights != nullptr &&
                          host.indices != nullptr && host.mvpMatrix != nullptr &&
                          host.mvpMatrixLength >= 16;
    WaterMesh mesh{};
    if (complete) {
        mesh.positions = host.positions;
        mesh.vertexHeights = host.vertexHeights;
        mesh.indices = host.indices;
        mesh.positionCount = clampCount(host.positionCount, host.positionsLength);
        mesh.heightCount = clampCount(host.heightCount, host.vertexHeightsLength);
        mesh.indexCount = clampCount(host.indexCount, host.indicesLength);
        mesh.mvpMatrix = host.mvpMatrix;
    }
    mesh.meshSizeWidth = host.meshSizeWidth;
    mesh.meshSizeHeight = host.meshSizeHeight;
    mesh.numDetailsWidth = host.numDetailsWidth;
    mesh.numDetailsHeight = host.numDetailsHeight;
    const WaterShading water{shading.refractiveIndex, shading.blend,         shading.alphaRatio1Base,
                             shading.alphaRatio2Base, shading.fresnelRatio,  shading.specularRatio,
                             shading.exponent};
    runFrame(gEffect, gTouch, mesh, water, ::InkColor{ink.red, ink.green, ink.blue}, alternateBackground);
}

// No join: the running solver step works on its own copy of the touch values.
void onTouch(int32_t x, int32_t y, int32_t action, float pressure) {
    handleTouch(gEffect, gTouch, x, y, action, pressure);
}

void clearInkValue() { clearInk(gEffect, gTouch); }

int32_t getClearInkValue() { return inkShownValue(gEffect); }

void seedInkJitter(unsigned seed) { std::srand(seed); }

int32_t textureSizeLimit() { return maxTextureSize(); }

void waitForInkStep() { joinSolverStep(gEffect); }

void forgetTouches() {
    joinSolverStep(gEffect);
    gTouch = TouchState{};
}

}  // namespace tidegleam
