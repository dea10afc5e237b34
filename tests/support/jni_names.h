// Short names for the JNI entry points in tests: JNI_move(env, nullptr, ...).
#pragma once

#include "jni/jni_entry_points.h"

// The call's arguments stay outside the macro, so JNI_move(env, nullptr, ...) becomes a plain C++
// call of the symbol TIDEGLEAM_JNI_NAME(move) yields, and the compiler checks its arguments
// without a Java method lookup.
#define JNI_onInitSetting TIDEGLEAM_JNI_NAME(onInitSetting)
#define JNI_onInitUVHBuffer TIDEGLEAM_JNI_NAME(onInitUVHBuffer)
#define JNI_onInitGPU TIDEGLEAM_JNI_NAME(onInitGPU)
#define JNI_LoadTextures TIDEGLEAM_JNI_NAME(LoadTextures)
#define JNI_initWaters TIDEGLEAM_JNI_NAME(initWaters)
#define JNI_move TIDEGLEAM_JNI_NAME(move)
#define JNI_ripple TIDEGLEAM_JNI_NAME(ripple)
#define JNI_onDrawFrame TIDEGLEAM_JNI_NAME(onDrawFrame)
#define JNI_onTouch TIDEGLEAM_JNI_NAME(onTouch)
#define JNI_clearInkValue TIDEGLEAM_JNI_NAME(clearInkValue)
#define JNI_getClearInkValue TIDEGLEAM_JNI_NAME(getClearInkValue)
