// LoadTextures: one host bitmap into one of the three texture slots.
#include <android/bitmap.h>

#include "effect/effect_api.h"
#include "jni/jni_arrays.h"
#include "jni/render_thread.h"

namespace {

// Every format but RGBA_8888 collapses to other. The view borrows the pixels, so it must not
// outlive the lock they were obtained under.
tidegleam::BitmapView viewOf(const AndroidBitmapInfo& info, const void* pixels) {
    const tidegleam::PixelFormat format = info.format == ANDROID_BITMAP_FORMAT_RGBA_8888
                                              ? tidegleam::PixelFormat::rgba8888
                                              : tidegleam::PixelFormat::other;
    return tidegleam::BitmapView{info.width, info.height, info.stride, format, pixels};
}

}  // namespace

TIDEGLEAM_JNI(jint, LoadTextures)(JNIEnv* env, jclass, jobject bitmap, jint index) {
    checkRenderThread(EntryPoint::LoadTextures);
    // No slot, no bitmap calls.
    if (!tidegleam::isTextureSlot(index)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    AndroidBitmapInfo info{};
    // Read before locking, so a failure here leaves nothing to undo.
    int result = AndroidBitmap_getInfo(env, bitmap, &info);
    if (result < 0) return result;
    void* pixels = nullptr;
    result = AndroidBitmap_lockPixels(env, bitmap, &pixels);
    if (result < 0) return result;
    // There is no return between the successful lock and the unlock below; an early exit added
    // here would leave the bitmap locked.
    const tidegleam::TextureResult loaded = tidegleam::LoadTextures(viewOf(info, pixels), index);
    const int unlocked = AndroidBitmap_unlockPixels(env, bitmap);
    // A failed load takes precedence over the unlock status, which is reported only when the
    // texture was loaded.
    switch (loaded) {
        case tidegleam::TextureResult::loaded:
            return unlocked;
        case tidegleam::TextureResult::allocationFailed:
            return ANDROID_BITMAP_RESULT_ALLOCATION_FAILED;
        default:
            return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    }
}
