// The GPU build behind onInitGPU: shaders, programs, render targets, the quad
// buffer, the fluid program names and the solver buffers.
#pragma once

#include "effect/effect_state.h"

// Builds (or, in the same context, rebuilds) every GPU object of the effect:
// with ink off the water program only; with ink on the three programs, the
// fluid program names, the three render targets, the solver buffers and the
// quad buffer. Names that are nonzero are deleted first, so a rebuild in the
// same context replaces rather than leaks; after onInitUVHBuffer every name is
// 0 and the build only creates. The caller has joined any solver step.
//
// The host's bindings: its current program stays in use unless it is one the
// build deletes (then none is), its array-buffer binding stays as found
// (none, if it was the quad buffer deleted). With ink on the build sets the
// blend function, the ink targets' viewport and framebuffer 0.
//
// With ink on, ink targets or a velocity target beyond the context's texture
// limit make a water-only build (as with ink off, logged once) and set
// inkBeyondTextureLimit, so that frames draw water only. Otherwise the solver
// grid, and with it the velocity target, is bounded to maxTextureSize() / 12
// cells each way (only a surface wider or higher than the limit is affected).
void buildGpuObjects(EffectState& state, bool inkEnabled);
