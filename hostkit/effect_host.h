// The host's side of the effect that the preview and the browser page share,
// on the core's host-facing operations only: the pictures of the three
// texture slots, the set-up in the Android host's call order, the mesh
// arrays, the frame as the Android host draws it (touches to the gesture
// machine and the water, ripples, the wave step, the height triples, the
// library's frame) and the still rule that frame keeps. No files, no
// windowing: GL calls into whatever context is current.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "effect/effect_api.h"
#include "hostkit/image.h"
#include "hostkit/options.h"
#include "hostkit/still_rule.h"
#include "hostkit/touch_script.h"
#include "hostkit/water_host.h"

// Pictures for the texture slots 0 (water texture), 1 (background) and 2
// (alternate background), kept by the host so that a new context can take them
// again. An empty alternate: slot 2 shows the background (one copy kept).
struct SlotPictures {
    Image water;
    Image background;
    Image alternate;
};

// The generated lake at dusk for a width x height surface (at most 2048 pixels
// along its long side; the texture is stretched over the surface).
Image generatedBackground(int width, int height);
// The generated lake at night, the size of the background beside it.
Image generatedAlternate(const Image& background);
// The generated caustics, size x size (the page's and preview's 256; a host
// that must start fast takes a smaller one: the texture is stretched).
Image generatedWaterTexture(int size = 256);

// Empty when the picture fits this GL's texture limit, else a message naming
// it (what as given, e.g. its file name) and the limit. Needs a current context.
std::string textureSizeProblem(const Image& picture, const std::string& what);

// The host's mesh arrays, filled by the library, and the per-vertex triples.
struct MeshArrays {
    GridSize grid{};
    MeshLayout layout{};
    std::vector<float> positions;
    std::vector<uint16_t> indices;
    std::vector<float> triples;
    float matrix[16] = {};
};

// What the host keeps of the water: the mesh, its two water grids, the
// finger on them, and the still rule the frames keep from them (a host
// reports its other changes to it: wakeStillRule for a setting, shading
// value, picture or the alternate background, inkChangedStillRule for clear
// ink; isStill(still) says when it may stop drawing).
struct HostWater {
    MeshArrays mesh;
    WaterGrids grids{GridSize{0, 0}};
    FingerOnWater finger;
    StillRule still;
};

// The host's set-up, in its order: settings, the set-up of a new context,
// then the water mesh of chooseMeshLayout filled by the library, calm grids
// and a still rule started afresh. False when the library built no water
// program (nothing can be drawn).
bool setUpEffect(int width, int height, bool inkEnabled, const SlotPictures& pictures, HostWater& water);
// What a host does in each new GL context: the library forgets the old
// context's names, builds its GPU objects and takes the three pictures; the
// rule is woken (the new context has no frame yet).
bool setUpNewContext(const SlotPictures& pictures, StillRule& still);

// A rebuild of the settings and GPU objects in the same context, as a host
// does it for another ink switch or a fresh start: the rule starts again,
// with the ink's count restarted and a finger that is down carrying on.
void rebuildEffect(int width, int height, bool inkEnabled, HostWater& water);

// A new surface size, as the Android host takes one (a rotation): the
// settings and the GPU build for it, a mesh of its shape and calm water. The
// context and the pictures stay; the ink starts clear; a finger that is down
// carries on. The rule is woken (the new surface has no frame yet).
void resizeEffect(int width, int height, bool inkEnabled, HostWater& water);

// One slot's picture through LoadTextures.
tidegleam::TextureResult loadSlotPicture(const Image& picture, int32_t slot);

// The mesh arrays as the frame's draw takes them.
tidegleam::FrameMesh drawnMesh(const MeshArrays& mesh);

// One touch event: to the gesture machine, the finger on the water and the
// still rule.
void touchEffect(HostWater& water, const TouchEvent& event);

// The library's time on the render thread in each frame, ms.
struct FrameTimes {
    std::vector<double> water, wait, draw, total;
};

// One frame as the Android host draws it: the frame's touch events to the
// gesture machine, the finger and the still rule, the finger's ripples and
// one wave step of the grids with move's calm test (with the options'
// surface size and water simulation), the height triples, then the library's
// frame with the options' shading, ink colour and background; after it the
// rule learns the step's calm test and, after a calm step, the direct look
// at the grids. With times given, each part is timed: the water step, the
// wait for the ink solver's step, and the draw until glFinish.
void runHostFrame(const PreviewOptions& options, const TouchEvent* events, size_t eventCount,
                  HostWater& water, FrameTimes* times);

// The user's picture as the background in both slots 1 and 2: both take it
// or neither does (slot 1 gets its old picture back when slot 2 refuses).
// True when both took it; pictures then holds it in both.
using SlotUpload = tidegleam::TextureResult (*)(const Image& picture, int32_t slot);
bool replaceBackground(SlotPictures& pictures, const Image& picture, SlotUpload upload = loadSlotPicture);

// A picture for one slot, taken from the caller: the background with an
// empty alternate goes into slots 1 and 2, both or neither, as
// replaceBackground takes it (the alternate stays empty: one copy kept); any
// other slot takes it alone. True when it was taken; pictures then holds it.
// Anything else leaves the slots and pictures as they were.
bool replaceSlotPicture(SlotPictures& pictures, int32_t slot, Image&& picture,
                        SlotUpload upload = loadSlotPicture);
