package android.opengl;

/** What a GLSurfaceView stand-in's GL thread has been asked, through its package hooks. */
public final class GlThreads {
    private GlThreads() {}

    public static int started(GLSurfaceView view) {
        return view.threadsStarted();
    }

    public static boolean running(GLSurfaceView view) {
        return view.threadRunning();
    }

    public static boolean paused(GLSurfaceView view) {
        return view.threadPaused();
    }

    public static boolean takeRenderRequest(GLSurfaceView view) {
        return view.takeRenderRequest();
    }

    public static boolean takeContextRelease(GLSurfaceView view) {
        return view.takeContextRelease();
    }
}
