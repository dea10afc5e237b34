package com.velmora.android.visualeffect.lock.tidegleam;

import android.graphics.Bitmap;

/**
 * LoadTextures and onDrawFrame called from Java on the loaded library: the
 * answers that come before any GL call, then bitmaps drawn as flat water on a
 * headless EGL context.
 */
final class FrameChecks {
    private static final int BAD_PARAMETER = -1;
    private static final int ALLOCATION_FAILED = -3;
    private static final int SIZE = 64;
    private static final int DETAILS = 8;

    private final float[] positions = new float[DETAILS * DETAILS * 3];
    private final float[] heights = new float[DETAILS * DETAILS * 3];
    private final short[] indices = new short[6 * (DETAILS - 1) * (DETAILS - 1)];
    private final float[] mvp = new float[16];

    private FrameChecks() {}

    /** A uniform 7 x 5 bitmap whose row padding is white: read as pixels, it would show. */
    private static Bitmap paddedBitmap(int r, int g, int b) {
        Bitmap bitmap = Bitmap.createBitmap(7, 5, 7 * 4 + 12, Bitmap.Config.ARGB_8888);
        for (int y = 0; y < 5; y++) {
            for (int x = 0; x < 7; x++) bitmap.setPixelRgba(x, y, r, g, b, 255);
        }
        bitmap.fillPadding((byte) 0xff);
        return bitmap;
    }

    private void frame(float[] positions, boolean alternate) {
        NativeForTidegleam.onDrawFrame(positions, heights, indices, this.positions.length, heights.length,
                indices.length, mvp, SIZE, SIZE, DETAILS, DETAILS, 1.33f, 1.0f, 0.5f, 0.5f,
                1.0f, 1.0f, 1.0f, 0.2f, 1.0f, 20.0f, alternate);
    }

    private static void expectCentre(int r, int g, int b, String what) {
        byte[] p = TestEgl.readPixels(SIZE / 2, SIZE / 2, 1, 1);
        HostTest.expect(Math.abs((p[0] & 0xff) - r) <= 1 && Math.abs((p[1] & 0xff) - g) <= 1
                && Math.abs((p[2] & 0xff) - b) <= 1,
                what + ": " + (p[0] & 0xff) + ", " + (p[1] & 0xff) + ", " + (p[2] & 0xff));
    }

    private void play() {
        NativeForTidegleam.onInitSetting(SIZE, SIZE, false);
        NativeForTidegleam.onInitUVHBuffer();
        NativeForTidegleam.onInitGPU();
        NativeForTidegleam.initWaters(positions, indices, DETAILS * DETAILS, SIZE, SIZE, DETAILS, DETAILS);
        mvp[0] = mvp[5] = 2.0f / SIZE;
        mvp[10] = mvp[15] = 1.0f;
        HostTest.expect(NativeForTidegleam.LoadTextures(paddedBitmap(0, 0, 0), 0) == 0, "water texture");
        HostTest.expect(NativeForTidegleam.LoadTextures(paddedBitmap(9, 9, 9), 1) == 0, "background");
        HostTest.expect(NativeForTidegleam.LoadTextures(paddedBitmap(100, 150, 200), 1) == 0, "background again");
        HostTest.expect(NativeForTidegleam.LoadTextures(paddedBitmap(30, 60, 90), 2) == 0, "alternate");

        // Flat water shows the background alone.
        frame(positions, false);
        expectCentre(100, 150, 200, "background");
        frame(positions, true);
        expectCentre(30, 60, 90, "alternate background");
        // A refused bitmap leaves the slot's texture; a frame without positions draws nothing.
        HostTest.expect(NativeForTidegleam.LoadTextures(Bitmap.createUnlockable(4, 4), 2) == ALLOCATION_FAILED,
                "unlockable");
        frame(null, false);
        expectCentre(30, 60, 90, "nothing drawn without positions");
        frame(positions, true);
        expectCentre(30, 60, 90, "the alternate kept its texture");
    }

    static void run() {
        HostTest.check("LoadTextures and onDrawFrame: bitmaps drawn as flat water", () -> {
            HostTest.expect(TestEgl.makeCurrent(SIZE, SIZE), "an EGL context on this thread");
            try {
                new FrameChecks().play();
            } finally {
                TestEgl.release();
            }
        });
        HostTest.check("LoadTextures: an index outside 0..2 is refused before the bitmap is locked", () -> {
            Bitmap unlockable = Bitmap.createUnlockable(4, 4);
            for (int index : new int[] {-1, 3, Integer.MAX_VALUE, Integer.MIN_VALUE}) {
                HostTest.expect(NativeForTidegleam.LoadTextures(unlockable, index) == BAD_PARAMETER,
                        "bad parameter for index " + index);
            }
        });
        HostTest.check("LoadTextures: a null bitmap is a bad parameter", () -> {
            HostTest.expect(NativeForTidegleam.LoadTextures(null, 1) == BAD_PARAMETER, "bad parameter");
        });
        HostTest.check("LoadTextures: pixels that cannot be locked give the lock's error", () -> {
            HostTest.expect(NativeForTidegleam.LoadTextures(Bitmap.createUnlockable(4, 4), 1) == ALLOCATION_FAILED,
                    "allocation failed");
        });
        HostTest.check("LoadTextures: a format other than ARGB_8888 is unlocked and refused", () -> {
            for (Bitmap.Config config : new Bitmap.Config[] {Bitmap.Config.RGB_565, Bitmap.Config.ALPHA_8}) {
                Bitmap bitmap = Bitmap.createBitmap(6, 3, config);
                HostTest.expect(NativeForTidegleam.LoadTextures(bitmap, 0) == BAD_PARAMETER, "bad parameter " + config);
                HostTest.expect(!bitmap.isLocked(), "unlocked again " + config);
            }
        });
    }
}
