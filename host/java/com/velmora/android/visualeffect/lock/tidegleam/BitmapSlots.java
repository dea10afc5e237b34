package com.velmora.android.visualeffect.lock.tidegleam;

import android.graphics.Bitmap;

/**
 * The renderer's three pictures: those given (on any thread) and not yet
 * uploaded, and per slot the last one the library accepted, which every new
 * context gets again. A refused picture never replaces an accepted one, so
 * the frames after a lost context show what they showed before it.
 */
final class BitmapSlots {
    /** The upload into the library and the refusal's report, the renderer's. */
    interface Loader {
        int loadTexture(Bitmap bitmap, int slot);

        void refused(int slot, Bitmap bitmap, int result);
    }

    static final int SLOTS = 3;
    static final int ALTERNATE = 2;

    // Guarded by this.
    private final Bitmap[] given = new Bitmap[SLOTS];
    private int due;  // bit per slot: given since the last upload (null for the alternate: none)

    // The render thread's.
    private final Bitmap[] accepted = new Bitmap[SLOTS];
    // What slot 2 holds once its alternate is taken away, so that the GL
    // frees the old picture's memory (the library replaces a slot's texture).
    private final Bitmap none = Bitmap.createBitmap(1, 1, Bitmap.Config.ARGB_8888);

    synchronized void give(int slot, Bitmap bitmap) {
        given[slot] = bitmap;
        due |= 1 << slot;
    }

    /** Slot 2 has a picture of its own to draw. Render thread. */
    boolean hasAlternate() {
        return accepted[ALTERNATE] != null;
    }

    /**
     * Uploads what was given since the last call; in a new context also the
     * accepted pictures that nothing new replaces (the context has no
     * texture yet). Render thread.
     */
    void upload(Loader loader, boolean newContext) {
        for (int slot = 0; slot < SLOTS; slot++) {
            Bitmap bitmap;
            boolean isDue;
            synchronized (this) {
                isDue = (due & (1 << slot)) != 0;
                bitmap = given[slot];
                given[slot] = null;
                due &= ~(1 << slot);
            }
            if (isDue && bitmap == null) {  // the alternate taken away: the frames draw the background
                if (accepted[slot] != null && !newContext) loader.loadTexture(none, slot);
                accepted[slot] = null;
                continue;
            }
            if (isDue) {
                int result = loader.loadTexture(bitmap, slot);
                if (result >= 0) {
                    accepted[slot] = bitmap;
                    continue;
                }
                loader.refused(slot, bitmap, result);
            }
            if (newContext && accepted[slot] != null) {
                int result = loader.loadTexture(accepted[slot], slot);
                if (result < 0) {  // no memory for it in this context, say: black, and said
                    loader.refused(slot, accepted[slot], result);
                }
            }
        }
    }
}
