package android.view;

import java.util.ArrayList;
import java.util.List;

/**
 * Desktop stand-in for Android's MotionEvent: an action, the pointers (ids,
 * positions, pressures) and the batched (historical) samples of a move, made
 * with the real class's obtain and addBatch overloads. Every member is one of
 * the real class's, with its signature and constant values.
 */
public final class MotionEvent {
    public static final int ACTION_MASK = 0xff;
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;
    public static final int ACTION_POINTER_INDEX_MASK = 0xff00;
    public static final int ACTION_POINTER_INDEX_SHIFT = 8;

    /** One pointer's position and pressure (the real class has more axes). */
    public static final class PointerCoords {
        public float x;
        public float y;
        public float pressure;
        public float size;

        public PointerCoords() {}
    }

    /** One pointer's id (the real class also has the tool type). */
    public static final class PointerProperties {
        public int id;

        public PointerProperties() {}
    }

    private final int action;
    private final int[] pointerIds;
    // Oldest first; the last is the current sample. Each is x, y, pressure per pointer.
    private final List<float[]> samples = new ArrayList<>();

    private MotionEvent(int action, int[] pointerIds, float[] sample) {
        this.action = action;
        this.pointerIds = pointerIds;
        samples.add(sample);
    }

    /** As on Android: one pointer with id 0, pressure and size 1. */
    public static MotionEvent obtain(long downTime, long eventTime, int action, float x, float y, int metaState) {
        return new MotionEvent(action, new int[] {0}, new float[] {x, y, 1.0f});
    }

    /** As on Android: pointerCount pointers with their ids and coordinates. */
    public static MotionEvent obtain(long downTime, long eventTime, int action, int pointerCount,
            PointerProperties[] pointerProperties, PointerCoords[] pointerCoords, int metaState, int buttonState,
            float xPrecision, float yPrecision, int deviceId, int edgeFlags, int source, int flags) {
        if (pointerCount < 1 || pointerProperties.length < pointerCount || pointerCoords.length < pointerCount) {
            throw new IllegalArgumentException("pointerCount " + pointerCount);
        }
        int[] ids = new int[pointerCount];
        for (int i = 0; i < pointerCount; i++) ids[i] = pointerProperties[i].id;
        return new MotionEvent(action, ids, sample(pointerCoords, pointerCount));
    }

    private static float[] sample(PointerCoords[] coords, int pointerCount) {
        float[] sample = new float[3 * pointerCount];
        for (int i = 0; i < pointerCount; i++) {
            sample[3 * i] = coords[i].x;
            sample[3 * i + 1] = coords[i].y;
            sample[3 * i + 2] = coords[i].pressure;
        }
        return sample;
    }

    /** Adds a newer sample of the first pointer: the current one becomes the newest historical one. */
    public final void addBatch(long eventTime, float x, float y, float pressure, float size, int metaState) {
        float[] sample = current().clone();
        sample[0] = x;
        sample[1] = y;
        sample[2] = pressure;
        samples.add(sample);
    }

    /** Adds a newer sample of every pointer. */
    public final void addBatch(long eventTime, PointerCoords[] pointerCoords, int metaState) {
        if (pointerCoords.length < pointerIds.length) throw new IllegalArgumentException("too few coordinates");
        samples.add(sample(pointerCoords, pointerIds.length));
    }

    public final void recycle() {}

    public final int getAction() { return action; }
    public final int getActionMasked() { return action & ACTION_MASK; }
    public final int getActionIndex() { return (action & ACTION_POINTER_INDEX_MASK) >> ACTION_POINTER_INDEX_SHIFT; }
    public final int getPointerCount() { return pointerIds.length; }

    public final int getPointerId(int pointerIndex) {
        return pointerIds[checkedPointer(pointerIndex)];
    }

    /** The index of the pointer with this id, or -1. */
    public final int findPointerIndex(int pointerId) {
        for (int i = 0; i < pointerIds.length; i++) {
            if (pointerIds[i] == pointerId) return i;
        }
        return -1;
    }

    public final float getX() { return getX(0); }
    public final float getY() { return getY(0); }
    public final float getPressure() { return getPressure(0); }
    public final float getX(int pointerIndex) { return current()[3 * checkedPointer(pointerIndex)]; }
    public final float getY(int pointerIndex) { return current()[3 * checkedPointer(pointerIndex) + 1]; }
    public final float getPressure(int pointerIndex) { return current()[3 * checkedPointer(pointerIndex) + 2]; }

    public final int getHistorySize() { return samples.size() - 1; }
    public final float getHistoricalX(int pos) { return historical(0, pos, 0); }
    public final float getHistoricalY(int pos) { return historical(0, pos, 1); }
    public final float getHistoricalPressure(int pos) { return historical(0, pos, 2); }
    public final float getHistoricalX(int pointerIndex, int pos) { return historical(pointerIndex, pos, 0); }
    public final float getHistoricalY(int pointerIndex, int pos) { return historical(pointerIndex, pos, 1); }
    public final float getHistoricalPressure(int pointerIndex, int pos) { return historical(pointerIndex, pos, 2); }

    private float[] current() {
        return samples.get(samples.size() - 1);
    }

    private int checkedPointer(int pointerIndex) {
        if (pointerIndex < 0 || pointerIndex >= pointerIds.length) {
            throw new IllegalArgumentException("pointerIndex out of range");
        }
        return pointerIndex;
    }

    private float historical(int pointerIndex, int pos, int field) {
        if (pos < 0 || pos >= getHistorySize()) throw new IllegalArgumentException("historyPos out of range");
        return samples.get(pos)[3 * checkedPointer(pointerIndex) + field];
    }
}
