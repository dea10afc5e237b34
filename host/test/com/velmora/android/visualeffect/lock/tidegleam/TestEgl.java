package com.velmora.android.visualeffect.lock.tidegleam;

/**
 * A headless EGL context current on the calling thread, standing in for the
 * context GLSurfaceView gives an app's render thread; and pixel read-back.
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
}
