// JNI entry point of the touch events.
#include "jni/jni_arrays.h"
#include "jni/render_thread.h"
#include "effect/touch_gestures.h"

// No join: the running solver step works on its own copy of the touch values.
TIDEGLEAM_JNI(void, onTouch)(JNIEnv*, jclass, jint x, jint y, jint action, jfloat pressure) {
    checkRenderThread(EntryPoint::onTouch);
    handleTouch(gEffect, gTouch, x, y, action, pressure);
}
