// One in-process JVM per test binary, created on first use with -Xcheck:jni
// and the host classes (NativeForTidegleam, the android.graphics.Bitmap
// stand-in) on its class path, so entry points are called exactly as a host
// calls them.
#pragma once

#include <jni.h>

#include <vector>

// The JNI environment of the calling thread (the thread that made the JVM).
JNIEnv* jvmEnv();

// Pops every local reference made in its scope (tests never return to Java).
class LocalFrame {
public:
    explicit LocalFrame(int capacity = 64) : env_(jvmEnv()) { env_->PushLocalFrame(capacity); }
    ~LocalFrame() { env_->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* env_;
};

jfloatArray newFloatArray(const std::vector<float>& values);
jshortArray newShortArray(const std::vector<short>& values);
std::vector<float> readFloatArray(jfloatArray array);
std::vector<short> readShortArray(jshortArray array);
