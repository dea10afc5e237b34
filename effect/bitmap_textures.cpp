#include "effect/bitmap_textures.h"

#include <GLES2/gl2.h>

void uploadTexture(EffectState& state, int32_t index, const uint8_t* rgba, int32_t width,
                   int32_t height, int32_t rowStride) {
    GLuint& slot = state.textures[index];
    if (slot != 0) glDeleteTextures(1, &slot);
    slot = 0;
    glGenTextures(1, &slot);
    glBindTexture(GL_TEXTURE_2D, slot);

    // RGBA rows are whole multiples of 4 bytes; alignment 4 reads them packed
    // whatever the host left in the unpack state, which is put back after.
    GLint hostAlignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &hostAlignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (rowStride == width * 4) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    } else {
        // GLES2 has no unpack row length: padded rows go up one by one, so no
        // padding byte is read as a pixel and nothing is copied on the heap.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        for (int32_t row = 0; row < height; ++row) {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, width, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            rgba + static_cast<size_t>(row) * static_cast<size_t>(rowStride));
        }
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, hostAlignment);

    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // The new texture stays bound on the active unit.
}
