package com.velmora.android.visualeffect.lock.tidegleam;

import static com.velmora.android.visualeffect.lock.tidegleam.TidegleamRenderer.ACTION_CANCEL;
import static com.velmora.android.visualeffect.lock.tidegleam.TidegleamRenderer.ACTION_DOWN;
import static com.velmora.android.visualeffect.lock.tidegleam.TidegleamRenderer.ACTION_MOVE;
import static com.velmora.android.visualeffect.lock.tidegleam.TidegleamRenderer.ACTION_UP;

/**
 * Bounded queue of touch events and ink clears, filled on any thread and
 * taken whole by the render thread. When full, the oldest move gives way
 * (the event after it carries the finger on); with no move left, the
 * oldest complete tap does, and only then, for a queue of nothing but
 * downs, the oldest event.
 */
final class TouchQueue {
    static final int CLEAR_INK = -1;  // not a touch: clearInkValue at this place in the order

    /** The events of one take, valid until the next. */
    static final class Events {
        final int[] x;
        final int[] y;
        final int[] action;
        final float[] pressure;
        int count;

        Events(int capacity) {
            x = new int[capacity];
            y = new int[capacity];
            action = new int[capacity];
            pressure = new float[capacity];
        }
    }

    private final Events queued;  // in order from index 0
    private final Events taken;

    TouchQueue(int capacity) {
        queued = new Events(capacity);
        taken = new Events(capacity);
    }

    synchronized void add(int x, int y, int action, float pressure) {
        int capacity = queued.x.length;
        if (queued.count == capacity) {
            int last = queued.count - 1;
            if (action == ACTION_MOVE && queued.action[last] == ACTION_MOVE) {
                set(last, x, y, action, pressure);
                return;
            }
            makeRoom();
        }
        set(queued.count++, x, y, action, pressure);
    }

    private void makeRoom() {
        for (int i = 0; i < queued.count; i++) {
            if (queued.action[i] == ACTION_MOVE) {
                remove(i, 1);
                return;
            }
        }
        for (int i = 0; i + 1 < queued.count; i++) {
            int next = queued.action[i + 1];
            if (queued.action[i] == ACTION_DOWN && (next == ACTION_UP || next == ACTION_CANCEL)) {
                remove(i, 2);
                return;
            }
        }
        remove(0, 1);
    }

    private void remove(int at, int n) {
        int rest = queued.count - at - n;
        System.arraycopy(queued.x, at + n, queued.x, at, rest);
        System.arraycopy(queued.y, at + n, queued.y, at, rest);
        System.arraycopy(queued.action, at + n, queued.action, at, rest);
        System.arraycopy(queued.pressure, at + n, queued.pressure, at, rest);
        queued.count -= n;
    }

    private void set(int at, int x, int y, int action, float pressure) {
        queued.x[at] = x;
        queued.y[at] = y;
        queued.action[at] = action;
        queued.pressure[at] = pressure;
    }

    /** Everything queued, in order; the queue is then empty. Render thread only. */
    Events take() {
        synchronized (this) {
            int n = queued.count;
            System.arraycopy(queued.x, 0, taken.x, 0, n);
            System.arraycopy(queued.y, 0, taken.y, 0, n);
            System.arraycopy(queued.action, 0, taken.action, 0, n);
            System.arraycopy(queued.pressure, 0, taken.pressure, 0, n);
            taken.count = n;
            queued.count = 0;
        }
        return taken;
    }
}
