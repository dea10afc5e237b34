package android.view;

/**
 * Desktop stand-in for Android's MotionEvent: one pointer's action, position
 * and pressure, with the batched (historical) positions of a move, made with
 * the real class's obtain and addBatch.
 */
public final class MotionEvent {
    public static final int ACTION_MASK = 0xff;
    public static final int ACTION_DOWN = 0;
    public static final int ACTION_UP = 1;
    public static final int ACTION_MOVE = 2;
    public static final int ACTION_CANCEL = 3;
    public static final int ACTION_POINTER_DOWN = 5;
    public static final int ACTION_POINTER_UP = 6;

    private static final int MAX_HISTORY = 64;

    private final int action;
    private float x;
    private float y;
    private float pressure;
    private int historySize;
    private final float[] history = new float[3 * MAX_HISTORY];

    private MotionEvent(int action, float x, float y, float pressure) {
        this.action = action;
        this.x = x;
        this.y = y;
        this.pressure = pressure;
    }

    /** As on Android: pressure and size 1. */
    public static MotionEvent obtain(long downTime, long eventTime, int action, float x, float y, int metaState) {
        return new MotionEvent(action, x, y, 1.0f);
    }

    /** Adds a newer position: the current one becomes the newest historical one. */
    public void addBatch(long eventTime, float x, float y, float pressure, float size, int metaState) {
        if (historySize == MAX_HISTORY) throw new IllegalStateException("history full");
        history[3 * historySize] = this.x;
        history[3 * historySize + 1] = this.y;
        history[3 * historySize + 2] = this.pressure;
        historySize++;
        this.x = x;
        this.y = y;
        this.pressure = pressure;
    }

    public void recycle() {}

    public int getAction() { return action; }
    public int getActionMasked() { return action & ACTION_MASK; }
    public float getX() { return x; }
    public float getY() { return y; }
    public float getPressure() { return pressure; }
    public int getHistorySize() { return historySize; }
    public float getHistoricalX(int pos) { return historical(pos, 0); }
    public float getHistoricalY(int pos) { return historical(pos, 1); }
    public float getHistoricalPressure(int pos) { return historical(pos, 2); }

    private float historical(int pos, int field) {
        if (pos < 0 || pos >= historySize) throw new IllegalArgumentException("historical position " + pos);
        return history[3 * pos + field];
    }
}
