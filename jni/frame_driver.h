// One frame: viewport, ink schedule (ink on), the water draw. A mesh that is
// not drawable (see isDrawable) skips only the draw: with ink on the ink still
// advances one step, as the host's frame clock expects.
#pragma once

#include "gl/water_renderer.h"
#include "jni/effect_state.h"

struct InkColor {
    float red;
    float green;
    float blue;
};

void runFrame(EffectState& state, TouchState& touch, const WaterMesh& mesh,
              const WaterShading& shading, InkColor ink, bool alternateBackground);
