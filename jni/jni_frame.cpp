// onDrawFrame: the host's once-per-frame call.
#include "effect/effect_api.h"
#include "jni/jni_arrays.h"
#include "jni/render_thread.h"

TIDEGLEAM_JNI(void, onDrawFrame)(JNIEnv* env, jclass, jfloatArray positions, jfloatArray vertexHeights,
                                 jshortArray indices, jint positionCount, jint heightCount,
                                 jint indexCount, jfloatArray mvpMatrix, jint meshSizeWidth,
                                 jint meshSizeHeight, jint numDetailsWidth, jint numDetailsHeight,
                                 jfloat refractiveIndex, jfloat blend, jfloat alphaRatio1Base,
                                 jfloat alphaRatio2Base, jfloat inkRed, jfloat inkGreen, jfloat inkBlue,
                                 jfloat fresnelRatio, jfloat specularRatio, jfloat exponent,
                                 jboolean alternateBackground) {
    // Adopts the calling thread instead of checking it: a frame drawn on a new thread moves the
    // render thread there, and later calls such as LoadTextures or onTouch are compared with that
    // thread.
    noteRenderThread();
    PinnedFloats pinnedPositions(env, positions);
    PinnedFloats pinnedHeights(env, vertexHeights);
    PinnedFloats pinnedMatrix(env, mvpMatrix);
    PinnedShorts pinnedIndices(env, indices);

    // The mesh borrows the pinned memory, so its pointers are good only until the releases below.
    // Each array goes in with its real length, while the counts are what the host claims, which
    // lets the two be compared. Initialisation is by position, so the order here must match the
    // fields of FrameMesh.
    const tidegleam::FrameMesh mesh{pinnedPositions.data(),
                                    pinnedPositions.length(),
                                    pinnedHeights.data(),
                                    pinnedHeights.length(),
                                    reinterpret_cast<const uint16_t*>(pinnedIndices.data()),
                                    pinnedIndices.length(),
                                    positionCount,
                                    heightCount,
                                    indexCount,
                                    pinnedMatrix.data(),
                                    pinnedMatrix.length(),
                                    meshSizeWidth,
                                    meshSizeHeight,
                                    numDetailsWidth,
                                    numDetailsHeight};
    // Seven floats in a row: swapping two of them would still compile, so check the order against
    // Shading when either changes.
    const tidegleam::Shading shading{refractiveIndex, blend,         alphaRatio1Base, alphaRatio2Base,
                                     fresnelRatio,    specularRatio, exponent};
    tidegleam::onDrawFrame(mesh, shading, tidegleam::InkColor{inkRed, inkGreen, inkBlue},
                           alternateBackground != 0);

    // Left to the destructors, the arrays would be released in reverse, indices first. After these
    // calls the destructors find null pointers and do nothing.
    pinnedPositions.release();
    pinnedHeights.release();
    pinnedMatrix.release();
    pinnedIndices.release();
}
