// The water entry points: pin the host's arrays, run the operation (which
// checks them against what the kernel will touch), and release them in the
// order they were pinned. They touch only the host's own arrays, so a host
// may call them on any thread.
#include "effect/effect_api.h"
#include "jni/jni_arrays.h"

TIDEGLEAM_JNI(void, initWaters)
(JNIEnv* env, jclass, jfloatArray positions, jshortArray indices, jint vertexCount, jint meshSizeWidth,
 jint meshSizeHeight, jint numDetailsWidth, jint numDetailsHeight) {
    PinnedFloats pinnedPositions(env, positions);
    PinnedShorts pinnedIndices(env, indices);
    tidegleam::initWaters(pinnedPositions.data(), pinnedPositions.length(),
                          reinterpret_cast<uint16_t*>(pinnedIndices.data()), pinnedIndices.length(),
                          vertexCount, meshSizeWidth, meshSizeHeight, numDetailsWidth, numDetailsHeight);
    pinnedPositions.release();
    pinnedIndices.release();
}

TIDEGLEAM_JNI(jint, move)
(JNIEnv* env, jclass, jfloatArray velocities, jfloatArray heights, jint firstColumn, jint firstRow,
 jint endColumn, jint endRow, jint rowStride, jint /*ignored*/, jboolean checkCalm, jfloat damping,
 jfloat waveSpeed) {
    PinnedFloats pinnedVelocities(env, velocities);
    PinnedFloats pinnedHeights(env, heights);
    const jint result =
        tidegleam::move(pinnedVelocities.data(), pinnedVelocities.length(), pinnedHeights.data(),
                        pinnedHeights.length(), firstColumn, firstRow, endColumn, endRow, rowStride,
                        checkCalm != JNI_FALSE, damping, waveSpeed);
    pinnedVelocities.release();
    pinnedHeights.release();
    return result;
}

TIDEGLEAM_JNI(void, ripple)
(JNIEnv* env, jclass, jfloatArray grid, jint areaWidth, jint areaHeight, jint columns, jint rows, jfloat x,
 jfloat y, jfloat strength) {
    PinnedFloats pinnedGrid(env, grid);
    tidegleam::ripple(pinnedGrid.data(), pinnedGrid.length(), areaWidth, areaHeight, columns, rows, x, y,
                      strength);
    pinnedGrid.release();
}
