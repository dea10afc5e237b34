package com.velmora.android.visualeffect.lock.tidegleam;

import android.graphics.Bitmap;

/**
 * LoadTextures called from Java on the loaded library: the answers that come
 * before any GL call (this test has no GL context), so they hold on any thread.
 */
final class FrameChecks {
    private static final int BAD_PARAMETER = -1;
    private static final int ALLOCATION_FAILED = -3;

    private FrameChecks() {}

    static void run() {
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
