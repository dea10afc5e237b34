// One frame: viewport, ink schedule (ink on), the water draw. A mesh that is
// not drawable (see isDrawable) skips only the draw: with ink on the ink still
// advances one step, as the host's frame clock expects, and the frame still
// ends with the surface's viewport and the water program in use. After a build whose
// ink targets the GL could not hold (inkBeyondTextureLimit) a frame with ink
// on is drawn as one with ink off.
#pragma once

#include "gl/water_renderer.h"
#include "effect/effect_state.h"

struct InkColor {
    float red;
    float green;
    float blue;
};

// The water draw of a frame with the state's surface, GL objects and, with ink
// on, its ink tint.
void drawWaterFrame(const EffectState& state, const WaterMesh& mesh, const WaterShading& shading,
                    bool inkEnabled, bool alternateBackground);

void runFrame(EffectState& state, TouchState& touch, const WaterMesh& mesh,
              const WaterShading& shading, InkColor ink, bool alternateBackground);
