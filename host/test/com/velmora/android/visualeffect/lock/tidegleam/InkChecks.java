package com.velmora.android.visualeffect.lock.tidegleam;

/**
 * Ink through the JVM as an app drives it: set-up, bitmaps, the water mesh,
 * then frames with touches; the ink must show on screen and clear.
 */
final class InkChecks {
    private static final int WIDTH = 360;
    private static final int HEIGHT = 640;
    private static final int DETAILS = 16;

    private final float[] positions = new float[DETAILS * DETAILS * 3];
    private final float[] heights = new float[DETAILS * DETAILS * 3];
    private final short[] indices = new short[6 * (DETAILS - 1) * (DETAILS - 1)];
    private final float[] mvp = new float[16];

    private InkChecks() {}

    static void run() {
        HostTest.check("ink dropped by touches shows on screen and clears", () -> {
            HostTest.expect(TestEgl.makeCurrent(WIDTH, HEIGHT), "an EGL context on this thread");
            try {
                new InkChecks().play();
            } finally {
                TestEgl.release();
            }
        });
    }

    private void frame() {
        // Red ink.
        NativeForTidegleam.onDrawFrame(positions, heights, indices, positions.length, heights.length,
                indices.length, mvp, WIDTH, HEIGHT, DETAILS, DETAILS, 1.33f, 1.0f, 0.5f, 0.5f,
                1.0f, 0.0f, 0.0f, 0.2f, 1.0f, 20.0f, false);
    }

    /** Mean red, green and blue of a 16 x 16 patch around (x, y), y down. */
    private static double[] patch(int x, int y) {
        byte[] p = TestEgl.readPixels(x - 8, HEIGHT - y - 8, 16, 16);
        double[] mean = new double[3];
        for (int k = 0; k < p.length; k += 4) {
            for (int c = 0; c < 3; c++) mean[c] += (p[k + c] & 0xff) / 256.0;
        }
        return mean;
    }

    private static double sum(double[] rgb) { return rgb[0] + rgb[1] + rgb[2]; }

    private void play() {
        NativeForTidegleam.onInitSetting(WIDTH, HEIGHT, true);
        NativeForTidegleam.onInitUVHBuffer();
        NativeForTidegleam.onInitGPU();
        HostTest.expect(NativeForTidegleam.LoadTextures(Pictures.uniformBitmap(40, 60, 80), 0) == 0, "water texture");
        HostTest.expect(NativeForTidegleam.LoadTextures(Pictures.uniformBitmap(170, 180, 190), 1) == 0, "background");
        HostTest.expect(NativeForTidegleam.LoadTextures(Pictures.uniformBitmap(90, 90, 90), 2) == 0, "alternate");
        NativeForTidegleam.initWaters(positions, indices, DETAILS * DETAILS, WIDTH, HEIGHT, DETAILS, DETAILS);
        // Model units are pixels, centred: an orthographic map onto the surface.
        mvp[0] = 2.0f / WIDTH;
        mvp[5] = 2.0f / HEIGHT;
        mvp[10] = 1.0f;
        mvp[15] = 1.0f;

        frame();
        double[] plainTap = patch(180, 420);
        double[] plainDrag = patch(200, 200);

        // A tap, then a drag to the right.
        NativeForTidegleam.onTouch(180, 420, 0, 1.0f);
        NativeForTidegleam.onTouch(180, 420, 1, 1.0f);
        for (int f = 0; f < 14; f++) frame();
        NativeForTidegleam.onTouch(100, 200, 0, 1.0f);
        frame();
        for (int x = 106; x <= 300; x += 6) {
            NativeForTidegleam.onTouch(x, 200, 2, 1.0f);
            frame();
        }
        NativeForTidegleam.onTouch(300, 200, 1, 1.0f);
        frame();
        HostTest.expect(NativeForTidegleam.getClearInkValue() == 1, "ink shown");

        double[] tap = patch(180, 420);
        double[] drag = patch(200, 200);
        HostTest.expect(sum(tap) < sum(plainTap) - 30, "the tap darkens the water");
        HostTest.expect(tap[0] / sum(tap) > plainTap[0] / sum(plainTap) + 0.05, "the tap's ink is red");
        HostTest.expect(sum(drag) < sum(plainDrag) - 30, "the drag darkens the water");
        HostTest.expect(drag[0] / sum(drag) > plainDrag[0] / sum(plainDrag) + 0.05, "the drag's ink is red");

        NativeForTidegleam.clearInkValue();
        frame();
        double[] cleared = patch(180, 420);
        HostTest.expect(Math.abs(sum(cleared) - sum(plainTap)) < 3, "clearing takes the ink off");
    }
}
