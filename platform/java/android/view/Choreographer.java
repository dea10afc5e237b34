package android.view;

import java.util.ArrayList;
import java.util.List;

/**
 * Desktop stand-in for Android's Choreographer: one per thread, frame
 * callbacks posted from any thread and run at the next vsync on the thread
 * the choreographer belongs to, each with that vsync's time. The desktop has
 * no display: a test delivers the vsyncs through the package's hooks. Every
 * public member is one of the real class's, with its signature.
 */
public final class Choreographer {
    public interface FrameCallback {
        /** A vsync; frameTimeNanos is its time on the System.nanoTime() clock. */
        void doFrame(long frameTimeNanos);
    }

    private static final ThreadLocal<Choreographer> perThread = ThreadLocal.withInitial(Choreographer::new);

    private final Thread owner = Thread.currentThread();
    private final List<FrameCallback> posted = new ArrayList<>();  // guarded by itself
    private final List<FrameCallback> running = new ArrayList<>();  // the owner's

    Choreographer() {}

    /** The calling thread's choreographer. */
    public static Choreographer getInstance() {
        return perThread.get();
    }

    /** Runs the callback once, at the next vsync; any thread. */
    public void postFrameCallback(FrameCallback callback) {
        postFrameCallbackDelayed(callback, 0);
    }

    /** As postFrameCallback; the desktop's vsyncs are the test's, so the delay is not kept. */
    public void postFrameCallbackDelayed(FrameCallback callback, long delayMillis) {
        if (callback == null) throw new IllegalArgumentException("callback must not be null");
        synchronized (posted) {
            posted.add(callback);
        }
    }

    /** Removes every post of the callback that has not run yet; any thread. */
    public void removeFrameCallback(FrameCallback callback) {
        if (callback == null) throw new IllegalArgumentException("callback must not be null");
        synchronized (posted) {
            while (posted.remove(callback)) {
                // every post of it
            }
        }
    }

    // ------------------------------------------------- the test's vsync hooks

    /** A vsync at frameTimeNanos: the callbacks posted before it run, on the owner thread. */
    void vsync(long frameTimeNanos) {
        if (Thread.currentThread() != owner) {
            throw new IllegalStateException("a choreographer's callbacks run on its own thread");
        }
        synchronized (posted) {
            running.addAll(posted);
            posted.clear();
        }
        try {
            for (FrameCallback callback : running) callback.doFrame(frameTimeNanos);
        } finally {
            running.clear();
        }
    }

    /** Callbacks waiting for the next vsync. */
    int postedCallbacks() {
        synchronized (posted) {
            return posted.size();
        }
    }
}
