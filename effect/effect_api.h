// What a host may do with the effect: the one header every host includes
// (jni/, the host kit, the preview, the page, the scene plug-in), and nothing
// of the core below it. One effect per process, as on the phone.
//
// The operations are those of the eleven entry points of NativeForTidegleam,
// on plain C++ types: arrays as pointers with their lengths (in elements;
// a null pointer is a missing array), sizes and values. Every operation checks
// what the host hands in against what it will read, write or allocate: bad
// input is a safe no-op (move answers 1, LoadTextures badParameter).
//
// The order a host calls them in: onInitSetting; then in each GL context
// onInitUVHBuffer, onInitGPU, LoadTextures for slots 0 to 2 and initWaters;
// then, in any order, move and ripple on its water grids, onTouch per event,
// onDrawFrame once a frame, clearInkValue and getClearInkValue. Every
// operation but initWaters, move and ripple (which touch only the host's own
// arrays) runs on the render thread, the thread whose GL context is current.
#pragma once

#include <cstdint>

namespace tidegleam {

// Stores the surface size and the ink switch; with ink on, resets the ink
// settings to their defaults. Takes effect at the next onInitGPU.
void onInitSetting(int32_t width, int32_t height, bool inkEnabled);

// A new GL context: forgets the names of the old one (deleting what the
// library made when it is set up again in the context it built in) and makes
// the three mesh buffers.
void onInitUVHBuffer();

// Builds the programs and, with ink on, the render targets, the quad buffer
// and the solver grids, for the ink switch of the last onInitSetting. True
// when a water program was built (without one nothing is drawn).
bool onInitGPU();

// A host bitmap for one texture slot: rows stride bytes apart, top to bottom.
enum class PixelFormat { rgba8888, other };
struct BitmapView {
    uint32_t width;
    uint32_t height;
    uint32_t stride;  // bytes from one row to the next
    PixelFormat format;
    const void* pixels;
};

enum class TextureResult {
    loaded,
    badParameter,      // no such slot, a bitmap that is not RGBA_8888 rows of at least
                       // 4 x width bytes, no pixels, beyond the texture limit, or refused by GL
    allocationFailed,  // GL had no memory for it
};

// Slot 0 the water texture, 1 the background, 2 the alternate background.
bool isTextureSlot(int32_t index);

// Uploads the bitmap into the slot; anything but loaded leaves the slot's
// texture as it was.
TextureResult LoadTextures(const BitmapView& bitmap, int32_t index);

// Fills the host's mesh arrays for a surface at rest: 3 x vertexCount
// positions and 6 x (numDetailsWidth - 1) x (numDetailsHeight - 1) indices.
void initWaters(float* positions, int64_t positionsLength, uint16_t* indices, int64_t indicesLength,
                int32_t vertexCount, int32_t meshSizeWidth, int32_t meshSizeHeight,
                int32_t numDetailsWidth, int32_t numDetailsHeight);

// One wave step of the cells [firstColumn, endColumn) x [firstRow, endRow)
// of two row-major grids rowStride wide (the block and its one-cell border
// inside both). 0 when checkCalm is set and the water is not calm; else 1
// (also when the arguments do not fit and nothing was done).
int32_t move(float* velocities, int64_t velocitiesLength, float* heights, int64_t heightsLength,
             int32_t firstColumn, int32_t firstRow, int32_t endColumn, int32_t endRow,
             int32_t rowStride, bool checkCalm, float damping, float waveSpeed);

// A touch impulse at (x, y) on a columns x rows grid covering an
// areaWidth x areaHeight area centred on the origin.
void ripple(float* grid, int64_t gridLength, int32_t areaWidth, int32_t areaHeight, int32_t columns,
            int32_t rows, float x, float y, float strength);

// The host's mesh for one frame. Counts are clamped to their arrays'
// lengths; a missing array or a matrix of fewer than 16 floats leaves
// nothing to draw (the frame still runs its ink step).
struct FrameMesh {
    const float* positions;
    int64_t positionsLength;
    const float* vertexHeights;  // the per-vertex height triples
    int64_t vertexHeightsLength;
    const uint16_t* indices;
    int64_t indicesLength;
    int32_t positionCount;  // floats
    int32_t heightCount;    // floats
    int32_t indexCount;     // indices
    const float* mvpMatrix;  // column-major
    int64_t mvpMatrixLength;
    int32_t meshSizeWidth;
    int32_t meshSizeHeight;
    int32_t numDetailsWidth;
    int32_t numDetailsHeight;
};

struct Shading {
    float refractiveIndex;
    float blend;
    float alphaRatio1Base;
    float alphaRatio2Base;  // accepted, no effect on the picture
    float fresnelRatio;
    float specularRatio;
    float exponent;
};

// The colour of this frame's ink strokes, channels about 0 to 1.
struct InkColor {
    float red;
    float green;
    float blue;
};

// The frame: with ink on the ink schedule and step, then the water draw into
// the current framebuffer 0, background slot 2 instead of 1 when asked.
void onDrawFrame(const FrameMesh& mesh, const Shading& shading, InkColor ink, bool alternateBackground);

// One touch event, in surface pixels, y down; actions as Android's motion events.
constexpr int32_t actionDown = 0;
constexpr int32_t actionUp = 1;
constexpr int32_t actionMove = 2;
constexpr int32_t actionCancel = 3;
void onTouch(int32_t x, int32_t y, int32_t action, float pressure);

// Wipes the ink on the next frame and ends the gesture.
void clearInkValue();
// 1 while ink is shown, 0 after clearing or a cancelled touch.
int32_t getClearInkValue();

// Beside the entry points, for hosts other than the phone's:

// The scene plug-in's hook: seeds the C library's rand, which the ink
// solver's jitter of the sink draws from.
void seedInkJitter(unsigned seed);

// The longest texture side the current context takes (a bitmap beyond it is
// refused by LoadTextures).
int32_t textureSizeLimit();

// Waits for the ink solver's step outstanding, if any (each ink frame does it
// first; a host that times the wait calls it just before onDrawFrame).
void waitForInkStep();

// Back to no touch and no gesture, as at load (a host's restart).
void forgetTouches();

}  // namespace tidegleam
