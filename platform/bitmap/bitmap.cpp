// The bitmap API over the desktop Java stand-in android.graphics.Bitmap, whose
// fields width, height, stride, nativeFormat and pixels (a direct ByteBuffer)
// this reads through JNI.
#include <android/bitmap.h>

namespace {

// Filled anew by lookUp on each API call; use the IDs only when it returned true.
struct BitmapFields {
    jfieldID width, height, stride, format, pixels, lockCount;
};

// Null when the object is null, not a Bitmap, or the class is not loadable.
bool lookUp(JNIEnv* env, jobject bitmap, BitmapFields& f) {
    if (env == nullptr || bitmap == nullptr) return false;
    jclass cls = env->FindClass("android/graphics/Bitmap");
    if (cls == nullptr) {
        // A failed FindClass leaves a Java exception pending, and most JNI calls are not allowed
        // until it is cleared.
        env->ExceptionClear();
        return false;
    }
    bool isBitmap = env->IsInstanceOf(bitmap, cls);
    if (isBitmap) {
        f.width = env->GetFieldID(cls, "width", "I");
        f.height = env->GetFieldID(cls, "height", "I");
        f.stride = env->GetFieldID(cls, "stride", "I");
        f.format = env->GetFieldID(cls, "nativeFormat", "I");
        f.pixels = env->GetFieldID(cls, "pixels", "Ljava/nio/ByteBuffer;");
        f.lockCount = env->GetFieldID(cls, "lockCount", "I");
    }
    // The field IDs outlive this reference, since the bitmap itself keeps its class loaded. Both
    // the match and the mismatch path pass here, so neither leaks it.
    env->DeleteLocalRef(cls);
    if (!isBitmap) return false;
    if (!f.width || !f.height || !f.stride || !f.format || !f.pixels || !f.lockCount) {
        env->ExceptionClear();
        return false;
    }
    return true;
}

}  // namespace

extern "C" int AndroidBitmap_getInfo(JNIEnv* env, jobject bitmap, AndroidBitmapInfo* info) {
    BitmapFields f;
    if (!lookUp(env, bitmap, f)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    // A null info still reports whether the object is a usable bitmap.
    if (info != nullptr) {
        info->width = static_cast<uint32_t>(env->GetIntField(bitmap, f.width));
        info->height = static_cast<uint32_t>(env->GetIntField(bitmap, f.height));
        info->stride = static_cast<uint32_t>(env->GetIntField(bitmap, f.stride));
        info->format = env->GetIntField(bitmap, f.format);
        info->flags = 0;
    }
    return ANDROID_BITMAP_RESULT_SUCCESS;
}

extern "C" int AndroidBitmap_lockPixels(JNIEnv* env, jobject bitmap, void** addrPtr) {
    BitmapFields f;
    if (!lookUp(env, bitmap, f)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    jobject buffer = env->GetObjectField(bitmap, f.pixels);
    if (buffer == nullptr) return ANDROID_BITMAP_RESULT_ALLOCATION_FAILED;
    void* address = env->GetDirectBufferAddress(buffer);
    jlong capacity = env->GetDirectBufferCapacity(buffer);
    // The address stays valid after this because the bitmap's pixels field still refers to the
    // buffer.
    env->DeleteLocalRef(buffer);
    // Widened to 64 bits before multiplying: 65536 bytes per row by 65536 rows would wrap to 0 in
    // 32 bits and pass the capacity check.
    jlong stride = env->GetIntField(bitmap, f.stride);
    jlong height = env->GetIntField(bitmap, f.height);
    // Pixels that cannot be had: not a direct buffer, or smaller than the rows.
    if (address == nullptr || capacity < stride * height) return ANDROID_BITMAP_RESULT_ALLOCATION_FAILED;
    // Counted only once every check has passed, so a failed lock must not be paired with an
    // unlock; LoadTextures returns straight away in that case.
    env->SetIntField(bitmap, f.lockCount, env->GetIntField(bitmap, f.lockCount) + 1);
    if (addrPtr != nullptr) *addrPtr = address;
    return ANDROID_BITMAP_RESULT_SUCCESS;
}

extern "C" int AndroidBitmap_unlockPixels(JNIEnv* env, jobject bitmap) {
    BitmapFields f;
    if (!lookUp(env, bitmap, f)) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    jint locks = env->GetIntField(bitmap, f.lockCount);
    // Locks nest: two locks take two unlocks, and a third unlock is refused here without taking
    // the count below zero.
    if (locks <= 0) return ANDROID_BITMAP_RESULT_BAD_PARAMETER;
    env->SetIntField(bitmap, f.lockCount, locks - 1);
    return ANDROID_BITMAP_RESULT_SUCCESS;
}
