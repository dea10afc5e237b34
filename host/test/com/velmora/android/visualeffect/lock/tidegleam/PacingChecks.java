package com.velmora.android.visualeffect.lock.tidegleam;

import static com.velmora.android.visualeffect.lock.tidegleam.HostTest.check;
import static com.velmora.android.visualeffect.lock.tidegleam.HostTest.expect;

import android.content.Context;
import android.opengl.GLSurfaceView;
import android.view.Vsyncs;
import java.util.Random;

/**
 * TidegleamRenderer asking for its own frames (attachTo): a simulated display
 * delivers vsyncs with tens of microseconds of jitter to this thread's
 * Choreographer (this thread is the UI thread), and a simulated GL thread
 * draws one frame for each request on a render thread with a headless
 * context. Time is the display's, counted in vsyncs.
 */
final class PacingChecks {
    private static final int WIDTH = 180;
    private static final int HEIGHT = 320;
    private static final long START_NANOS = 5_000_000_000L;
    private static final long JITTER_NANOS = 40_000;
    private static final Context CONTEXT = new Context() {};

    private PacingChecks() {}

    static void run() {
        check("a vsync at 60, 90 and 120 Hz gives 60 effect frames a second while the water moves, one a vsync"
                + " at most", PacingChecks::sixtyFramesASecond);
        check("after a tap the requests stop once still; 10 s then bring no callback, request or frame; a touch"
                + " then is drawn at the next vsync", PacingChecks::stopsWhenStill);
        check("clear ink and every setter while still, from any thread: not still at once, drawn at the next vsync,"
                + " still again", PacingChecks::changesWhileStill);
        check("attachTo refuses no view, a second view and a view with a renderer", PacingChecks::attachRefusals);
        check("paused, no callback or frame; a resume and a new context while still draw a few frames and settle",
                PacingChecks::pauseResumeAndNewContext);
        check("setRenderer and continuous mode: every callback draws a frame, also when still",
                PacingChecks::continuousMode);
        check("the still rule's port decides as the host kit's: reports, frames to still, the direct look",
                PacingChecks::stillRule);
        check("the frame pace: at most one frame a vsync, restarts after gaps, keeps every vsync of a display a"
                + " little off 60 Hz", PacingChecks::framePace);
    }

    /** GLSurfaceView as the simulated GL thread serves it: a frame for each request, or each vsync continuously. */
    static final class SimulatedView extends GLSurfaceView {
        int requests;
        private boolean dirty;

        SimulatedView() {
            super(CONTEXT);
        }

        @Override
        public synchronized void requestRender() {
            requests++;
            dirty = true;
        }

        /** A frame the view draws of its own accord (after a new surface or a resume). */
        synchronized void selfRequest() {
            dirty = true;
        }

        synchronized boolean takeDirty() {
            boolean was = dirty;
            dirty = false;
            return was;
        }
    }

    /** The view, the renderer, the display and the GL thread of one check. */
    static final class Scene implements AutoCloseable {
        final RenderThread render = new RenderThread();
        final SimulatedView view = new SimulatedView();
        final TidegleamRenderer renderer;
        private final long vsyncNanos;
        private final Random jitter = new Random(20261230);
        private long vsyncs;
        private boolean glPaused;
        int frames;  // onDrawFrame calls

        Scene(double hz, boolean attach) throws Exception {
            renderer = new TidegleamRenderer(Pictures.uniformBitmap(40, 60, 80), Pictures.uniformBitmap(170, 180, 190),
                    null);
            vsyncNanos = Math.round(1e9 / hz);
            if (attach) {
                renderer.attachTo(view);
                expect(view.getRenderMode() == GLSurfaceView.RENDERMODE_WHEN_DIRTY, "attachTo: render when dirty");
            } else {
                view.setRenderer(renderer);
            }
            newContext();
        }

        /** What the GL thread does for a new context: the callbacks, then a frame of its own. */
        void newContext() throws Exception {
            render.newContext(renderer, WIDTH, HEIGHT);
            view.selfRequest();
        }

        /** One vsync, then the GL thread's frame if one was asked for; true when a frame was drawn. */
        boolean vsync() throws Exception {
            long t = START_NANOS + ++vsyncs * vsyncNanos + Math.round((2 * jitter.nextDouble() - 1) * JITTER_NANOS);
            int before = view.requests;
            Vsyncs.deliver(t);
            expect(view.requests - before <= 1, "more than one request in a vsync");
            boolean draw = view.getRenderMode() == GLSurfaceView.RENDERMODE_CONTINUOUSLY || view.takeDirty();
            if (!draw || glPaused) return false;
            render.run(() -> renderer.onDrawFrame(null));
            frames++;
            return true;
        }

        /** Vsyncs until the renderer is still and has stopped asking; the frames drawn meanwhile. */
        int framesUntilStill(int limitVsyncs) throws Exception {
            int first = frames;
            for (int i = 0; i < limitVsyncs; i++) {
                vsync();
                if (renderer.isStill() && Vsyncs.postedCallbacks() == 0) return frames - first;
            }
            throw new AssertionError("not still after " + limitVsyncs + " vsyncs");
        }

        void tap(int x, int y) {
            expect(renderer.queueTouch(x, y, TidegleamRenderer.ACTION_DOWN, 0.8f), "down taken");
            expect(renderer.queueTouch(x, y, TidegleamRenderer.ACTION_UP, 0.8f), "up taken");
        }

        void pause() {
            renderer.onPause();
            view.onPause();
            glPaused = true;
        }

        /** A resume: with the context kept, only a size (the same); else a new context. */
        void resume(boolean contextKept) throws Exception {
            view.onResume();
            renderer.onResume();
            glPaused = false;
            if (contextKept) {
                render.run(() -> renderer.onSurfaceChanged(null, WIDTH, HEIGHT));
                view.selfRequest();
            } else {
                newContext();
            }
        }

        /** The last frame's pixels. */
        byte[] pixels() throws Exception {
            return render.call(() -> TestEgl.readPixels(0, 0, WIDTH, HEIGHT));
        }

        @Override
        public void close() throws Exception {
            renderer.onPause();  // no callback of this scene's left for the next
            render.close();
        }
    }

    private static void sixtyFramesASecond() throws Exception {
        for (int hz : new int[] {60, 90, 120}) {
            try (Scene scene = new Scene(hz, true)) {
                scene.framesUntilStill(600);
                scene.tap(WIDTH / 2, HEIGHT / 2);
                expect(!scene.renderer.isStill(), "not still once a touch is queued");
                scene.vsync();
                int first = scene.frames;
                for (int i = 0; i < hz; i++) scene.vsync();
                int perSecond = scene.frames - first;
                System.out.println("     " + hz + " Hz: " + perSecond + " effect frames in a second");
                expect(Math.abs(perSecond - 60) <= 1, hz + " Hz: " + perSecond + " frames in a second");
                expect(!scene.renderer.isStill(), hz + " Hz: the water still moves");
            }
        }
    }

    private static void stopsWhenStill() throws Exception {
        try (Scene scene = new Scene(120, true)) {
            scene.framesUntilStill(600);
            scene.tap(WIDTH / 3, HEIGHT / 3);
            int toStill = scene.framesUntilStill(120 * 60);
            System.out.println("     still " + toStill + " frames after a tap (ink on, 120 Hz display)");
            byte[] last = scene.pixels();
            int requests = scene.view.requests;
            for (int i = 0; i < 120 * 10; i++) {
                expect(!scene.vsync(), "a frame while still, at vsync " + i);
                expect(Vsyncs.postedCallbacks() == 0, "a callback posted while still");
            }
            expect(scene.view.requests == requests, "requests while still: " + (scene.view.requests - requests));
            // Frames the view draws anyway (redraws of the window) are drawn, and show the same picture.
            int largest = 0;
            for (int i = 0; i < 300; i++) {
                scene.render.run(() -> {
                    TestEgl.clear(1, 0, 1, 1);
                    scene.renderer.onDrawFrame(null);
                });
                int off = Pictures.largestDifference(scene.pixels(), last);
                expect(off <= 1, "frame " + i + " drawn while still is " + off + "/255 off the last");
                largest = Math.max(largest, off);
            }
            System.out.println("     300 frames drawn anyway: at most " + largest + "/255 off the last");
            expect(scene.renderer.isStill(), "still after frames drawn anyway");

            // A touch while still: not still at once, drawn at the next vsync.
            int framesBefore = scene.frames;
            expect(scene.renderer.queueTouch(WIDTH / 2, HEIGHT / 2, TidegleamRenderer.ACTION_DOWN, 0.8f), "down");
            expect(!scene.renderer.isStill(), "not still once a touch is queued");
            expect(scene.vsync() && scene.frames == framesBefore + 1, "the touch drawn at the next vsync");
            expect(scene.renderer.touches.take().count == 0, "the touch taken by that frame");
            for (int i = 0; i < 240; i++) scene.vsync();
            expect(!scene.renderer.isStill(), "not still while the finger is down");
            expect(scene.renderer.queueTouch(WIDTH / 2, HEIGHT / 2, TidegleamRenderer.ACTION_UP, 0.8f), "up");
            scene.framesUntilStill(120 * 60);
        }
    }

    private interface Change {
        void apply(TidegleamRenderer renderer);
    }

    private static void changesWhileStill() throws Exception {
        TidegleamRenderer.Shading brighter = new TidegleamRenderer.Shading();
        brighter.specularRatio = 4.0f;
        Object[][] changes = {
            {"clear ink", (Change) TidegleamRenderer::clearInk},
            {"the ink colour", (Change) r -> r.setInkColor(0.1f, 0.8f, 0.3f)},
            {"the shading", (Change) r -> r.setShading(brighter)},
            {"the alternate background", (Change) r -> r.setAlternateBackground(true)},
            {"a bitmap", (Change) r -> r.setBitmap(1, Pictures.uniformBitmap(20, 200, 90))},
            {"ink off", (Change) r -> r.setInkEnabled(false)},
            {"ink on", (Change) r -> r.setInkEnabled(true)},
        };
        try (Scene scene = new Scene(90, true)) {
            scene.framesUntilStill(600);
            for (Object[] c : changes) {
                // From a thread of its own: the pacing's callback still comes on the UI thread's vsync.
                Thread other = new Thread(() -> ((Change) c[1]).apply(scene.renderer), "setter");
                other.start();
                other.join();
                expect(!scene.renderer.isStill(), c[0] + ": not still once queued");
                int before = scene.frames;
                expect(scene.vsync() && scene.frames == before + 1, c[0] + ": drawn at the next vsync");
                int frames = 1 + scene.framesUntilStill(600);
                System.out.println("     " + c[0] + " while still: " + frames + " frames to still");
            }
        }
    }

    private static void attachRefusals() throws Exception {
        TidegleamRenderer renderer = new TidegleamRenderer(Pictures.uniformBitmap(1, 2, 3),
                Pictures.uniformBitmap(1, 2, 3), null);
        SimulatedView withRenderer = new SimulatedView();
        withRenderer.setRenderer(renderer);
        Object[][] cases = {
            {"no view", null, IllegalArgumentException.class},
            {"a view with a renderer", withRenderer, IllegalStateException.class},
        };
        for (Object[] c : cases) {
            Class<?> thrown = null;
            try {
                renderer.attachTo((GLSurfaceView) c[1]);
            } catch (RuntimeException e) {
                thrown = e.getClass();
            }
            expect(thrown == c[2], c[0] + ": " + thrown);
        }
        expect(Vsyncs.postedCallbacks() == 0, "a refused attachTo paces nothing");
        SimulatedView view = new SimulatedView();
        renderer.attachTo(view);
        boolean refused = false;
        try {
            renderer.attachTo(new SimulatedView());
        } catch (IllegalStateException e) {
            refused = true;
        }
        expect(refused, "a second attachTo refused");
        renderer.onPause();
        expect(Vsyncs.postedCallbacks() == 0, "paused: no callback");
    }

    private static void pauseResumeAndNewContext() throws Exception {
        try (Scene scene = new Scene(60, true)) {
            int setUp = scene.framesUntilStill(600);
            System.out.println("     still " + setUp + " frames after the first context");
            scene.pause();
            expect(Vsyncs.postedCallbacks() == 0, "a callback left posted by the pause");
            int requests = scene.view.requests;
            scene.renderer.setInkColor(0.2f, 0.4f, 0.9f);
            expect(!scene.renderer.isStill(), "not still once a setting is queued");
            for (int i = 0; i < 120; i++) {
                expect(!scene.vsync(), "a frame while paused");
                expect(Vsyncs.postedCallbacks() == 0, "a callback posted while paused");
            }
            expect(scene.view.requests == requests, "requests while paused");

            for (boolean contextKept : new boolean[] {true, false}) {
                if (!contextKept) scene.pause();
                scene.resume(contextKept);
                expect(!scene.renderer.isStill(), "not still after a resume");
                int frames = scene.framesUntilStill(600);
                System.out.println("     still " + frames + " frames after a resume with the context "
                        + (contextKept ? "kept" : "lost"));
                expect(frames >= 1 && frames <= 3, "frames after a resume: " + frames);
            }
            // A lost context while still, the view running.
            scene.newContext();
            expect(!scene.renderer.isStill(), "not still after a new context");
            int frames = scene.framesUntilStill(600);
            System.out.println("     still " + frames + " frames after a new context");
            expect(frames >= 1 && frames <= 3, "frames after a new context: " + frames);
        }
    }

    private static void continuousMode() throws Exception {
        try (Scene scene = new Scene(60, false)) {
            expect(scene.view.getRenderMode() == GLSurfaceView.RENDERMODE_CONTINUOUSLY, "continuous");
            scene.tap(WIDTH / 2, HEIGHT / 2);
            for (int i = 0; i < 60 * 60 && !scene.renderer.isStill(); i++) {
                expect(scene.vsync(), "every vsync a frame");
            }
            expect(scene.renderer.isStill(), "isStill() tells a continuous host too");
            for (int i = 0; i < 10; i++) expect(scene.vsync(), "frames go on when still");
            scene.render.run(() -> {
                TestEgl.clear(1, 0, 1, 1);
                scene.renderer.onDrawFrame(null);
            });
            byte[] p = scene.pixels();
            expect((p[0] & 0xff) < 250 || (p[1] & 0xff) > 5, "the frame drawn over the clear colour");
            expect(scene.view.requests == 0 && Vsyncs.postedCallbacks() == 0, "no pacing without attachTo");
            scene.renderer.onPause();
            scene.renderer.onResume();
            expect(Vsyncs.postedCallbacks() == 0, "onPause and onResume without attachTo ask for nothing");
        }
    }

    private interface Report {
        void to(StillRule rule);
    }

    /** Frames drawn with this water report until still; -1 if not within the limit. */
    private static int framesUntilStill(StillRule rule, boolean calm, boolean resting, int limit) {
        for (int frame = 1; frame <= limit; frame++) {
            rule.frameDrawn(calm, resting);
            if (rule.isStill()) return frame;
        }
        return -1;
    }

    private static void stillRule() {
        final int down = TidegleamRenderer.ACTION_DOWN, up = TidegleamRenderer.ACTION_UP;
        final int move = TidegleamRenderer.ACTION_MOVE, cancel = TidegleamRenderer.ACTION_CANCEL;
        final int ink = StillRule.INK_FRAMES, calm = StillRule.CALM_FRAMES;
        // Each report on a still effect: ends stillness, and the frames it costs with resting water.
        Object[][] reports = {
            {"a setting, ink on", (Report) StillRule::wake, true, 1},
            {"a new context, ink off", (Report) StillRule::wake, false, 1},
            {"clear ink, ink on", (Report) StillRule::inkChanged, true, ink},
            {"an ink change, ink off", (Report) StillRule::inkChanged, false, 1},
            {"a tap, ink on", (Report) r -> { r.touch(down); r.touch(up); }, true, ink},
            {"a tap, ink off", (Report) r -> { r.touch(down); r.touch(up); }, false, 1},
            {"down then cancel, ink on", (Report) r -> { r.touch(down); r.touch(cancel); }, true, ink},
            {"a move with no finger down", (Report) r -> r.touch(move), true, ink},
            {"a finger down", (Report) r -> r.touch(down), true, -1},
        };
        for (Object[] c : reports) {
            StillRule rule = new StillRule();
            rule.start((Boolean) c[2]);
            expect(!rule.isStill() && framesUntilStill(rule, true, true, 1) == 1, c[0] + ": a fresh rule");
            ((Report) c[1]).to(rule);
            expect(!rule.isStill(), c[0] + ": not still at once");
            int frames = framesUntilStill(rule, true, true, 3 * calm);
            expect(frames == (Integer) c[3], c[0] + ": " + frames + " frames to still");
        }
        // A setting half-way through the ink's count leaves it running; clear ink restarts it.
        StillRule rule = new StillRule();
        rule.start(true);
        rule.touch(down);
        rule.touch(up);
        for (int i = 0; i < ink / 2; i++) rule.frameDrawn(true, true);
        rule.wake();
        expect(framesUntilStill(rule, true, true, 3 * calm) == ink - ink / 2, "a setting keeps the ink's count");
        // The water: the direct look, or the calm count.
        boolean[][][] water = {  // per frame the calm test and the direct look, the last repeated
            {{true}, {true}},
            {{true}, {false}},
            {{false}, {false}},
            {{false, false, false, true}, {false, false, false, true}},
            {{true, true, false, true}, {false}},
        };
        int[] waterFrames = {1, calm, -1, 4, 3 + calm};  // frames to still
        for (int i = 0; i < water.length; i++) {
            StillRule w = new StillRule();
            w.start(false);
            int still = -1;
            for (int f = 0; f < 3 * calm && still < 0; f++) {
                boolean[] calmSeq = water[i][0], restSeq = water[i][1];
                w.frameDrawn(calmSeq[Math.min(f, calmSeq.length - 1)], restSeq[Math.min(f, restSeq.length - 1)]);
                if (w.isStill()) still = f + 1;
            }
            expect(still == waterFrames[i], "water case " + i + ": still after " + still);
        }
        // The direct look: each limit, at either end of the grid.
        final int columns = 5, rows = 4, cells = columns * rows;
        float h = StillRule.REST_HEIGHT, slope = StillRule.REST_SLOPE, v = StillRule.REST_VELOCITY;
        float[][] looks = {  // level, raised, velocity, at rest (1) or not (0)
            {0, 0, 0, 1}, {h, 0, 0, 1}, {-1.01f * h, 0, 0, 0}, {0, slope, 0, 1}, {0, 1.01f * slope, 0, 0},
            {h / 2, -1.01f * slope, 0, 0}, {0, 0, -v, 1}, {0, 0, 1.01f * v, 0}, {0, Float.NaN, 0, 0},
            {0, 0, Float.NaN, 0},
        };
        for (float[] c : looks) {
            for (int cell : new int[] {0, cells - 1}) {
                float[] heights = new float[cells];
                float[] velocities = new float[cells];
                java.util.Arrays.fill(heights, c[0]);
                heights[cell] += c[1];
                velocities[cells - 1 - cell] = c[2];
                expect(StillRule.waterAtRest(heights, velocities, columns, rows) == (c[3] == 1),
                        "the direct look at " + java.util.Arrays.toString(c) + ", cell " + cell);
            }
        }
        float[] zero = new float[cells];
        expect(!StillRule.waterAtRest(null, zero, columns, rows) && !StillRule.waterAtRest(zero, null, columns, rows)
                && StillRule.waterAtRest(zero, zero, 0, rows), "missing and empty grids");
    }

    /** Frames taken in n vsyncs of the given period (with the jitter), starting at the first. */
    private static int framesTaken(FramePace pace, double periodNanos, int n, Random jitter) {
        int taken = 0;
        for (int i = 0; i < n; i++) {
            long t = START_NANOS + Math.round(i * periodNanos + (2 * jitter.nextDouble() - 1) * JITTER_NANOS);
            if (pace.takeFrame(t)) taken++;
        }
        return taken;
    }

    private static void framePace() {
        Random jitter = new Random(3);
        // Displays in Hz and the frames of ten seconds.
        double[][] cases = {{60, 600}, {59.9, 600}, {60.1, 601}, {72, 600}, {90, 600}, {120, 600}, {144, 600},
            {30, 300}, {45, 450}};
        for (double[] c : cases) {
            FramePace pace = new FramePace();
            int n = (int) Math.round(c[0] * 10);
            int taken = framesTaken(pace, 1e9 / c[0], n, jitter);
            expect(Math.abs(taken - c[1]) <= 1, c[0] + " Hz: " + taken + " frames in 10 s");
        }
        // After a gap (the UI thread stalled 100 ms) at 120 Hz: a frame at once, then every other vsync.
        FramePace pace = new FramePace();
        long p = 8_333_333;
        expect(pace.takeFrame(0) && !pace.takeFrame(p) && pace.takeFrame(2 * p), "120 Hz: every other vsync");
        expect(pace.takeFrame(2 * p + 100_000_000L), "the vsync after a gap");
        expect(!pace.takeFrame(3 * p + 100_000_000L) && pace.takeFrame(4 * p + 100_000_000L), "the cadence again");
        // Time running back (a clock change) does not stop the frames.
        expect(pace.takeFrame(0), "a vsync before the last");
        pace.restart();
        expect(pace.takeFrame(p), "a restart takes the next vsync");
    }
}
