package com.velmora.android.visualeffect.lock.tidegleam;

import static com.velmora.android.visualeffect.lock.tidegleam.TidegleamRenderer.ACTION_CANCEL;
import static com.velmora.android.visualeffect.lock.tidegleam.TidegleamRenderer.ACTION_DOWN;
import static com.velmora.android.visualeffect.lock.tidegleam.TidegleamRenderer.ACTION_UP;

/**
 * The still rule, as the host kit's (hostkit/still_rule): when no further
 * frame can differ from the last by more than 1/255 in any channel of any
 * pixel, so that frames may stop. It counts drawn frames, never seconds,
 * so a host that draws fewer frames a second settles later and never
 * early. Its constants follow from the hosts' water (damping 0.975, wave
 * speed 0.22, 68 cells across the short side), the water shaders, the ink
 * presets and the packed density; the host kit's header derives them.
 * Render thread.
 */
final class StillRule {
    // The direct look (waterAtRest): a height difference to a neighbour
    // that moves the refracted lookup by less than one step of the texture
    // filter on a 2048-texel background; a height whose highlight adds
    // under 0.5/255; velocities under half the slope limit.
    static final float REST_SLOPE = 1.5e-5f;
    static final float REST_HEIGHT = 3.6e-4f;
    static final float REST_VELOCITY = 0.75e-5f;
    // Calm tests in a row for the water to count as resting without the
    // direct look: half a period of the grid's slowest wave, then its decay
    // under the direct look's limits.
    static final int CALM_FRAMES = 143 + 564;
    // Frames after the last touch event or ink change until the ink can
    // change no channel by 0.5/255: a release that may still be a press,
    // the density pass a frame behind, the slowest dissipation an ended
    // gesture leaves.
    static final int INK_FRAMES = 13 + 1 + 117;

    private boolean inkEnabled;
    private boolean fingerDown;
    private boolean changePending = true;  // a touch, clear, setting, picture, size or context waits
    private int calmFrames;      // calm tests in a row, at most CALM_FRAMES
    private boolean waterResting;  // the last frame's direct look
    private int framesSinceInk;  // since the last touch event or ink change, at most INK_FRAMES

    /** An effect just set up with this ink switch: not still until a frame is drawn; no ink yet. */
    void start(boolean inkEnabled) {
        this.inkEnabled = inkEnabled;
        fingerDown = false;
        changePending = true;
        calmFrames = 0;
        waterResting = false;
        framesSinceInk = INK_FRAMES;
    }

    /** A setting or shading value, a bitmap, a size, the alternate background, a new context. */
    void wake() {
        changePending = true;
    }

    /** Clear ink (or a rebuild with another ink switch, after start): the ink's count restarts. */
    void inkChanged() {
        changePending = true;
        framesSinceInk = 0;
    }

    /** A touch event (ACTION_DOWN, UP, MOVE or CANCEL): the ink's count restarts; the finger followed. */
    void touch(int action) {
        changePending = true;
        framesSinceInk = 0;
        if (action == ACTION_DOWN) fingerDown = true;
        if (action == ACTION_UP || action == ACTION_CANCEL) fingerDown = false;
    }

    /** After each drawn frame: the step's calm test and waterAtRest of the grids after it. */
    void frameDrawn(boolean waterCalm, boolean waterResting) {
        changePending = false;
        calmFrames = waterCalm ? (calmFrames < CALM_FRAMES ? calmFrames + 1 : CALM_FRAMES) : 0;
        this.waterResting = waterResting;
        if (framesSinceInk < INK_FRAMES) ++framesSinceInk;
    }

    boolean isStill() {
        if (changePending || fingerDown) return false;
        boolean waterStill = waterResting || calmFrames >= CALM_FRAMES;
        boolean inkStill = !inkEnabled || framesSinceInk >= INK_FRAMES;
        return waterStill && inkStill;
    }

    /**
     * The direct look at the water grids (row-major, columns x rows): every
     * height, every height difference to the left and upper neighbour and
     * every velocity within the rest limits. True for an empty grid; false
     * for a missing one (the calm count decides).
     */
    static boolean waterAtRest(float[] heights, float[] velocities, int columns, int rows) {
        if (columns <= 0 || rows <= 0) return true;
        if (heights == null || velocities == null) return false;
        for (int r = 0; r < rows; r++) {
            int row = r * columns;
            for (int c = 0; c < columns; c++) {
                int at = row + c;
                if (!within(heights[at], REST_HEIGHT) || !within(velocities[at], REST_VELOCITY)) return false;
                if (c > 0 && !within(heights[at] - heights[at - 1], REST_SLOPE)) return false;
                if (r > 0 && !within(heights[at] - heights[at - columns], REST_SLOPE)) return false;
            }
        }
        return true;
    }

    // NaN is never within a limit.
    private static boolean within(float value, float limit) {
        return Math.abs(value) <= limit;
    }
}
