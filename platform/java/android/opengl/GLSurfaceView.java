package android.opengl;

import android.content.Context;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * Desktop stand-in for Android's GLSurfaceView: the set-up calls with the
 * real class's rules (the context version before the renderer, the renderer
 * once, the render mode after it) and its Renderer interface. The desktop has
 * no window and no GL thread of the view's own: requestRender, queueEvent,
 * onPause and onResume do nothing here, and a test subclass that plays the
 * GL thread overrides them. Every member is one of the real class's, with its
 * signature and constant values.
 */
public class GLSurfaceView {
    public static final int RENDERMODE_WHEN_DIRTY = 0;
    public static final int RENDERMODE_CONTINUOUSLY = 1;

    public interface Renderer {
        /** A new GL context (first start, or after the previous one was lost). */
        void onSurfaceCreated(GL10 gl, EGLConfig config);

        /** The surface size in pixels: after every onSurfaceCreated and on every change. */
        void onSurfaceChanged(GL10 gl, int width, int height);

        /** One frame. */
        void onDrawFrame(GL10 gl);
    }

    private Renderer renderer;
    private int renderMode = RENDERMODE_CONTINUOUSLY;
    private int clientVersion;
    private boolean preserveContextOnPause;

    public GLSurfaceView(Context context) {}

    public void setPreserveEGLContextOnPause(boolean preserveOnPause) {
        preserveContextOnPause = preserveOnPause;
    }

    public boolean getPreserveEGLContextOnPause() {
        return preserveContextOnPause;
    }

    /** As on Android: once per view; the view then renders continuously. */
    public void setRenderer(Renderer renderer) {
        checkNoRenderer();
        this.renderer = renderer;
    }

    /** As on Android: before setRenderer. */
    public void setEGLContextClientVersion(int version) {
        checkNoRenderer();
        clientVersion = version;
    }

    /** As on Android: after setRenderer, RENDERMODE_WHEN_DIRTY or RENDERMODE_CONTINUOUSLY. */
    public void setRenderMode(int renderMode) {
        checkRenderer();
        if (renderMode != RENDERMODE_WHEN_DIRTY && renderMode != RENDERMODE_CONTINUOUSLY) {
            throw new IllegalArgumentException("renderMode");
        }
        this.renderMode = renderMode;
    }

    public int getRenderMode() {
        checkRenderer();
        return renderMode;
    }

    /** Asks the GL thread for a frame; any thread. */
    public void requestRender() {}

    /** Runs the runnable on the GL thread; any thread. */
    public void queueEvent(Runnable r) {
        if (r == null) throw new IllegalArgumentException("r must not be null");
    }

    public void onPause() {}

    public void onResume() {}

    private void checkNoRenderer() {
        if (renderer != null) throw new IllegalStateException("setRenderer has already been called for this instance.");
    }

    private void checkRenderer() {
        if (renderer == null) throw new IllegalStateException("setRenderer has not been called for this instance.");
    }
}
