// JNI entry points that set up and reset the effect.
#include "effect/effect_api.h"
#include "jni/jni_arrays.h"
#include "jni/render_thread.h"

TIDEGLEAM_JNI(void, onInitSetting)(JNIEnv*, jclass, jint width, jint height, jboolean inkEnabled) {
    // Does not warn about this call itself, since it may begin a set-up on a new thread.
    noteSetupStart();
    tidegleam::onInitSetting(width, height, inkEnabled != 0);
}

TIDEGLEAM_JNI(void, onInitUVHBuffer)(JNIEnv*, jclass) {
    // Makes this the render thread and settles a pending onInitSetting: if that came from another
    // thread, it is warned about now.
    noteRenderThread();
    tidegleam::onInitUVHBuffer();
}

TIDEGLEAM_JNI(void, onInitGPU)(JNIEnv*, jclass) {
    checkRenderThread(EntryPoint::onInitGPU);
    tidegleam::onInitGPU();
}

TIDEGLEAM_JNI(void, clearInkValue)(JNIEnv*, jclass) {
    checkRenderThread(EntryPoint::clearInkValue);
    tidegleam::clearInkValue();
}

TIDEGLEAM_JNI(jint, getClearInkValue)(JNIEnv*, jclass) {
    checkRenderThread(EntryPoint::getClearInkValue);
    return tidegleam::getClearInkValue();
}
