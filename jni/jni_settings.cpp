// JNI entry points that set up and reset the effect.
#include "effect/gpu_build.h"
#include "jni/jni_arrays.h"
#include "effect/settings.h"

TIDEGLEAM_JNI(void, onInitSetting)(JNIEnv*, jclass, jint width, jint height, jboolean inkEnabled) {
    applySettings(gEffect, gTouch, width, height, inkEnabled != 0);
}

TIDEGLEAM_JNI(void, onInitUVHBuffer)(JNIEnv*, jclass) { prepareNewContext(gEffect); }

TIDEGLEAM_JNI(void, onInitGPU)(JNIEnv*, jclass) {
    joinSolverStep(gEffect);
    buildGpuObjects(gEffect, gTouch.inkEnabled);
}

TIDEGLEAM_JNI(void, clearInkValue)(JNIEnv*, jclass) { clearInk(gEffect, gTouch); }

TIDEGLEAM_JNI(jint, getClearInkValue)(JNIEnv*, jclass) { return inkShownValue(gEffect); }
