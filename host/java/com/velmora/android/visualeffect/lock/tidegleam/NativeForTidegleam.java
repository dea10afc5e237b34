package com.velmora.android.visualeffect.lock.tidegleam;

import android.graphics.Bitmap;

/**
 * The native side of the Tidegleam lock-screen effect.
 *
 * <p><b>Threads.</b> Call every method on the render thread: the thread that holds the GL
 * context and calls {@link #onDrawFrame} (with GLSurfaceView, its GL thread). Touches and
 * "clear ink" from the UI thread must be posted to the render thread (for example with
 * {@code GLSurfaceView.queueEvent}). A call from another thread still finishes and never
 * freezes the render thread, but the library's state is then shared between two threads
 * without synchronisation; the first such call of each method writes a warning to the log
 * ("... called off the render thread; post it to the render thread").
 */
public final class NativeForTidegleam {
    static {
        System.loadLibrary("velmoraTidegleam");
    }

    private NativeForTidegleam() {}

    /** Surface size in pixels and the ink switch; resets the settings. */
    public static native void onInitSetting(int width, int height, boolean inkEnabled);

    /**
     * In each new GL context: forgets the old GL names and makes the mesh buffers. Called again
     * in the context it was set up in, it first deletes the GL objects the library made there.
     */
    public static native void onInitUVHBuffer();

    /**
     * Builds shaders, programs and, with ink, render targets and solver grids. With ink on, ink
     * targets beyond the context's GL_MAX_TEXTURE_SIZE build (and frames draw) water only.
     */
    public static native void onInitGPU();

    /**
     * Uploads an RGBA_8888 bitmap into slot 0 (water), 1 (background) or 2 (alternate). Returns 0,
     * or a negative Android bitmap result: -1 (bad parameter) also for a bitmap wider or higher
     * than GL_MAX_TEXTURE_SIZE or one GL refuses, -3 (allocation failed) when GL has no memory for
     * it; the slot then keeps its texture. GL's error flags are clear after the call.
     */
    public static native int LoadTextures(Bitmap bitmap, int index);

    /**
     * Fills the water mesh: 3 floats per vertex, column by column (vertex c x numDetailsHeight + r),
     * and 6 x (numDetailsWidth - 1) x (numDetailsHeight - 1) triangle indices (values modulo 65536).
     * The index list covers each grid square with two counter-clockwise triangles in that same
     * vertex order, for any pair of counts. Counts below 2, short or null arrays change nothing.
     */
    public static native void initWaters(float[] positions, short[] indices, int vertexCount,
            int meshSizeWidth, int meshSizeHeight, int numDetailsWidth, int numDetailsHeight);

    /** Advances the water grids one step; returns 1 when calm (or not checked), else 0. */
    public static native int move(float[] velocities, float[] heights, int firstColumn, int firstRow,
            int endColumn, int endRow, int rowStride, int ignored, boolean checkCalm, float damping,
            float waveSpeed);

    public static native void ripple(float[] grid, int areaWidth, int areaHeight, int columns, int rows,
            float x, float y, float strength);

    public static native void onDrawFrame(float[] positions, float[] vertexHeights, short[] indices,
            int positionCount, int heightCount, int indexCount, float[] mvpMatrix,
            int meshSizeWidth, int meshSizeHeight, int numDetailsWidth, int numDetailsHeight,
            float refractiveIndex, float blend, float alphaRatio1Base, float alphaRatio2Base,
            float inkRed, float inkGreen, float inkBlue, float fresnelRatio, float specularRatio,
            float exponent, boolean alternateBackground);

    /** Touch action codes: 0 down, 1 up, 2 move, 3 cancel. */
    public static native void onTouch(int x, int y, int action, float pressure);

    public static native void clearInkValue();

    /** 1 while ink is shown, 0 after clearing. */
    public static native int getClearInkValue();
}
