package com.velmora.android.visualeffect.lock.tidegleam;

/**
 * Which vsyncs get an effect frame: at most one each, at most 60 a second,
 * and on average 60 on any faster display. A frame is due every 1/60 s
 * after the last one taken; a vsync up to JITTER_NANOS early still takes
 * it, as real vsync times wander by tens of microseconds. UI thread (or
 * with the pacing lock held).
 */
final class FramePace {
    static final long FRAME_NANOS = 16_666_667L;  // 1/60 s, rounded up: never above 60
    static final long JITTER_NANOS = 1_000_000L;

    private boolean running;
    private long due;

    /** The next vsync takes a frame whenever it comes (the start, after stillness or a pause). */
    void restart() {
        running = false;
    }

    /** Whether the vsync at frameTimeNanos gets a frame. */
    boolean takeFrame(long frameTimeNanos) {
        long lag = frameTimeNanos - due;
        if (running && lag < -JITTER_NANOS && lag > -FRAME_NANOS) return false;
        // Late by less than a frame: the cadence stays, so 90 Hz takes two
        // vsyncs of three. Early within the jitter, a frame late or more
        // (a gap), or the first: the cadence starts at this vsync, so that
        // a display a little faster than 60 Hz keeps every vsync.
        due = running && lag >= 0 && lag < FRAME_NANOS ? due + FRAME_NANOS : frameTimeNanos + FRAME_NANOS;
        running = true;
        return true;
    }
}
