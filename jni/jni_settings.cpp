// JNI entry points that set up and reset the effect.
#include "effect/gpu_build.h"
#include "jni/jni_arrays.h"
#include "jni/render_thread.h"
#include "effect/settings.h"

TIDEGLEAM_JNI(void, onInitSetting)(JNIEnv*, jclass, jint width, jint height, jboolean inkEnabled) {
    checkRenderThread(EntryPoint::onInitSetting);
    applySettings(gEffect, gTouch, width, height, inkEnabled != 0);
}

TIDEGLEAM_JNI(void, onInitUVHBuffer)(JNIEnv*, jclass) {
    noteRenderThread();
    prepareNewContext(gEffect);
}

TIDEGLEAM_JNI(void, onInitGPU)(JNIEnv*, jclass) {
    checkRenderThread(EntryPoint::onInitGPU);
    joinSolverStep(gEffect);
    buildGpuObjects(gEffect, gTouch.inkEnabled);
}

TIDEGLEAM_JNI(void, clearInkValue)(JNIEnv*, jclass) {
    checkRenderThread(EntryPoint::clearInkValue);
    clearInk(gEffect, gTouch);
}

TIDEGLEAM_JNI(jint, getClearInkValue)(JNIEnv*, jclass) {
    checkRenderThread(EntryPoint::getClearInkValue);
    return inkShownValue(gEffect);
}
