package android.opengl;

import android.content.Context;
import android.util.AttributeSet;
import android.view.SurfaceView;
import javax.microedition.khronos.egl.EGLConfig;
import javax.microedition.khronos.opengles.GL10;

/**
 * Desktop stand-in for Android's GLSurfaceView: the set-up calls with the
 * real class's rules (the context version before the renderer, the renderer
 * once, the render mode after it), its Renderer interface, and what its GL
 * thread is asked: to start with the renderer, to pause and resume (keeping
 * the context when asked to), to render, and to end when the view leaves its
 * window (a new thread when it comes back). The desktop has no GL thread: a
 * test plays it from that state through the package's hooks, or a test
 * subclass overrides the requests. Every public and protected member is one
 * of the real class's, with its signature and constant values.
 */
public class GLSurfaceView extends SurfaceView {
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
    // What the GL thread is asked (guarded by this): threads started, the
    // current one ended, paused, a frame asked for.
    private int threadsStarted;
    private boolean threadEnded;
    private boolean detached;
    private boolean paused;
    private boolean renderRequested;
    private boolean contextReleaseAsked;  // a pause without the context preserved

    public GLSurfaceView(Context context) {
        super(context);
    }

    public GLSurfaceView(Context context, AttributeSet attrs) {
        super(context, attrs);
    }

    public void setPreserveEGLContextOnPause(boolean preserveOnPause) {
        preserveContextOnPause = preserveOnPause;
    }

    public boolean getPreserveEGLContextOnPause() {
        return preserveContextOnPause;
    }

    /** As on Android: once per view; its GL thread starts, rendering continuously. */
    public void setRenderer(Renderer renderer) {
        checkNoRenderer();
        this.renderer = renderer;
        synchronized (this) {
            threadsStarted++;
        }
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
    public synchronized void requestRender() {
        renderRequested = true;
    }

    /** Runs the runnable on the GL thread; any thread. */
    public void queueEvent(Runnable r) {
        if (r == null) throw new IllegalArgumentException("r must not be null");
    }

    /** As on Android: the GL thread pauses (the context released unless preserved); UI thread. */
    public synchronized void onPause() {
        checkRenderer();
        paused = true;
        if (!preserveContextOnPause) contextReleaseAsked = true;
    }

    /** As on Android: the GL thread resumes and draws a frame; UI thread. */
    public synchronized void onResume() {
        checkRenderer();
        paused = false;
        renderRequested = true;
    }

    /** As on Android: a view that comes back to a window gets a new GL thread, unpaused. */
    @Override
    protected void onAttachedToWindow() {
        super.onAttachedToWindow();
        synchronized (this) {
            if (detached && renderer != null) {
                threadsStarted++;
                threadEnded = false;
                paused = false;
                renderRequested = true;
            }
            detached = false;
        }
    }

    /** As on Android: the GL thread ends (its context with it). */
    @Override
    protected void onDetachedFromWindow() {
        synchronized (this) {
            if (renderer != null) threadEnded = true;
            detached = true;
        }
        super.onDetachedFromWindow();
    }

    // ------------------------------------------- the test's GL thread hooks

    synchronized int threadsStarted() {
        return threadsStarted;
    }

    synchronized boolean threadRunning() {
        return threadsStarted > 0 && !threadEnded;
    }

    synchronized boolean threadPaused() {
        return paused;
    }

    /** Whether a frame was asked for since the last call. */
    synchronized boolean takeRenderRequest() {
        boolean was = renderRequested;
        renderRequested = false;
        return was;
    }

    /** Whether a pause since the last call let the context go. */
    synchronized boolean takeContextRelease() {
        boolean was = contextReleaseAsked;
        contextReleaseAsked = false;
        return was;
    }

    private void checkNoRenderer() {
        if (renderer != null) throw new IllegalStateException("setRenderer has already been called for this instance.");
    }

    private void checkRenderer() {
        if (renderer == null) throw new IllegalStateException("setRenderer has not been called for this instance.");
    }
}
