// The host's side of the effect that the preview and the browser page share:
// the pictures of the three texture slots, the set-up in the Android host's
// call order, the mesh arrays, and what a frame does around the library's
// frame (touches to the gesture machine and the water, the wave step). No
// files, no windowing: GL calls into whatever context is current.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "effect/effect_state.h"
#include "gl/water_renderer.h"
#include "hostkit/image.h"
#include "hostkit/options.h"
#include "hostkit/touch_script.h"
#include "hostkit/water_host.h"

// Pictures for the texture slots 0 (water texture), 1 (background) and 2
// (alternate background), kept by the host so that a new context can take them
// again.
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
// The generated caustics.
Image generatedWaterTexture();

// Empty when the picture fits this GL's texture limit, else a message naming
// it (what as given, e.g. its file name) and the limit. Needs a current context.
std::string textureSizeProblem(const Image& picture, const std::string& what);

// The host's set-up, in its order: settings, then the set-up of a new context.
// False when the library built no water program (nothing can be drawn).
bool setUpEffect(EffectState& state, TouchState& touch, int width, int height, bool inkEnabled,
                 const SlotPictures& pictures);
// What a host does in each new GL context: the library forgets the old
// context's names, builds its GPU objects and takes the three pictures.
bool setUpNewContext(EffectState& state, bool inkEnabled, const SlotPictures& pictures);
void uploadSlotPictures(EffectState& state, const SlotPictures& pictures);

// The host's mesh arrays, filled by the library, and the per-vertex triples.
struct MeshArrays {
    GridSize grid{};
    MeshLayout layout{};
    std::vector<float> positions;
    std::vector<uint16_t> indices;
    std::vector<float> triples;
    float matrix[16] = {};
};

// The mesh of chooseMeshLayout for the surface, filled by the library.
void buildMesh(int width, int height, MeshArrays& mesh);
// The mesh arrays as the frame's draw takes them.
WaterMesh drawnMesh(const MeshArrays& mesh);

// One touch event: to the gesture machine and to the finger on the water.
void touchEffect(EffectState& state, TouchState& touch, FingerOnWater& finger,
                 const TouchEvent& event);
// This frame's ripples of the finger and one wave step of the host's grids,
// with the options' surface size and water simulation.
void stepWater(const PreviewOptions& options, FingerOnWater& finger, WaterGrids& grids);
