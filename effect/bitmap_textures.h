// Bitmap pixels into the three texture slots.
#pragma once

#include <cstdint>

#include "effect/effect_state.h"

// What an upload did. Anything but loaded leaves the slot's texture as it was.
enum class TextureUpload {
    loaded,
    tooLarge,     // wider or higher than the context's texture limit: no GL call made
    outOfMemory,  // GL reported GL_OUT_OF_MEMORY for the new texture
    refused,      // GL reported another error for the new texture
};

// Uploads tightly or loosely packed RGBA8 rows (rowStride bytes apart) into
// textures[index] (0 water texture, 1 background, 2 alternate background),
// replacing the slot's previous texture. index must be 0..2. A bitmap beyond
// the texture limit is refused before GL sees it (a driver may not check
// every size itself).
//
// GL's error flags: errors pending from the host's earlier calls are cleared
// first, so that they are not taken for the upload's; the upload's own errors
// are answered by the result and cleared too. The call leaves no error set.
TextureUpload uploadTexture(EffectState& state, int32_t index, const uint8_t* rgba, int32_t width,
                            int32_t height, int32_t rowStride);

// uploadTexture without the size check, for a caller that has made it: GL's
// own error then answers a size beyond the limit (the tests use it so).
TextureUpload uploadTextureUnchecked(EffectState& state, int32_t index, const uint8_t* rgba,
                                     int32_t width, int32_t height, int32_t rowStride);
