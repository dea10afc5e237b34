package com.velmora.android.visualeffect.lock.tidegleam;

import static com.velmora.android.visualeffect.lock.tidegleam.HostTest.check;
import static com.velmora.android.visualeffect.lock.tidegleam.HostTest.expect;
import static com.velmora.android.visualeffect.lock.tidegleam.Pictures.uniformBitmap;

import android.graphics.Bitmap;
import android.view.MotionEvent;
import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.lang.management.ManagementFactory;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * TidegleamRenderer driven as GLSurfaceView drives it: its callbacks on a
 * render thread with a headless context current, touches from other threads,
 * new contexts, new sizes.
 */
final class RendererChecks {
    private static final int DOWN = TidegleamRenderer.ACTION_DOWN;
    private static final int UP = TidegleamRenderer.ACTION_UP;
    private static final int MOVE = TidegleamRenderer.ACTION_MOVE;
    private static final int CANCEL = TidegleamRenderer.ACTION_CANCEL;
    private static final int[] WATER = {40, 60, 80};
    private static final int[] BACKGROUND = {170, 180, 190};

    private RendererChecks() {}

    static void run() {
        check("touch queue: when full, moves merge and every down, up and clear keeps its place",
                RendererChecks::fullQueue);
        check("queueTouch takes the four actions and a MotionEvent's batched moves, in order",
                RendererChecks::touchInput);
        check("bitmaps and values that cannot work are refused when they are given", RendererChecks::refusals);
        check("touches from a second thread reach the library on the render thread, all and in order; the ink"
                + " shows where they were", RendererChecks::touchesFromAnotherThread);
        check("a new context mid-drag draws again with clear ink; GL objects flat over 50 new contexts",
                RendererChecks::newContextMidDrag);
        check("a size change makes a mesh of the new shape that covers the surface; GL objects stay flat",
                RendererChecks::sizeChanges);
        check("pause and resume, with or without the context kept, change nothing in the picture",
                RendererChecks::pauseAndResume);
        check("pause and resume with ink on and the context kept keep the ink and the frames",
                RendererChecks::pauseAndResumeWithInk);
        check("a rotation sets the library up once; the same size again in the same context does not",
                RendererChecks::setUpsPerSize);
        check("setInkColor refuses a channel that is not finite without throwing, and the colour stays",
                RendererChecks::inkColorRefused);
        check("setShading refuses a value that is not finite without throwing, and the values stay",
                RendererChecks::shadingRefused);
        check("a refused bitmap reaches the app's listener on the render thread and the log; the slot keeps"
                + " its picture, also in a new context", RendererChecks::refusedBitmap);
        check("no alternate frees the old one's texture at the next frame; new contexts upload only what was"
                + " accepted", RendererChecks::uploads);
        check("an alternate background of none is the background, also after it is replaced",
                RendererChecks::noAlternate);
        check("frames with touches allocate nothing on the render thread", RendererChecks::noAllocation);
    }

    private static TidegleamRenderer uniformRenderer() {
        return new TidegleamRenderer(Pictures.uniformBitmap(WATER[0], WATER[1], WATER[2]),
                Pictures.uniformBitmap(BACKGROUND[0], BACKGROUND[1], BACKGROUND[2]),
                Pictures.uniformBitmap(90, 90, 90));
    }

    /** The queue's events as "action x" words, for comparing sequences. */
    private static List<String> words(TouchQueue.Events events) {
        List<String> words = new ArrayList<>();
        for (int i = 0; i < events.count; i++) words.add(events.action[i] + " " + events.x[i]);
        return words;
    }

    private static void fullQueue() {
        int capacity = TidegleamRenderer.TOUCH_QUEUE_CAPACITY;
        // A long drag while no frame runs: down and up stay, the moves that are
        // left keep their order and the last one is the finger's last position.
        TouchQueue drag = new TouchQueue(capacity);
        drag.add(0, 0, DOWN, 1f);
        for (int x = 1; x <= 1000; x++) drag.add(x, 0, MOVE, 1f);
        drag.add(1001, 0, UP, 1f);
        TouchQueue.Events d = drag.take();
        expect(d.count == capacity, "a full queue: " + d.count);
        expect(d.action[0] == DOWN && d.x[0] == 0, "the down first");
        expect(d.action[d.count - 1] == UP && d.x[d.count - 1] == 1001, "the up last");
        expect(d.action[d.count - 2] == MOVE && d.x[d.count - 2] == 1000, "the last move kept");
        for (int i = 2; i < d.count - 1; i++) expect(d.x[i] > d.x[i - 1], "moves in order at " + i);
        expect(drag.take().count == 0, "empty after a take");

        // Taps and clears only: the newest whole taps stay, pairs intact.
        TouchQueue taps = new TouchQueue(capacity);
        for (int x = 0; x < 300; x++) {
            taps.add(x, 0, DOWN, 1f);
            if (x == 150) taps.add(0, 0, TouchQueue.CLEAR_INK, 0f);
            taps.add(x, 0, x % 7 == 0 ? CANCEL : UP, 1f);
        }
        TouchQueue.Events t = taps.take();
        List<String> w = words(t);
        expect(w.contains(TouchQueue.CLEAR_INK + " 0"), "the clear kept");
        expect(t.action[t.count - 1] == UP && t.x[t.count - 1] == 299, "the newest tap kept");
        for (int i = 0, tap = -1; i < t.count; i++) {
            if (t.action[i] == TouchQueue.CLEAR_INK) continue;
            if (t.action[i] == DOWN) {
                expect(t.x[i] > tap, "taps in order");
                tap = t.x[i];
            } else {
                expect(t.x[i] == tap && t.action[i - (t.action[i - 1] == TouchQueue.CLEAR_INK ? 2 : 1)] == DOWN,
                        "each lift after its own down, at " + i);
            }
        }
    }

    private static void touchInput() {
        TidegleamRenderer renderer = uniformRenderer();
        expect(!renderer.queueTouch(1, 2, 4, 1f) && !renderer.queueTouch(1, 2, -1, 1f), "unknown actions refused");
        expect(!renderer.queueTouch(Float.NaN, 2, DOWN, 1f)
                && !renderer.queueTouch(1, Float.POSITIVE_INFINITY, DOWN, 1f), "positions that are not finite");
        expect(!renderer.queueTouch(null), "no event");
        MotionEvent down = MotionEvent.obtain(0, 0, MotionEvent.ACTION_DOWN, 10.4f, 20.6f, 0);
        MotionEvent move = MotionEvent.obtain(0, 16, MotionEvent.ACTION_MOVE, 11f, 21f, 0);
        move.addBatch(20, 12f, 22f, 0.5f, 1f, 0);
        move.addBatch(24, 13f, 23f, 0.5f, 1f, 0);
        MotionEvent secondFinger = MotionEvent.obtain(0, 30, MotionEvent.ACTION_POINTER_DOWN | (1 << 8), 50f, 50f, 0);
        MotionEvent up = MotionEvent.obtain(0, 40, MotionEvent.ACTION_UP, 13f, 23f, 0);
        MotionEvent downAgain = MotionEvent.obtain(50, 50, MotionEvent.ACTION_DOWN, 14f, 24f, 0);
        MotionEvent cancel = MotionEvent.obtain(50, 60, MotionEvent.ACTION_CANCEL, 14f, 24f, 0);
        expect(renderer.queueTouch(down) && renderer.queueTouch(move), "down and move taken");
        expect(!renderer.queueTouch(secondFinger), "a second finger is not taken");
        expect(renderer.queueTouch(up) && renderer.queueTouch(downAgain) && renderer.queueTouch(cancel),
                "up, down and cancel taken");
        renderer.clearInk();
        TouchQueue.Events e = renderer.touches.take();
        expect(words(e).equals(List.of(DOWN + " 10", MOVE + " 11", MOVE + " 12", MOVE + " 13", UP + " 13",
                DOWN + " 14", CANCEL + " 14", TouchQueue.CLEAR_INK + " 0")), "events " + words(e));
        expect(e.y[0] == 21 && e.y[3] == 23, "rounded positions");
        expect(e.pressure[2] == 0.5f && e.pressure[0] == 1f, "pressures");
    }

    private interface Refused {
        void run();
    }

    private static void refusals() {
        Bitmap good = Pictures.uniformBitmap(1, 2, 3);
        Bitmap rgb565 = Bitmap.createBitmap(4, 4, Bitmap.Config.RGB_565);
        TidegleamRenderer renderer = uniformRenderer();
        Object[][] cases = {
            {"no water texture", (Refused) () -> new TidegleamRenderer(null, good, good)},
            {"no background", (Refused) () -> new TidegleamRenderer(good, null, null)},
            {"an RGB_565 background", (Refused) () -> new TidegleamRenderer(good, rgb565, null)},
            {"slot 3", (Refused) () -> renderer.setBitmap(3, good)},
            {"a null bitmap", (Refused) () -> renderer.setBitmap(1, null)},
            {"a null water texture", (Refused) () -> renderer.setBitmap(0, null)},
            {"no shading", (Refused) () -> renderer.setShading(null)},
        };
        for (Object[] c : cases) {
            boolean refused = false;
            try {
                ((Refused) c[1]).run();
            } catch (IllegalArgumentException e) {
                refused = true;
            }
            expect(refused, c[0] + " refused");
        }
        // The shading in force is a copy, unchanged by the caller's object.
        TidegleamRenderer.Shading s = new TidegleamRenderer.Shading();
        s.refractiveIndex = 1.1f;
        renderer.setShading(s);
        s.refractiveIndex = 2.0f;
        expect(renderer.getShading().refractiveIndex == 1.1f, "shading copied");
    }

    /** Records every event the renderer hands to the library, with its thread. */
    private static final class RecordingRenderer extends TidegleamRenderer {
        final List<String> delivered = Collections.synchronizedList(new ArrayList<>());
        final List<Thread> threads = Collections.synchronizedList(new ArrayList<>());

        RecordingRenderer() {
            super(Pictures.uniformBitmap(WATER[0], WATER[1], WATER[2]),
                    Pictures.uniformBitmap(BACKGROUND[0], BACKGROUND[1], BACKGROUND[2]), null);
        }

        @Override
        void deliverTouch(int x, int y, int action, float pressure) {
            delivered.add(action + " " + x + " " + y);
            threads.add(Thread.currentThread());
            super.deliverTouch(x, y, action, pressure);
        }
    }

    /**
     * A UI thread queues the events ("action x y") while the render thread
     * draws frames; paced, it waits after each event until two more frames
     * have begun, so that each frame takes at most one of them.
     */
    private static void touchesFromUiThread(RenderThread render, TidegleamRenderer renderer, List<String> events,
            boolean paced) throws Exception {
        AtomicInteger frames = new AtomicInteger();
        Thread ui = new Thread(() -> {
            for (String s : events) {
                String[] f = s.split(" ");
                int seen = frames.get();
                renderer.queueTouch(Integer.parseInt(f[1]), Integer.parseInt(f[2]), Integer.parseInt(f[0]), 0.8f);
                while (paced && frames.get() < seen + 2) Thread.yield();
            }
        }, "ui thread");
        ui.start();
        render.run(() -> {
            while (ui.isAlive()) {
                frames.incrementAndGet();
                renderer.onDrawFrame(null);
            }
        });
        ui.join();
    }

    private static void touchesFromAnotherThread() throws Exception {
        final int width = 240, height = 320;
        RecordingRenderer renderer = new RecordingRenderer();
        TestEgl.collectLog();
        TestEgl.takeLog();
        // A drag and a tap, one event a frame; then a burst of a drag, many
        // events a frame. Fewer events than the queue holds, so none may merge
        // however the two threads interleave.
        List<String> paced = new ArrayList<>();
        paced.add(DOWN + " 40 80");
        for (int x = 44; x <= 200; x += 4) paced.add(MOVE + " " + x + " 80");
        paced.add(UP + " 200 80");
        paced.add(DOWN + " 90 240");
        paced.add(UP + " 90 240");
        List<String> burst = new ArrayList<>();
        burst.add(DOWN + " 20 160");
        for (int x = 21; x <= 220; x++) burst.add(MOVE + " " + x + " 160");
        burst.add(UP + " 220 160");
        try (RenderThread render = new RenderThread()) {
            render.newContext(renderer, width, height);
            byte[] plain = render.frame(renderer, width, height);
            touchesFromUiThread(render, renderer, paced, true);
            render.frames(renderer, 2);
            byte[] inked = render.frame(renderer, width, height);
            touchesFromUiThread(render, renderer, burst, false);
            render.frames(renderer, 1);

            List<String> sent = new ArrayList<>(paced);
            sent.addAll(burst);
            expect(renderer.delivered.equals(sent), "delivered " + renderer.delivered);
            for (Thread t : renderer.threads) expect(t == render.thread(), "delivered on " + t.getName());
            String log = TestEgl.takeLog();
            expect(!log.contains("render thread"), "the library saw a call off the render thread: " + log);
            // The flow spreads the ink over the frames, but it stays darkest
            // where the finger dropped it.
            double corner = Pictures.sum(Pictures.patchMean(plain, width, height, 230, 310, 6))
                    - Pictures.sum(Pictures.patchMean(inked, width, height, 230, 310, 6));
            for (int[] at : new int[][] {{120, 80}, {90, 240}}) {
                double before = Pictures.sum(Pictures.patchMean(plain, width, height, at[0], at[1], 6));
                double after = Pictures.sum(Pictures.patchMean(inked, width, height, at[0], at[1], 6));
                expect(after < before - 0.1 && before - after > corner, "ink at " + Arrays.toString(at) + ": "
                        + before + " -> " + after + ", the far corner darker by " + corner);
            }
        }
    }

    private static void newContextMidDrag() throws Exception {
        final int width = 180, height = 320;
        TidegleamRenderer renderer = uniformRenderer();
        try (RenderThread render = new RenderThread()) {
            render.newContext(renderer, width, height);
            byte[] plain = render.frame(renderer, width, height);
            renderer.queueTouch(40, 100, DOWN, 0.8f);
            render.frames(renderer, 1);
            int x = 40, y = 100;
            for (; x < 140; x += 5) {
                renderer.queueTouch(x, y, MOVE, 0.8f);
                render.frames(renderer, 1);
            }
            byte[] inked = render.frame(renderer, width, height);
            double plainSum = Pictures.sum(Pictures.patchMean(plain, width, height, 70, 100, 6));
            double inkedSum = Pictures.sum(Pictures.patchMean(inked, width, height, 70, 100, 6));
            expect(inkedSum < plainSum - 0.1, "the drag inks the water: " + plainSum + " -> " + inkedSum);

            int[] counts = null;
            for (int cycle = 0; cycle < 50; cycle++) {
                render.newContext(renderer, width, height);
                if (cycle == 0) {
                    // Ink only darkens; the water's highlights only brighten.
                    byte[] first = render.frame(renderer, width, height);
                    double firstSum = Pictures.sum(Pictures.patchMean(first, width, height, 70, 100, 6));
                    expect(firstSum > plainSum - 0.012, "the ink of the old context is gone: " + plainSum + " -> "
                            + firstSum);
                }
                // The drag goes on, down the surface.
                y += 5;
                renderer.queueTouch(x, y, MOVE, 0.8f);
                render.frames(renderer, 1);
                int[] now = render.call(TestEgl::glObjectCounts);
                if (counts == null) counts = now;
                expect(Arrays.equals(now, counts), "GL objects in new context " + cycle + ": "
                        + Arrays.toString(now) + ", first " + Arrays.toString(counts));
                if (cycle == 0) {
                    for (int i = 0; i < 10; i++) {
                        y += 5;
                        renderer.queueTouch(x, y, MOVE, 0.8f);
                        render.frames(renderer, 1);
                    }
                    byte[] again = render.frame(renderer, width, height);
                    double againSum = Pictures.sum(Pictures.patchMean(again, width, height, x, y - 20, 6));
                    double before = Pictures.sum(Pictures.patchMean(plain, width, height, x, y - 20, 6));
                    expect(againSum < before - 0.1, "the drag inks the water of the new context: " + before + " -> "
                            + againSum);
                }
            }
            renderer.queueTouch(x, y, UP, 0f);
            render.frames(renderer, 2);
        }
    }

    private static void sizeChanges() throws Exception {
        final int side = 320;
        // A black water texture: flat water shows the background exactly.
        TidegleamRenderer renderer = new TidegleamRenderer(Pictures.uniformBitmap(0, 0, 0),
                Pictures.uniformBitmap(BACKGROUND[0], BACKGROUND[1], BACKGROUND[2]), null);
        renderer.setInkEnabled(false);
        int[][] sizes = {{320, 180}, {180, 320}, {320, 320}, {33, 317}, {0, 0}, {-5, 100}, {100, 1 << 20},
            {320, 180}};
        try (RenderThread render = new RenderThread()) {
            render.newContext(renderer, side, side);
            render.frames(renderer, 1);  // the mesh buffers count once bound
            int[] counts = render.call(TestEgl::glObjectCounts);
            for (int round = 0; round < 8; round++) {
                for (int[] size : sizes) {
                    final int w = size[0], h = size[1];
                    byte[] pixels = render.call(() -> {
                        TestEgl.clear(1f, 0f, 1f, 1f);
                        renderer.onSurfaceChanged(null, w, h);
                        renderer.onDrawFrame(null);
                        return TestEgl.readPixels(0, 0, side, side);
                    });
                    boolean drawn = TidegleamRenderer.usableSize(w, h);
                    expect(drawn == (w > 0 && h > 0 && h < (1 << 20)), w + " x " + h + " usable");
                    for (int py = 0; py < side; py++) {
                        for (int px = 0; px < side; px++) {
                            int at = (py * side + px) * 4;
                            boolean inside = drawn && px < w && py < h;
                            int[] want = inside ? BACKGROUND : new int[] {255, 0, 255};
                            for (int c = 0; c < 3; c++) {
                                if (Math.abs((pixels[at + c] & 0xff) - want[c]) > 1) {
                                    throw new AssertionError(w + " x " + h + ": pixel (" + px + ", " + py + ") is "
                                            + (pixels[at] & 0xff) + ", " + (pixels[at + 1] & 0xff) + ", "
                                            + (pixels[at + 2] & 0xff));
                                }
                            }
                        }
                    }
                    if (drawn) {
                        MeshLayout want = MeshLayout.forSurface(w, h,
                                WaterGrid.forSurface(w, h));
                        expect(renderer.meshLayout().sameAs(want), w + " x " + h + ": the mesh of that shape");
                    }
                }
                int[] now = render.call(TestEgl::glObjectCounts);
                expect(Arrays.equals(now, counts), "GL objects after round " + round + ": " + Arrays.toString(now)
                        + ", at first " + Arrays.toString(counts));
            }
        }
    }

    /** A drag and a tap, frame by frame: {frame, action, x, y}. */
    private static final int[][] SCRIPT = script();

    private static int[][] script() {
        List<int[]> events = new ArrayList<>();
        events.add(new int[] {2, DOWN, 40, 100});
        for (int f = 3; f <= 20; f++) events.add(new int[] {f, MOVE, 40 + 6 * (f - 2), 100 + (f - 2)});
        events.add(new int[] {21, UP, 148, 119});
        events.add(new int[] {25, DOWN, 120, 250});
        events.add(new int[] {27, UP, 120, 250});
        return events.toArray(new int[0][]);
    }

    /** What happens to a renderer between two frames of a script. */
    private interface Interruption {
        void happen(RenderThread render, TidegleamRenderer renderer) throws Exception;
    }

    private static final int[] NO_INTERRUPTION = {};
    private static final int[] PAUSES = {12, 24, 30};  // mid-drag, between the tap's down and up, after it

    /** A resume with the context kept, the window surface made again: a size only. */
    private static final Interruption RESUME_IN_KEPT_CONTEXT = (render, renderer) -> render.run(
            () -> renderer.onSurfaceChanged(null, ParityChecks.WIDTH, ParityChecks.HEIGHT));
    private static final Interruption RESUME_IN_NEW_CONTEXT = (render, renderer) -> render.newContext(renderer,
            ParityChecks.WIDTH, ParityChecks.HEIGHT);

    /**
     * 40 frames of SCRIPT with ink on or off; before each frame in
     * interruptAt, the interruption. The C library's random sequence (the
     * ink's sink jitter) starts at the same place in every run.
     */
    private static List<byte[]> playScript(boolean ink, int[] interruptAt, Interruption interruption)
            throws Exception {
        final int width = ParityChecks.WIDTH, height = ParityChecks.HEIGHT;
        TidegleamRenderer renderer = ParityChecks.patternRenderer();
        renderer.setInkEnabled(ink);
        List<byte[]> frames = new ArrayList<>();
        TestEgl.seedRandom(1);
        try (RenderThread render = new RenderThread()) {
            render.newContext(renderer, width, height);
            int next = 0;
            for (int frame = 0; frame < 40; frame++) {
                for (int at : interruptAt) {
                    if (at == frame) interruption.happen(render, renderer);
                }
                for (; next < SCRIPT.length && SCRIPT[next][0] == frame; next++) {
                    renderer.queueTouch(SCRIPT[next][2], SCRIPT[next][3], SCRIPT[next][1], 0.7f);
                }
                frames.add(render.frame(renderer, width, height));
            }
        }
        return frames;
    }

    private static void pauseAndResume() throws Exception {
        List<byte[]> straight = playScript(false, NO_INTERRUPTION, null);
        for (boolean keepContext : new boolean[] {true, false}) {
            List<byte[]> paused = playScript(false, PAUSES, keepContext ? RESUME_IN_KEPT_CONTEXT
                    : RESUME_IN_NEW_CONTEXT);
            for (int f = 0; f < straight.size(); f++) {
                expect(Arrays.equals(straight.get(f), paused.get(f)),
                        "frame " + f + (keepContext ? " with the context kept" : " in a new context"));
            }
        }
        expect(!Arrays.equals(straight.get(5), straight.get(30)), "the script moves the water");
    }

    /**
     * SCRIPT with ink on, straight and with the interruption at PAUSES: every
     * frame within 1/255 of the straight run's, whose ink shows along the
     * drag. The runs start from the library's touch values after a whole
     * SCRIPT (a first run), as earlier checks leave others.
     */
    private static void expectInkFramesUnchanged(Interruption interruption) throws Exception {
        playScript(true, NO_INTERRUPTION, null);
        List<byte[]> straight = playScript(true, NO_INTERRUPTION, null);
        List<byte[]> interrupted = playScript(true, PAUSES, interruption);
        final int width = ParityChecks.WIDTH, height = ParityChecks.HEIGHT;
        double plain = Pictures.sum(Pictures.patchMean(straight.get(0), width, height, 100, 110, 6));
        double inked = Pictures.sum(Pictures.patchMean(straight.get(30), width, height, 100, 110, 6));
        expect(inked < plain - 0.1, "the drag inks the water: " + plain + " -> " + inked);
        for (int f = 0; f < straight.size(); f++) {
            int largest = Pictures.largestDifference(straight.get(f), interrupted.get(f));
            expect(largest <= 1, "frame " + f + " is up to " + largest + "/255 from the straight run's");
        }
    }

    private static void pauseAndResumeWithInk() throws Exception {
        expectInkFramesUnchanged(RESUME_IN_KEPT_CONTEXT);
    }

    private static void inkColorRefused() throws Exception {
        TidegleamRenderer renderer = uniformRenderer();
        expect(renderer.setInkColor(0.2f, 2f, -1f), "a finite colour taken");
        expectInkFramesUnchanged((render, r) -> {
            expect(!r.setInkColor(Float.NaN, 0.5f, 0.5f), "NaN refused");
            expect(!r.setInkColor(0.5f, Float.NEGATIVE_INFINITY, 0.5f), "an infinite channel refused");
        });
    }

    private static void shadingRefused() throws Exception {
        TidegleamRenderer renderer = uniformRenderer();
        TidegleamRenderer.Shading before = renderer.getShading();
        float[] wrong = {Float.NaN, Float.POSITIVE_INFINITY, Float.NEGATIVE_INFINITY};
        for (int field = 0; field < 7; field++) {
            for (float value : wrong) {
                TidegleamRenderer.Shading s = new TidegleamRenderer.Shading();
                s.blend = 0.5f;  // a finite change beside it: none of the values is taken
                if (field == 0) s.refractiveIndex = value;
                if (field == 1) s.blend = value;
                if (field == 2) s.alphaRatio1Base = value;
                if (field == 3) s.alphaRatio2Base = value;
                if (field == 4) s.fresnelRatio = value;
                if (field == 5) s.specularRatio = value;
                if (field == 6) s.exponent = value;
                expect(!renderer.setShading(s), "value " + value + " of field " + field + " refused");
                expect(renderer.getShading().blend == before.blend, "the values stay");
            }
        }
        expectInkFramesUnchanged((render, r) -> {
            TidegleamRenderer.Shading s = r.getShading();
            s.exponent = Float.NaN;
            s.blend = 0.1f;
            expect(!r.setShading(s), "NaN refused");
            s.exponent = Float.POSITIVE_INFINITY;
            expect(!r.setShading(s), "infinity refused");
        });
    }

    /** Records the pictures the renderer hands to the library, as "slot width x height". */
    private static final class UploadingRenderer extends TidegleamRenderer {
        final List<String> uploads = Collections.synchronizedList(new ArrayList<>());

        UploadingRenderer(Bitmap alternate) {
            super(Pictures.uniformBitmap(0, 0, 0), Pictures.uniformBitmap(BACKGROUND[0], BACKGROUND[1],
                    BACKGROUND[2]), alternate);
        }

        @Override
        int loadTexture(Bitmap bitmap, int slot) {
            uploads.add(slot + " " + bitmap.getWidth() + "x" + bitmap.getHeight());
            return super.loadTexture(bitmap, slot);
        }

        List<String> take() {
            List<String> was = new ArrayList<>(uploads);
            uploads.clear();
            return was;
        }
    }

    private static void uploads() throws Exception {
        final int width = 64, height = 96;
        final int[] alternate = {200, 40, 90};
        Bitmap big = Bitmap.createBitmap(256, 128, Bitmap.Config.ARGB_8888);
        Bitmap tooWide = Bitmap.createBitmap(1 << 16, 1, Bitmap.Config.ARGB_8888);
        UploadingRenderer renderer = new UploadingRenderer(big);
        renderer.setInkEnabled(false);
        renderer.setAlternateBackground(true);
        PrintStream standardError = System.err;
        System.setErr(new PrintStream(new ByteArrayOutputStream(), true));  // the refusals' log lines
        try (RenderThread render = new RenderThread()) {
            // {what, the uploads it makes (with the next frame), the picture of the frames after it}
            Object[][] steps = {
                {"a new context", (RenderThread.Task) () -> render.newContext(renderer, width, height),
                    List.of("0 8x8", "1 8x8", "2 256x128"), null},
                {"no alternate", (RenderThread.Task) () -> renderer.setBitmap(2, null), List.of("2 1x1"),
                    BACKGROUND},
                {"a new context", (RenderThread.Task) () -> render.newContext(renderer, width, height),
                    List.of("0 8x8", "1 8x8"), BACKGROUND},
                {"no alternate again, with none", (RenderThread.Task) () -> renderer.setBitmap(2, null), List.of(),
                    BACKGROUND},
                {"an alternate", (RenderThread.Task) () -> renderer.setBitmap(2, uniformBitmap(alternate)),
                    List.of("2 8x8"), alternate},
                {"a refused background", (RenderThread.Task) () -> renderer.setBitmap(1, tooWide),
                    List.of("1 65536x1"), alternate},
                {"a refused alternate", (RenderThread.Task) () -> renderer.setBitmap(2, tooWide),
                    List.of("2 65536x1"), alternate},
                {"a new context: what was accepted", (RenderThread.Task) () -> render.newContext(renderer, width,
                        height), List.of("0 8x8", "1 8x8", "2 8x8"), alternate},
                {"the background chosen", (RenderThread.Task) () -> renderer.setAlternateBackground(false),
                    List.of(), BACKGROUND},
            };
            int[] textures = null;
            for (Object[] step : steps) {
                ((RenderThread.Task) step[1]).run();
                byte[] frame = render.frame(renderer, width, height);
                List<String> made = renderer.take();
                expect(made.equals(step[2]), step[0] + ": uploads " + made + ", expected " + step[2]);
                if (step[3] != null) expectUniform(frame, (int[]) step[3], (String) step[0]);
                // A picture replaces its slot's texture (the 1 x 1 one too): the count stays within a context.
                int[] counts = render.call(TestEgl::glObjectCounts);
                if (textures != null && !((String) step[0]).startsWith("a new context")) {
                    int added = ((String) step[0]).equals("an alternate") ? 1 : 0;  // into an empty slot
                    expect(counts[0] == textures[0] + added, step[0] + ": " + counts[0] + " textures, "
                            + textures[0] + " before");
                }
                textures = counts;
            }
        } finally {
            System.setErr(standardError);
        }
    }

    /** Counts the library set-ups (onInitSetting and onInitGPU) of the renderer. */
    private static final class CountingRenderer extends TidegleamRenderer {
        int setUps;

        CountingRenderer() {
            super(Pictures.uniformBitmap(WATER[0], WATER[1], WATER[2]),
                    Pictures.uniformBitmap(BACKGROUND[0], BACKGROUND[1], BACKGROUND[2]), null);
        }

        @Override
        void setUpLibrary() {
            setUps++;
            super.setUpLibrary();
        }
    }

    private static void setUpsPerSize() throws Exception {
        final int width = 180, height = 320;
        CountingRenderer renderer = new CountingRenderer();
        try (RenderThread render = new RenderThread()) {
            // {what, the set-ups so far}; each step then draws a frame.
            Object[][] steps = {
                {"a new context", (RenderThread.Task) () -> render.newContext(renderer, width, height), 1},
                {"a resume in the kept context (the size twice)", (RenderThread.Task) () -> render.run(() -> {
                    renderer.onSurfaceChanged(null, width, height);
                    renderer.onSurfaceChanged(null, width, height);
                }), 1},
                {"a rotation (the new size twice)", (RenderThread.Task) () -> render.run(() -> {
                    renderer.onSurfaceChanged(null, height, width);
                    renderer.onSurfaceChanged(null, height, width);
                }), 2},
                {"the rotation back", (RenderThread.Task) () -> render.run(
                        () -> renderer.onSurfaceChanged(null, width, height)), 3},
                {"a size that draws nothing, then the size again", (RenderThread.Task) () -> render.run(() -> {
                    renderer.onSurfaceChanged(null, 0, 0);
                    renderer.onSurfaceChanged(null, width, height);
                }), 3},
                {"a new context of the same size", (RenderThread.Task) () -> render.newContext(renderer, width,
                        height), 4},
                {"ink off, then a resume of the same size", (RenderThread.Task) () -> {
                    renderer.setInkEnabled(false);
                    render.run(() -> renderer.onSurfaceChanged(null, width, height));
                }, 5},
            };
            for (Object[] step : steps) {
                ((RenderThread.Task) step[1]).run();
                render.frames(renderer, 2);
                int setUps = render.call(() -> renderer.setUps);
                expect(setUps == (Integer) step[2], step[0] + ": " + setUps + " set-ups, expected " + step[2]);
            }
        }
    }

    /** Every pixel of a surface's frame within 1/255 of one colour. */
    private static void expectUniform(byte[] pixels, int[] rgb, String what) {
        for (int at = 0; at < pixels.length; at += 4) {
            for (int c = 0; c < 3; c++) {
                if (Math.abs((pixels[at + c] & 0xff) - rgb[c]) > 1) {
                    throw new AssertionError(what + ": pixel " + at / 4 + " is " + (pixels[at] & 0xff) + ", "
                            + (pixels[at + 1] & 0xff) + ", " + (pixels[at + 2] & 0xff) + ", not "
                            + Arrays.toString(rgb));
                }
            }
        }
    }

    private static void refusedBitmap() throws Exception {
        final int width = 64, height = 96;
        // Wider than any GL's texture limit.
        Bitmap tooWide = Bitmap.createBitmap(1 << 16, 1, Bitmap.Config.ARGB_8888);
        // A black water texture: flat water shows the background exactly.
        TidegleamRenderer renderer = new TidegleamRenderer(uniformBitmap(0, 0, 0), uniformBitmap(BACKGROUND),
                tooWide);
        renderer.setInkEnabled(false);
        List<String> told = Collections.synchronizedList(new ArrayList<>());
        renderer.setBitmapRefusedListener((slot, result) -> told.add(slot + " " + result + " on "
                + Thread.currentThread().getName()));
        PrintStream standardError = System.err;
        ByteArrayOutputStream logged = new ByteArrayOutputStream();
        System.setErr(new PrintStream(logged, true));
        try (RenderThread render = new RenderThread()) {
            render.newContext(renderer, width, height);
            expectUniform(render.frame(renderer, width, height), BACKGROUND, "the background");
            expect(told.equals(List.of("2 -1 on render thread")), "told of the alternate: " + told);
            renderer.setBitmap(1, tooWide);
            expectUniform(render.frame(renderer, width, height), BACKGROUND, "the background kept");
            expect(told.equals(List.of("2 -1 on render thread", "1 -1 on render thread")),
                    "told of the background: " + told);
            // A lost context: the new one gets the background that was accepted, and no alternate.
            render.newContext(renderer, width, height);
            renderer.setAlternateBackground(true);
            for (int f = 0; f < 2; f++) {
                expectUniform(render.frame(renderer, width, height), BACKGROUND, "the background after a new context");
            }
            expect(told.size() == 2, "a refused bitmap is not tried again: " + told);
        } finally {
            System.setErr(standardError);
        }
        String log = logged.toString();
        expect(log.contains("E/" + TidegleamRenderer.LOG_TAG + ": bitmap of slot 2 (65536 x 1) refused with -1")
                && log.contains("bitmap of slot 1 (65536 x 1) refused with -1"), "logged: " + log);
    }

    private static void noAlternate() throws Exception {
        final int width = 64, height = 96;
        final int[] first = BACKGROUND, second = {60, 120, 30}, third = {20, 20, 200}, alternate = {200, 40, 90};
        TidegleamRenderer renderer = new TidegleamRenderer(uniformBitmap(0, 0, 0), uniformBitmap(first), null);
        renderer.setInkEnabled(false);
        renderer.setAlternateBackground(true);
        try (RenderThread render = new RenderThread()) {
            // {what, the picture of the frames after it}
            Object[][] steps = {
                {"a new context", (RenderThread.Task) () -> render.newContext(renderer, width, height), first},
                {"a new background", (RenderThread.Task) () -> renderer.setBitmap(1, uniformBitmap(second)), second},
                {"an alternate", (RenderThread.Task) () -> renderer.setBitmap(2, uniformBitmap(alternate)), alternate},
                {"no alternate", (RenderThread.Task) () -> renderer.setBitmap(2, null), second},
                {"another background", (RenderThread.Task) () -> renderer.setBitmap(1, uniformBitmap(third)), third},
                {"a new context", (RenderThread.Task) () -> render.newContext(renderer, width, height), third},
                {"the background chosen", (RenderThread.Task) () -> renderer.setAlternateBackground(false), third},
                {"an alternate, not chosen", (RenderThread.Task) () -> renderer.setBitmap(2, uniformBitmap(alternate)),
                    third},
                {"the alternate chosen", (RenderThread.Task) () -> renderer.setAlternateBackground(true), alternate},
            };
            for (Object[] step : steps) {
                ((RenderThread.Task) step[1]).run();
                for (int f = 0; f < 2; f++) {
                    expectUniform(render.frame(renderer, width, height), (int[]) step[2], step[0] + ", frame " + f);
                }
            }
        }
    }

    private static void noAllocation() throws Exception {
        final int width = 180, height = 320;
        TidegleamRenderer renderer = uniformRenderer();
        com.sun.management.ThreadMXBean threads =
                (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
        try (RenderThread render = new RenderThread()) {
            render.newContext(renderer, width, height);
            long allocated = render.call(() -> {
                for (int warmUp = 0; warmUp < 2; warmUp++) {
                    long before = threads.getCurrentThreadAllocatedBytes();
                    for (int f = 0; f < 100; f++) {
                        renderer.queueTouch(20 + f, 100 + f, f == 0 ? DOWN : f == 99 ? UP : MOVE, 0.8f);
                        if (f == 50) renderer.clearInk();
                        renderer.onDrawFrame(null);
                    }
                    if (warmUp == 1) return threads.getCurrentThreadAllocatedBytes() - before;
                }
                return -1L;
            });
            expect(allocated == 0, "bytes allocated by 100 frames: " + allocated);
        }
    }
}
