package android.opengl;

import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * Desktop stand-in for Android's GLSurfaceView: only its Renderer interface,
 * the callbacks that the view's render thread makes with its GL context current.
 */
public final class GLSurfaceView {
    private GLSurfaceView() {}

    public interface Renderer {
        /** A new GL context (first start, or after the previous one was lost). */
        void onSurfaceCreated(GL10 gl, EGLConfig config);

        /** The surface size in pixels: after every onSurfaceCreated and on every change. */
        void onSurfaceChanged(GL10 gl, int width, int height);

        /** One frame. */
        void onDrawFrame(GL10 gl);
    }
}
