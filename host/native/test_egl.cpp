// Test-only helper for the Java host test: makes a headless EGL context with
// a pbuffer current on the calling Java thread, as GLSurfaceView gives an app
// its context on the render thread, and reads the pbuffer's pixels back.
// Not part of the product library.
#include <jni.h>

#include <vector>

#include "support/gl_context.h"

#define TEST_EGL_JNI(returnType, name)                                                         \
    extern "C" JNIEXPORT returnType JNICALL                                                     \
        Java_com_velmora_android_visualeffect_lock_tidegleam_TestEgl_##name

namespace {
GlContext gContext;
}

TEST_EGL_JNI(jboolean, makeCurrent)(JNIEnv*, jclass, jint width, jint height) {
    return gContext.create(width, height) ? JNI_TRUE : JNI_FALSE;
}

TEST_EGL_JNI(void, release)(JNIEnv*, jclass) { gContext.destroy(); }

// RGBA bytes of the rectangle of framebuffer 0, rows bottom to top.
TEST_EGL_JNI(jbyteArray, readPixels)(JNIEnv* env, jclass, jint x, jint y, jint width, jint height) {
    if (width <= 0 || height <= 0) return nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const std::vector<uint8_t> pixels = readPixels(x, y, width, height);
    jbyteArray array = env->NewByteArray(static_cast<jsize>(pixels.size()));
    if (array == nullptr) return nullptr;
    env->SetByteArrayRegion(array, 0, static_cast<jsize>(pixels.size()),
                            reinterpret_cast<const jbyte*>(pixels.data()));
    return array;
}
