// LoadTextures: one host bitmap into one of the three texture slots.
#include <android/bitmap.h>

#include <cstdint>
#include <limits>

#include "effect/bitmap_textures.h"
#include "jni/jni_arrays.h"
#include "jni/render_thread.h"

namespace {

// Sizes that uploadTexture can take: RGBA_8888 rows of at least 4 x width
// bytes, every byte count within int32.
bool isUploadable(const AndroidBitmapInfo& info) {
    constexpr uint32_t limit = std::numeric_limits<int32_t>::max();
    if (info.format != ANDROID_BITMAP_FORMAT_RGBA_8888) return false;
    if (info.width > limit / 4 || info.height > limit || info.stride > limit) return false;
    return info.stride >= info.width * 4;
}

// A bitmap beyond the texture limit, or one GL refuses, is a bad parameter for
// this device; GL without memory for it an allocation failure. The slot keeps
// its texture either way.
int uploadErrorCode(TextureUpload upload) {
    return upload == TextureUpload::outOfMemory ? ANDROID_BITMAP_RESULT_ALLOCATION_FAILED
                                                : ANDROID_BITMAP_RESULT_BAD_PARAMETER;
}

}  // namespace

TIDEGLEAM_JNI(jint, LoadTextures)(JNIEnv* env, jclass, jobject bitmap, jint index) {
    checkRenderThread(EntryPoint::LoadTextures);
    if (index < 0 || index > 2) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    AndroidBitmapInfo info{};
    int result = AndroidBitmap_getInfo(env, bitmap, &info);
    if (result < 0) return result;
    void* pixels = nullptr;
    result = AndroidBitmap_lockPixels(env, bitmap, &pixels);
    if (result < 0) return result;
    if (!isUploadable(info) || pixels == nullptr) {
        // Any other layout would be read as RGBA rows: wrong colours, or
        // bytes past the end of the pixels. The slot keeps its texture.
        AndroidBitmap_unlockPixels(env, bitmap);
        return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    }
    const TextureUpload upload =
        uploadTexture(gEffect, index, static_cast<const uint8_t*>(pixels), static_cast<int32_t>(info.width),
                      static_cast<int32_t>(info.height), static_cast<int32_t>(info.stride));
    const int unlocked = AndroidBitmap_unlockPixels(env, bitmap);
    return upload == TextureUpload::loaded ? unlocked : uploadErrorCode(upload);
}
