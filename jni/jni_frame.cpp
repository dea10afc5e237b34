// onDrawFrame: the host's once-per-frame call.
#include <algorithm>

#include "effect/frame_driver.h"
#include "jni/jni_arrays.h"
#include "jni/render_thread.h"

namespace {

// A count from the host, clamped into [0, length of its array].
template <typename Pinned>
int32_t clampCount(jint count, const Pinned& array) {
    return static_cast<int32_t>(std::clamp<int64_t>(count, 0, array.length()));
}

}  // namespace

TIDEGLEAM_JNI(void, onDrawFrame)(JNIEnv* env, jclass, jfloatArray positions, jfloatArray vertexHeights,
                                 jshortArray indices, jint positionCount, jint heightCount,
                                 jint indexCount, jfloatArray mvpMatrix, jint meshSizeWidth,
                                 jint meshSizeHeight, jint numDetailsWidth, jint numDetailsHeight,
                                 jfloat refractiveIndex, jfloat blend, jfloat alphaRatio1Base,
                                 jfloat alphaRatio2Base, jfloat inkRed, jfloat inkGreen, jfloat inkBlue,
                                 jfloat fresnelRatio, jfloat specularRatio, jfloat exponent,
                                 jboolean alternateBackground) {
    noteRenderThread();
    PinnedFloats pinnedPositions(env, positions);
    PinnedFloats pinnedHeights(env, vertexHeights);
    PinnedFloats pinnedMatrix(env, mvpMatrix);
    PinnedShorts pinnedIndices(env, indices);

    // A missing array or a matrix of fewer than 16 floats leaves nothing to
    // draw (isDrawable is false for null pointers); the frame still runs.
    const bool complete = pinnedPositions.ok() && pinnedHeights.ok() && pinnedIndices.ok() &&
                          pinnedMatrix.holds(16);
    WaterMesh mesh{};
    if (complete) {
        mesh.positions = pinnedPositions.data();
        mesh.vertexHeights = pinnedHeights.data();
        mesh.indices = reinterpret_cast<const uint16_t*>(pinnedIndices.data());
        mesh.positionCount = clampCount(positionCount, pinnedPositions);
        mesh.heightCount = clampCount(heightCount, pinnedHeights);
        mesh.indexCount = clampCount(indexCount, pinnedIndices);
        mesh.mvpMatrix = pinnedMatrix.data();
    }
    mesh.meshSizeWidth = meshSizeWidth;
    mesh.meshSizeHeight = meshSizeHeight;
    mesh.numDetailsWidth = numDetailsWidth;
    mesh.numDetailsHeight = numDetailsHeight;
    const WaterShading shading{refractiveIndex, blend,         alphaRatio1Base, alphaRatio2Base,
                               fresnelRatio,    specularRatio, exponent};

    runFrame(gEffect, gTouch, mesh, shading, InkColor{inkRed, inkGreen, inkBlue},
             alternateBackground != 0);

    pinnedPositions.release();
    pinnedHeights.release();
    pinnedMatrix.release();
    pinnedIndices.release();
}
