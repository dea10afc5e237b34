// Declarations of the JNI entry points, for the desktop tools and tests that
// call them as a host would. The definitions live in the jni_*.cpp files.
#pragma once

#include <jni.h>

// Token pasting puts the entry point's name after the mangled Java package and class, so
// TIDEGLEAM_JNI_NAME(move) ends in NativeForTidegleam_move. The JVM finds a native method by this
// exact symbol, so moving or renaming the Java class without changing the prefix makes its calls
// fail to link.
#define TIDEGLEAM_JNI_NAME(name) Java_com_velmora_android_visualeffect_lock_tidegleam_NativeForTidegleam_##name

extern "C" {
JNIEXPORT void JNICALL TIDEGLEAM_JNI_NAME(onInitSetting)(JNIEnv*, jclass, jint width, jint height,
                                                        jboolean inkEnabled);
JNIEXPORT void JNICALL TIDEGLEAM_JNI_NAME(onInitUVHBuffer)(JNIEnv*, jclass);
JNIEXPORT void JNICALL TIDEGLEAM_JNI_NAME(onInitGPU)(JNIEnv*, jclass);
// Returns 0 on success and a negative ANDROID_BITMAP_RESULT code otherwise; an index that is no
// texture slot gives BAD_PARAMETER before the bitmap is looked at.
JNIEXPORT jint JNICALL TIDEGLEAM_JNI_NAME(LoadTextures)(JNIEnv*, jclass, jobject bitmap, jint index);
// Both arrays are handed on as writable and copied back on release. The indices are treated as
// unsigned 16-bit values, so index 40000 appears in the Java short array as -25536.
JNIEXPORT void JNICALL TIDEGLEAM_JNI_NAME(initWaters)(JNIEnv*, jclass, jfloatArray positions,
                                                     jshortArray indices, jint vertexCount,
                                                     jint meshSizeWidth, jint meshSizeHeight,
                                                     jint numDetailsWidth, jint numDetailsHeight);
// The definition leaves the parameter called ignored unnamed and unread, but it must keep its
// place: Java passes arguments by position, and dropping it on one side alone would shift
// checkCalm and the floats after it.
JNIEXPORT jint JNICALL TIDEGLEAM_JNI_NAME(move)(JNIEnv*, jclass, jfloatArray velocities,
                                               jfloatArray heights, jint firstColumn, jint firstRow,
                                               jint endColumn, jint endRow, jint rowStride,
                                               jint ignored, jboolean checkCalm, jfloat damping,
                                               jfloat waveSpeed);
JNIEXPORT void JNICALL TIDEGLEAM_JNI_NAME(ripple)(JNIEnv*, jclass, jfloatArray grid, jint areaWidth,
                                                 jint areaHeight, jint columns, jint rows, jfloat x,
                                                 jfloat y, jfloat strength);
JNIEXPORT void JNICALL TIDEGLEAM_JNI_NAME(onDrawFrame)(
    JNIEnv*, jclass, jfloatArray positions, jfloatArray vertexHeights, jshortArray indices,
    jint positionCount, jint heightCount, jint indexCount, jfloatArray mvpMatrix, jint meshSizeWidth,
    jint meshSizeHeight, jint numDetailsWidth, jint numDetailsHeight, jfloat refractiveIndex,
    jfloat blend, jfloat alphaRatio1Base, jfloat alphaRatio2Base, jfloat inkRed, jfloat inkGreen,
    jfloat inkBlue, jfloat fresnelRatio, jfloat specularRatio, jfloat exponent,
    jboolean alternateBackground);
JNIEXPORT void JNICALL TIDEGLEAM_JNI_NAME(onTouch)(JNIEnv*, jclass, jint x, jint y, jint action,
                                                  jfloat pressure);
JNIEXPORT void JNICALL TIDEGLEAM_JNI_NAME(clearInkValue)(JNIEnv*, jclass);
JNIEXPORT jint JNICALL TIDEGLEAM_JNI_NAME(getClearInkValue)(JNIEnv*, jclass);
}
