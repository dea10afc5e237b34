package com.velmora.android.visualeffect.lock.tidegleam;

import static com.velmora.android.visualeffect.lock.tidegleam.HostTest.check;
import static com.velmora.android.visualeffect.lock.tidegleam.HostTest.expect;

import android.view.MotionEvent;
import java.util.ArrayList;
import java.util.List;

/**
 * queueTouch(MotionEvent) with several fingers, as a view delivers them: the
 * touch is the first finger, followed by its pointer id, whatever its index.
 */
final class TouchEventChecks {
    private static final int DOWN = TidegleamRenderer.ACTION_DOWN;
    private static final int UP = TidegleamRenderer.ACTION_UP;
    private static final int MOVE = TidegleamRenderer.ACTION_MOVE;
    private static final int CANCEL = TidegleamRenderer.ACTION_CANCEL;
    private static final float PRESSURE = 0.6f;

    private TouchEventChecks() {}

    /** A pointer of an event: its id and position. */
    private static int[] p(int id, int x, int y) {
        return new int[] {id, x, y};
    }

    /** One sample of every pointer. */
    private static MotionEvent.PointerCoords[] coords(int[][] pointers) {
        MotionEvent.PointerCoords[] coords = new MotionEvent.PointerCoords[pointers.length];
        for (int i = 0; i < pointers.length; i++) {
            coords[i] = new MotionEvent.PointerCoords();
            coords[i].x = pointers[i][1];
            coords[i].y = pointers[i][2];
            coords[i].pressure = PRESSURE;
        }
        return coords;
    }

    /** An event with its pointers in index order, as the real class's obtain makes one. */
    static MotionEvent event(int action, int[]... pointers) {
        MotionEvent.PointerProperties[] properties = new MotionEvent.PointerProperties[pointers.length];
        for (int i = 0; i < pointers.length; i++) {
            properties[i] = new MotionEvent.PointerProperties();
            properties[i].id = pointers[i][0];
        }
        return MotionEvent.obtain(0, 0, action, pointers.length, properties, coords(pointers), 0, 0, 1f, 1f, 0, 0,
                0, 0);
    }

    /** ACTION_POINTER_DOWN or _UP of the pointer at that index. */
    static int pointerAction(int action, int index) {
        return action | (index << MotionEvent.ACTION_POINTER_INDEX_SHIFT);
    }

    /** A move whose earlier samples are batched: samples oldest first, the last the current one. */
    private static MotionEvent batchedMove(int[][]... samples) {
        MotionEvent move = event(MotionEvent.ACTION_MOVE, samples[0]);
        for (int s = 1; s < samples.length; s++) move.addBatch(s, coords(samples[s]), 0);
        return move;
    }

    /** Events in order, whether each is taken, and the touches queued ("action x y"). */
    private static final class Case {
        final String name;
        final List<String> queued;
        final List<MotionEvent> events = new ArrayList<>();
        final List<Boolean> taken = new ArrayList<>();

        Case(String name, String... queued) {
            this.name = name;
            this.queued = List.of(queued);
        }

        Case then(boolean taken, MotionEvent event) {
            events.add(event);
            this.taken.add(taken);
            return this;
        }
    }

    private static final int POINTER_DOWN = MotionEvent.ACTION_POINTER_DOWN;
    private static final int POINTER_UP = MotionEvent.ACTION_POINTER_UP;

    private static List<Case> cases() {
        List<Case> cases = new ArrayList<>();
        cases.add(new Case("the first finger lifts while a second stays down: an up where it lifted",
                DOWN + " 10 10", MOVE + " 14 10", UP + " 16 10")
                .then(true, event(MotionEvent.ACTION_DOWN, p(0, 10, 10)))
                .then(false, event(pointerAction(POINTER_DOWN, 1), p(0, 12, 10), p(1, 50, 50)))
                .then(true, event(MotionEvent.ACTION_MOVE, p(0, 14, 10), p(1, 52, 50)))
                .then(true, event(pointerAction(POINTER_UP, 0), p(0, 16, 10), p(1, 54, 50)))
                .then(false, event(MotionEvent.ACTION_MOVE, p(1, 56, 50)))
                .then(false, event(MotionEvent.ACTION_UP, p(1, 58, 50))));
        cases.add(new Case("a second finger lifts first: ignored, the first carries on",
                DOWN + " 10 10", MOVE + " 12 10", MOVE + " 16 10", UP + " 18 10")
                .then(true, event(MotionEvent.ACTION_DOWN, p(0, 10, 10)))
                .then(false, event(pointerAction(POINTER_DOWN, 1), p(0, 10, 10), p(1, 50, 50)))
                .then(true, event(MotionEvent.ACTION_MOVE, p(0, 12, 10), p(1, 52, 50)))
                .then(false, event(pointerAction(POINTER_UP, 1), p(0, 14, 10), p(1, 54, 50)))
                .then(true, event(MotionEvent.ACTION_MOVE, p(0, 16, 10)))
                .then(true, event(MotionEvent.ACTION_UP, p(0, 18, 10))));
        cases.add(new Case("a finger that lands after the first lifted takes its id and is ignored, until the"
                + " next ACTION_DOWN", DOWN + " 10 10", UP + " 14 10", DOWN + " 90 30", UP + " 92 30")
                .then(true, event(MotionEvent.ACTION_DOWN, p(0, 10, 10)))
                .then(false, event(pointerAction(POINTER_DOWN, 1), p(0, 12, 10), p(1, 50, 50)))
                .then(true, event(pointerAction(POINTER_UP, 0), p(0, 14, 10), p(1, 50, 50)))
                .then(false, event(pointerAction(POINTER_DOWN, 0), p(0, 70, 70), p(1, 50, 50)))
                .then(false, event(MotionEvent.ACTION_MOVE, p(0, 72, 70), p(1, 52, 50)))
                .then(false, event(pointerAction(POINTER_UP, 1), p(0, 74, 70), p(1, 54, 50)))
                .then(false, event(MotionEvent.ACTION_UP, p(0, 76, 70)))
                .then(true, event(MotionEvent.ACTION_DOWN, p(0, 90, 30)))
                .then(true, event(MotionEvent.ACTION_UP, p(0, 92, 30))));
        cases.add(new Case("the first finger at another index and with another id: its own batched positions",
                DOWN + " 10 10", MOVE + " 14 11", MOVE + " 16 12", MOVE + " 18 13", CANCEL + " 20 14")
                .then(true, event(MotionEvent.ACTION_DOWN, p(3, 10, 10)))
                .then(false, event(pointerAction(POINTER_DOWN, 0), p(1, 50, 50), p(3, 12, 10)))
                .then(true, batchedMove(new int[][] {p(1, 52, 50), p(3, 14, 11)},
                        new int[][] {p(1, 54, 50), p(3, 16, 12)}, new int[][] {p(1, 56, 50), p(3, 18, 13)}))
                .then(true, event(MotionEvent.ACTION_CANCEL, p(1, 58, 50), p(3, 20, 14))));
        cases.add(new Case("a cancel with no finger followed is ignored, and so are moves after a cancel",
                DOWN + " 10 10", CANCEL + " 11 10")
                .then(false, event(MotionEvent.ACTION_CANCEL, p(0, 5, 5)))
                .then(true, event(MotionEvent.ACTION_DOWN, p(0, 10, 10)))
                .then(true, event(MotionEvent.ACTION_CANCEL, p(0, 11, 10)))
                .then(false, event(MotionEvent.ACTION_MOVE, p(0, 12, 10))));
        cases.add(new Case("a down while a touch is followed starts a new touch with the new finger",
                DOWN + " 10 10", DOWN + " 30 30", MOVE + " 32 30")
                .then(true, event(MotionEvent.ACTION_DOWN, p(0, 10, 10)))
                .then(true, event(MotionEvent.ACTION_DOWN, p(2, 30, 30)))
                .then(true, event(MotionEvent.ACTION_MOVE, p(2, 32, 30)))
                .then(false, event(MotionEvent.ACTION_MOVE, p(0, 12, 10))));
        return cases;
    }

    static void run() {
        for (Case c : cases()) {
            check("queueTouch(MotionEvent): " + c.name, () -> {
                TidegleamRenderer renderer = new TidegleamRenderer(Pictures.uniformBitmap(0, 0, 0),
                        Pictures.uniformBitmap(0, 0, 0), null);
                for (int i = 0; i < c.events.size(); i++) {
                    expect(renderer.queueTouch(c.events.get(i)) == c.taken.get(i),
                            "event " + i + (c.taken.get(i) ? " taken" : " not taken"));
                }
                TouchQueue.Events e = renderer.touches.take();
                List<String> queued = new ArrayList<>();
                for (int i = 0; i < e.count; i++) {
                    queued.add(e.action[i] + " " + e.x[i] + " " + e.y[i]);
                    expect(e.pressure[i] == PRESSURE, "the finger's pressure at " + i + ": " + e.pressure[i]);
                }
                expect(queued.equals(c.queued), "queued " + queued + ", expected " + c.queued);
            });
        }
    }
}
