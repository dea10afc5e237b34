package com.velmora.android.visualeffect.lock.tidegleam;

/**
 * A headless EGL context current on the calling thread, standing in for the
 * context GLSurfaceView gives an app's render thread; pixel read-back, the
 * context's GL object counts and error flags, the library's log and the C library's random
 * sequence.
 */
final class TestEgl {
    static {
        System.loadLibrary("tidegleam_test_egl");
    }

    private TestEgl() {}

    /** Makes a width x height pbuffer context current; false on failure. */
    static native boolean makeCurrent(int width, int height);

    /** Releases and destroys the context. */
    static native void release();

    /** RGBA bytes of a rectangle of the default framebuffer, rows bottom to top. */
    static native byte[] readPixels(int x, int y, int width, int height);

    /** Fills the whole default framebuffer with one colour. */
    static native void clear(float r, float g, float b, float a);

    /** Live textures, buffers, programs, shaders and framebuffers of the current context. */
    static native int[] glObjectCounts();

    /** The first GL error flag the current context had set (all taken), or 0. */
    static native int glError();

    /** Seeds the C library's random sequence (the ink solver's sink jitter); 1 is every process's start. */
    static native void seedRandom(int seed);

    /** Starts collecting every message the library logs. */
    static native void collectLog();

    /** The messages collected since the last call, one a line. */
    static native String takeLog();
}
