package com.velmora.android.visualeffect.lock.tidegleam;

import java.util.concurrent.BlockingQueue;
import java.util.concurrent.Callable;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.FutureTask;
import java.util.concurrent.LinkedBlockingQueue;

/**
 * A render thread as GLSurfaceView has one: its own thread, a GL context made
 * current on it (a headless pbuffer), and the renderer's callbacks called
 * there, one task at a time, while other threads queue touches.
 */
final class RenderThread implements AutoCloseable {
    interface Task {
        void run() throws Exception;
    }

    private final BlockingQueue<FutureTask<?>> tasks = new LinkedBlockingQueue<>();
    private final Thread thread;
    private boolean stopped;

    RenderThread() {
        thread = new Thread(this::loop, "render thread");
        thread.setDaemon(true);
        thread.start();
    }

    private void loop() {
        try {
            while (!stopped) tasks.take().run();
        } catch (InterruptedException e) {
            // ends the thread
        } finally {
            TestEgl.release();
        }
    }

    Thread thread() {
        return thread;
    }

    /** Runs the task on the render thread and waits for it; its exception is rethrown. */
    <T> T call(Callable<T> task) throws Exception {
        FutureTask<T> future = new FutureTask<>(task);
        tasks.add(future);
        try {
            return future.get();
        } catch (ExecutionException e) {
            Throwable cause = e.getCause();
            if (cause instanceof Exception) throw (Exception) cause;
            if (cause instanceof Error) throw (Error) cause;
            throw e;
        }
    }

    void run(Task task) throws Exception {
        call(() -> {
            task.run();
            return null;
        });
    }

    /**
     * What GLSurfaceView does for a new context: the old one released, a new
     * one current (a pbuffer of at least the surface's size), then
     * onSurfaceCreated and onSurfaceChanged.
     */
    void newContext(TidegleamRenderer renderer, int width, int height) throws Exception {
        newContext(renderer, width, height, width, height);
    }

    void newContext(TidegleamRenderer renderer, int width, int height, int pbufferWidth, int pbufferHeight)
            throws Exception {
        run(() -> {
            TestEgl.release();
            HostTest.expect(TestEgl.makeCurrent(pbufferWidth, pbufferHeight), "an EGL context on the render thread");
            renderer.onSurfaceCreated(null, null);
            renderer.onSurfaceChanged(null, width, height);
        });
    }

    /** One frame, then the surface's pixels (RGBA, rows bottom to top). */
    byte[] frame(TidegleamRenderer renderer, int width, int height) throws Exception {
        return call(() -> {
            renderer.onDrawFrame(null);
            return TestEgl.readPixels(0, 0, width, height);
        });
    }

    void frames(TidegleamRenderer renderer, int count) throws Exception {
        run(() -> {
            for (int i = 0; i < count; i++) renderer.onDrawFrame(null);
        });
    }

    @Override
    public void close() throws Exception {
        run(() -> stopped = true);
        thread.join();
    }
}
