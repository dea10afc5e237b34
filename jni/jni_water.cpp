// The water entry points: check the host's arrays against what the kernel will
// touch, pin them, run the kernel, and release them in the order they were
// pinned. A missing array, arguments that do not fit or a failed pin change
// nothing (move then answers 1).
#include "jni/jni_arrays.h"
#include "jni/render_thread.h"
#include "water/water.h"
#include "water/water_checks.h"

TIDEGLEAM_JNI(void, initWaters)
(JNIEnv* env, jclass, jfloatArray positions, jshortArray indices, jint vertexCount, jint meshSizeWidth,
 jint meshSizeHeight, jint numDetailsWidth, jint numDetailsHeight) {
    checkRenderThread(EntryPoint::initWaters);
    if (!meshArraysFit(hostArrayLength(env, positions), hostArrayLength(env, indices), vertexCount,
                       numDetailsWidth, numDetailsHeight))
        return;
    PinnedFloats pinnedPositions(env, positions);
    if (!pinnedPositions.ok()) return;
    PinnedShorts pinnedIndices(env, indices);
    if (pinnedIndices.ok()) {
        initWaterMesh(pinnedPositions.data(), reinterpret_cast<uint16_t*>(pinnedIndices.data()), vertexCount,
                      meshSizeWidth, meshSizeHeight, numDetailsWidth, numDetailsHeight);
    }
    pinnedPositions.release();
    pinnedIndices.release();
}

TIDEGLEAM_JNI(jint, move)
(JNIEnv* env, jclass, jfloatArray velocities, jfloatArray heights, jint firstColumn, jint firstRow,
 jint endColumn, jint endRow, jint rowStride, jint /*ignored*/, jboolean checkCalm, jfloat damping,
 jfloat waveSpeed) {
    checkRenderThread(EntryPoint::move);
    if (!waveBlockFits(hostArrayLength(env, velocities), hostArrayLength(env, heights), firstColumn, firstRow,
                       endColumn, endRow, rowStride))
        return 1;
    PinnedFloats pinnedVelocities(env, velocities);
    if (!pinnedVelocities.ok()) return 1;
    PinnedFloats pinnedHeights(env, heights);
    jint result = 1;
    if (pinnedHeights.ok()) {
        result = moveWater(pinnedVelocities.data(), pinnedHeights.data(), firstColumn, firstRow, endColumn,
                           endRow, rowStride, checkCalm != JNI_FALSE, damping, waveSpeed);
    }
    pinnedVelocities.release();
    pinnedHeights.release();
    return result;
}

TIDEGLEAM_JNI(void, ripple)
(JNIEnv* env, jclass, jfloatArray grid, jint areaWidth, jint areaHeight, jint columns, jint rows, jfloat x,
 jfloat y, jfloat strength) {
    checkRenderThread(EntryPoint::ripple);
    if (!rippleGridFits(hostArrayLength(env, grid), columns, rows)) return;
    PinnedFloats pinnedGrid(env, grid);
    if (pinnedGrid.ok()) rippleWater(pinnedGrid.data(), areaWidth, areaHeight, columns, rows, x, y, strength);
    pinnedGrid.release();
}
