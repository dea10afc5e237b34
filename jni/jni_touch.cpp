// JNI entry point of the touch events.
#include "effect/effect_api.h"
#include "jni/jni_arrays.h"
#include "jni/render_thread.h"

TIDEGLEAM_JNI(void, onTouch)(JNIEnv*, jclass, jint x, jint y, jint action, jfloat pressure) {
    checkRenderThread(EntryPoint::onTouch);
    tidegleam::onTouch(x, y, action, pressure);
}
