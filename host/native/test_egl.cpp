// Test-only helper for the Java host test: makes a headless EGL context with
// a pbuffer current on the calling Java thread, as GLSurfaceView gives an app
// its context on the render thread, reads the pbuffer's pixels back, counts
// the context's GL objects, collects what the library logs and seeds the C
// library's random sequence.
// Not part of the product library.
#include <android/log_capture.h>
#include <jni.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "support/gl_context.h"

#define TEST_EGL_JNI(returnType, name)                                                         \
    extern "C" JNIEXPORT returnType JNICALL                                                     \
        Java_com_velmora_android_visualeffect_lock_tidegleam_TestEgl_##name

namespace {
thread_local GlContext gContext;  // one per render thread, as each GLSurfaceView has its own

std::mutex gLogMutex;
std::string gLog;

void collectLog(int, const char* tag, const char* message) {
    std::lock_guard<std::mutex> lock(gLogMutex);
    gLog += std::string(tag) + ": " + message + "\n";
}
}  // namespace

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

// Fills the whole of framebuffer 0 with one colour.
TEST_EGL_JNI(void, clear)(JNIEnv*, jclass, jfloat r, jfloat g, jfloat b, jfloat a) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, gContext.width(), gContext.height());
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Live textures, buffers, programs, shaders and framebuffers of the current context.
TEST_EGL_JNI(jintArray, glObjectCounts)(JNIEnv* env, jclass) {
    const GlObjectCounts c = countGlObjects();
    const jint values[] = {c.textures, c.buffers, c.programs, c.shaders, c.framebuffers};
    jintArray array = env->NewIntArray(5);
    if (array != nullptr) env->SetIntArrayRegion(array, 0, 5, values);
    return array;
}

// The current context's GL error flags, taken (0: none was set).
TEST_EGL_JNI(jint, glError)(JNIEnv*, jclass) {
    GLenum first = GL_NO_ERROR;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        if (first == GL_NO_ERROR) first = e;
    }
    return static_cast<jint>(first);
}

// The C library's random sequence, from which the ink solver draws the sink's
// jitter: seed 1 is where every process starts.
TEST_EGL_JNI(void, seedRandom)(JNIEnv*, jclass, jint seed) { std::srand(static_cast<unsigned>(seed)); }

// From now on every message the library logs is collected.
TEST_EGL_JNI(void, collectLog)(JNIEnv*, jclass) { tidegleamSetLogHook(collectLog); }

// The messages collected since the last call, one a line.
TEST_EGL_JNI(jstring, takeLog)(JNIEnv* env, jclass) {
    std::string text;
    {
        std::lock_guard<std::mutex> lock(gLogMutex);
        text.swap(gLog);
    }
    return env->NewStringUTF(text.c_str());
}
