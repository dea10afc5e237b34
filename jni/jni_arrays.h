// Pinning of the host's Java arrays for one call. A null array or a failed
// pin gives a null pointer; the operations of effect/effect_api.h check
// pointers and lengths against what they will touch.
#pragma once

#include <jni.h>

#include <cstdint>

#include "jni/jni_entry_points.h"

template <typename JArray, typename Element>
class PinnedArray {
public:
    PinnedArray(JNIEnv* env, JArray array) : env_(env), array_(array) {
        if (array_ == nullptr) return;
        length_ = env_->GetArrayLength(array_);
        data_ = get(env_, array_);
    }
    ~PinnedArray() { release(); }
    PinnedArray(const PinnedArray&) = delete;
    PinnedArray& operator=(const PinnedArray&) = delete;

    // Releases with mode 0 (copy back and free). Entry points call it
    // explicitly so that arrays are released in the order they were pinned.
    void release() {
        if (data_ != nullptr) put(env_, array_, data_);
        data_ = nullptr;
    }

    bool ok() const { return data_ != nullptr; }
    Element* data() const { return data_; }
    // Number of elements; 0 for a null array.
    int64_t length() const { return length_; }
    // True when pinned and at least `count` elements long (count may be any 64-bit value).
    bool holds(int64_t count) const { return ok() && count >= 0 && count <= length_; }

private:
    static jfloat* get(JNIEnv* env, jfloatArray a) { return env->GetFloatArrayElements(a, nullptr); }
    static jshort* get(JNIEnv* env, jshortArray a) { return env->GetShortArrayElements(a, nullptr); }
    static void put(JNIEnv* env, jfloatArray a, jfloat* p) { env->ReleaseFloatArrayElements(a, p, 0); }
    static void put(JNIEnv* env, jshortArray a, jshort* p) { env->ReleaseShortArrayElements(a, p, 0); }

    JNIEnv* env_;
    JArray array_;
    Element* data_ = nullptr;
    int64_t length_ = 0;
};

using PinnedFloats = PinnedArray<jfloatArray, jfloat>;
using PinnedShorts = PinnedArray<jshortArray, jshort>;

// Every entry point is exported under its JNI name with C linkage.
#define TIDEGLEAM_JNI(returnType, name) \
    extern "C" JNIEXPORT returnType JNICALL TIDEGLEAM_JNI_NAME(name)
