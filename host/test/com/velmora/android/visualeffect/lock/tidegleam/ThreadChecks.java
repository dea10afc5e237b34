package com.velmora.android.visualeffect.lock.tidegleam;

import android.graphics.Bitmap;

/**
 * A host that breaks the thread contract: clearInkValue and onTouch straight
 * from a second thread while the render thread draws ink frames. The library
 * must not freeze the render thread (both threads once joined the same
 * solver worker, and the second join of one thread never returns).
 */
final class ThreadChecks {
    private static final int WIDTH = 240;
    private static final int HEIGHT = 400;
    private static final int DETAILS = 8;
    private static final int FRAMES = 300;

    private ThreadChecks() {}

    static void run() {
        HostTest.check("clearInkValue from a second thread while ink frames draw finishes", () -> {
            final Throwable[] renderFailure = new Throwable[1];
            final boolean[] rendered = new boolean[1];
            Thread render = new Thread(() -> {
                try {
                    rendered[0] = drawInkFrames();
                } catch (Throwable t) {
                    renderFailure[0] = t;
                }
            }, "render");
            Thread ui = new Thread(() -> {
                for (int k = 0; k < 3 * FRAMES && render.isAlive(); k++) {
                    NativeForTidegleam.clearInkValue();
                    if (k % 3 == 0) NativeForTidegleam.onTouch(60 + k % 120, 200, 2, 0.7f);
                    Thread.yield();
                }
            }, "ui");
            render.setDaemon(true);
            ui.setDaemon(true);
            render.start();
            ui.start();
            render.join(120_000);
            ui.join(120_000);
            HostTest.expect(!render.isAlive(), "the render thread finished its frames");
            HostTest.expect(!ui.isAlive(), "the second thread finished its calls");
            if (renderFailure[0] != null) throw new AssertionError(renderFailure[0]);
            HostTest.expect(rendered[0], "an EGL context on the render thread");
        });
    }

    private static Bitmap grey(int v) {
        Bitmap bitmap = Bitmap.createBitmap(4, 4, Bitmap.Config.ARGB_8888);
        for (int y = 0; y < 4; y++) {
            for (int x = 0; x < 4; x++) bitmap.setPixelRgba(x, y, v, v, v, 255);
        }
        return bitmap;
    }

    private static boolean drawInkFrames() {
        if (!TestEgl.makeCurrent(WIDTH, HEIGHT)) return false;
        try {
            float[] positions = new float[DETAILS * DETAILS * 3];
            float[] heights = new float[DETAILS * DETAILS * 3];
            short[] indices = new short[6 * (DETAILS - 1) * (DETAILS - 1)];
            float[] mvp = {2.0f / WIDTH, 0, 0, 0, 0, 2.0f / HEIGHT, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            NativeForTidegleam.onInitSetting(WIDTH, HEIGHT, true);
            NativeForTidegleam.onInitUVHBuffer();
            NativeForTidegleam.onInitGPU();
            for (int slot = 0; slot < 3; slot++) NativeForTidegleam.LoadTextures(grey(60 + 50 * slot), slot);
            NativeForTidegleam.initWaters(positions, indices, DETAILS * DETAILS, WIDTH, HEIGHT, DETAILS, DETAILS);
            NativeForTidegleam.onTouch(120, 200, 0, 1.0f);
            for (int f = 0; f < FRAMES; f++) {
                NativeForTidegleam.onDrawFrame(positions, heights, indices, positions.length, heights.length,
                        indices.length, mvp, WIDTH, HEIGHT, DETAILS, DETAILS, 1.33f, 1.0f, 0.5f, 0.5f,
                        0.2f, 0.4f, 1.0f, 0.2f, 1.0f, 20.0f, false);
            }
            NativeForTidegleam.onTouch(120, 200, 1, 1.0f);
            return true;
        } finally {
            TestEgl.release();
        }
    }
}
