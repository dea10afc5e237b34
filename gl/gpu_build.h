// The GPU build behind onInitGPU: shaders, programs, render targets, the quad
// buffer, the fluid program names and the solver buffers.
#pragma once

#include <GLES2/gl2.h>

#include "jni/effect_state.h"

// Builds (or, in the same context, rebuilds) every GPU object of the effect.
// The caller has joined any solver step.
void buildGpuObjects(EffectState& state, bool inkEnabled);
