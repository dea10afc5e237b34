package android.view;

/** The test's display: vsyncs for a thread's Choreographer stand-in, through its package hooks. */
public final class Vsyncs {
    private Vsyncs() {}

    /** A vsync at frameTimeNanos, delivered on the calling thread to its own choreographer. */
    public static void deliver(long frameTimeNanos) {
        Choreographer.getInstance().vsync(frameTimeNanos);
    }

    /** Frame callbacks posted to the calling thread's choreographer and waiting for a vsync. */
    public static int postedCallbacks() {
        return Choreographer.getInstance().postedCallbacks();
    }
}
