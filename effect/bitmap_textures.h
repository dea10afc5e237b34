// Bitmap pixels into the three texture slots.
#pragma once

#include <cstdint>

#include "effect/effect_state.h"

// Uploads tightly or loosely packed RGBA8 rows (rowStride bytes apart) into
// textures[index] (0 water, 1 background, 2 alternate background), replacing
// the slot's previous texture. index must be 0..2.
void uploadTexture(EffectState& state, int32_t index, const uint8_t* rgba, int32_t width,
                   int32_t height, int32_t rowStride);
