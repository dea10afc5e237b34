#include "effect/bitmap_textures.h"

#include <GLES2/gl2.h>

#include "gl/gl_objects.h"

namespace {

// GL keeps a handful of error flags; the bound keeps a lost context, which
// may answer the same error at every call, from holding the thread.
constexpr int maxErrorFlags = 16;

// Clears every error flag; the answer for what was set, out of memory first.
TextureUpload takeUploadErrors() {
    TextureUpload result = TextureUpload::loaded;
    for (int k = 0; k < maxErrorFlags; ++k) {
        const GLenum error = glGetError();
        if (error == GL_NO_ERROR) break;
        if (error == GL_OUT_OF_MEMORY) {
            result = TextureUpload::outOfMemory;
        } else if (result == TextureUpload::loaded) {
            result = TextureUpload::refused;
        }
    }
    return result;
}

}  // namespace

TextureUpload uploadTexture(EffectState& state, int32_t index, const uint8_t* rgba, int32_t width,
                            int32_t height, int32_t rowStride) {
    if (!fitsTextureLimit(width, height)) return TextureUpload::tooLarge;
    return uploadTextureUnchecked(state, index, rgba, width, height, rowStride);
}

TextureUpload uploadTextureUnchecked(EffectState& state, int32_t index, const uint8_t* rgba,
                                     int32_t width, int32_t height, int32_t rowStride) {
    takeUploadErrors();  // the host's pending errors are not the upload's
    // The new texture goes into a name of its own: the slot's texture is
    // replaced only once GL has taken the new one.
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);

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

    const TextureUpload result = takeUploadErrors();
    if (result != TextureUpload::loaded) {
        // Deleting the bound texture leaves no texture bound on the unit.
        glDeleteTextures(1, &texture);
        return result;
    }
    GLuint& slot = state.textures[index];
    if (slot != 0) glDeleteTextures(1, &slot);
    slot = texture;
    // The new texture stays bound on the active unit.
    return result;
}
