package com.velmora.android.visualeffect.lock.tidegleam;

import static com.velmora.android.visualeffect.lock.tidegleam.HostTest.check;
import static com.velmora.android.visualeffect.lock.tidegleam.HostTest.expect;

import android.content.Context;
import android.graphics.Bitmap;
import android.opengl.GlThreads;
import android.provider.Settings;
import android.util.AttributeSet;
import android.view.MotionEvent;
import android.view.View;
import android.view.Vsyncs;
import android.view.Windows;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * TidegleamView as a layout makes it and a window drives it: its attributes
 * from an AttributeSet, the window attached, made visible or not and
 * detached, vsyncs on this thread (the UI thread), and for each view a GL
 * thread played from what the view asked of it: a context while it runs and
 * has a surface (its window visible), kept or released on a pause as asked,
 * ended on a detach, a frame for each request.
 */
final class ViewChecks {
    static final int WIDTH = 96;
    static final int HEIGHT = 160;
    private static final int[] BACKGROUND = {170, 180, 190};
    private static final int[] ALTERNATE = {60, 120, 30};
    private static final int BACKGROUND_ID = 0x7f020001;
    private static final int ALTERNATE_ID = 0x7f020002;
    private static final int WATER_ID = 0x7f020003;
    private static final int NOT_A_BITMAP_ID = 0x7f020004;
    private static final long START_NANOS = 9_000_000_000L;

    private ViewChecks() {}

    static void run() {
        check("TidegleamView: attached to a visible window it draws; invisible, no frame and its GL thread paused"
                + " with the context kept; visible again, frames and the ink kept; detached, its GL thread ends",
                ViewChecks::lifecycle);
        check("TidegleamView's attributes: the pictures decoded into their slots, the ink switch and colour; a"
                + " drawable that is no bitmap is left out", ViewChecks::attributes);
        check("TidegleamView: two views, the later visible one draws and the other pauses and lets its context go;"
                + " the earlier draws again when the later goes", ViewChecks::twoViews);
        check("TidegleamView: the app's onPause and onResume beside the view's own rule; setInteractive(false)"
                + " leaves touches to the app", ViewChecks::appPauseAndInteractive);
        check("TidegleamView: reduced motion (animations off) calms the water and takes no touch; the override"
                + " wins either way", ViewChecks::reducedMotion);
    }

    /** A layout element's attributes: {R.attr id, value} pairs. */
    static final class Attributes implements AttributeSet {
        private final int[][] pairs;

        Attributes(int[]... pairs) {
            this.pairs = pairs;
        }

        @Override
        public int getAttributeCount() {
            return pairs.length;
        }

        @Override
        public int getAttributeNameResource(int index) {
            return pairs[index][0];
        }

        @Override
        public int getAttributeResourceValue(int index, int defaultValue) {
            return pairs[index][1];
        }

        @Override
        public boolean getAttributeBooleanValue(int index, boolean defaultValue) {
            return pairs[index][1] != 0;
        }

        @Override
        public int getAttributeIntValue(int index, int defaultValue) {
            return pairs[index][1];
        }
    }

    /** A context whose resources hold the test's drawables. */
    static Context context() {
        Context context = new Context() {};
        context.getResources().putDesktopBitmap(BACKGROUND_ID, Pictures.uniformBitmap(BACKGROUND));
        context.getResources().putDesktopBitmap(ALTERNATE_ID, Pictures.uniformBitmap(ALTERNATE));
        context.getResources().putDesktopBitmap(WATER_ID, Pictures.uniformBitmap(0, 0, 0));
        return context;
    }

    static Attributes pictures(int[]... more) {
        List<int[]> pairs = new ArrayList<>(Arrays.asList(new int[] {R.attr.tidegleamBackground, BACKGROUND_ID},
                new int[] {R.attr.tidegleamWaterTexture, WATER_ID}));
        pairs.addAll(Arrays.asList(more));
        return new Attributes(pairs.toArray(new int[0][]));
    }

    /** A view's GL thread, played from what the view asked of its GLSurfaceView. */
    static final class GlThread implements AutoCloseable {
        final TidegleamView view;
        private RenderThread render;
        private int threadSeen;
        private boolean hasContext;
        private boolean drawable;  // running, unpaused, with a surface at the last step
        int frames;
        int contexts;
        byte[] lastFrame;
        final List<byte[]> drawn = new ArrayList<>();

        GlThread(TidegleamView view) {
            this.view = view;
        }

        private void endThread() throws Exception {
            if (render != null) render.close();  // its context with it
            render = null;
            hasContext = false;
        }

        /** What the GL thread does now: true when it drew a frame. */
        boolean step() throws Exception {
            int started = GlThreads.started(view);
            if (started != threadSeen) {  // a new GL thread (the view came back to a window)
                endThread();
                threadSeen = started;
            }
            if (!GlThreads.running(view)) {
                endThread();
                drawable = false;
                return false;
            }
            if (GlThreads.takeContextRelease(view) && hasContext) {
                render.run(TestEgl::release);
                hasContext = false;
            }
            boolean surface = view.getWindowVisibility() == View.VISIBLE;
            boolean wasDrawable = drawable;
            drawable = !GlThreads.paused(view) && surface;
            if (!drawable) return false;
            if (render == null) render = new RenderThread();
            boolean request = GlThreads.takeRenderRequest(view);
            TidegleamRenderer renderer = view.getRenderer();
            if (!hasContext) {
                render.newContext(renderer, WIDTH, HEIGHT);
                hasContext = true;
                contexts++;
                request = true;
            } else if (!wasDrawable) {  // a resume or a new surface: its size again
                render.run(() -> renderer.onSurfaceChanged(null, WIDTH, HEIGHT));
                request = true;
            }
            if (!request) return false;
            lastFrame = render.frame(renderer, WIDTH, HEIGHT);
            drawn.add(lastFrame);
            frames++;
            return true;
        }

        boolean hasContext() {
            return hasContext;
        }

        @Override
        public void close() throws Exception {
            endThread();
        }
    }

    /** The UI thread's vsyncs and the views' GL threads, in steps. */
    static final class Display implements AutoCloseable {
        final List<GlThread> threads = new ArrayList<>();
        private long vsyncs;

        GlThread add(TidegleamView view) {
            GlThread thread = new GlThread(view);
            threads.add(thread);
            return thread;
        }

        /** n vsyncs, each followed by every GL thread's step. */
        void vsyncs(int n) throws Exception {
            for (int i = 0; i < n; i++) {
                Vsyncs.deliver(START_NANOS + ++vsyncs * 16_666_667L);
                for (GlThread thread : threads) thread.step();
            }
        }

        @Override
        public void close() throws Exception {
            for (GlThread thread : threads) {
                Windows.detach(thread.view);
                thread.close();
            }
            vsyncs(1);  // the pacing's callbacks gone with the views
        }
    }

    static MotionEvent event(int action, float x, float y) {
        return MotionEvent.obtain(0, 0, action, x, y, 0);
    }

    /** A drag across the middle of the surface, one move a vsync; true when the view took every event. */
    static boolean drag(Display display, TidegleamView view) throws Exception {
        boolean taken = view.onTouchEvent(event(MotionEvent.ACTION_DOWN, 20, 80));
        display.vsyncs(1);
        for (int x = 24; x <= 76; x += 4) {
            taken &= view.onTouchEvent(event(MotionEvent.ACTION_MOVE, x, 80));
            display.vsyncs(1);
        }
        taken &= view.onTouchEvent(event(MotionEvent.ACTION_UP, 76, 80));
        display.vsyncs(1);
        return taken;
    }

    /** The largest difference of a frame's pixels from one colour, in 1/255. */
    static int offBy(byte[] frame, int[] rgb) {
        int largest = 0;
        for (int at = 0; at < frame.length; at += 4) {
            for (int c = 0; c < 3; c++) largest = Math.max(largest, Math.abs((frame[at + c] & 0xff) - rgb[c]));
        }
        return largest;
    }

    /** The frames of lifecycle's view up to its invisible step, and then on, without it. */
    private static List<byte[]> straightRun(int frames) throws Exception {
        try (Display display = new Display()) {
            TestEgl.seedRandom(7);
            TidegleamView view = new TidegleamView(context(), pictures());
            GlThread gl = display.add(view);
            Windows.attach(view, View.VISIBLE);
            display.vsyncs(3);
            drag(display, view);
            while (gl.frames < frames) display.vsyncs(1);
            return gl.drawn;
        }
    }

    private static void lifecycle() throws Exception {
        // The library's gesture values are the process's: both runs start
        // after the same drag (the first drag frame takes the last speed class).
        straightRun(1);
        try (Display display = new Display()) {
            TestEgl.seedRandom(7);
            TidegleamView view = new TidegleamView(context(), pictures());
            GlThread gl = display.add(view);
            display.vsyncs(3);
            expect(gl.frames == 0, "not attached: no frame");
            Windows.attach(view, View.VISIBLE);
            display.vsyncs(3);
            expect(gl.frames > 0 && offBy(gl.lastFrame, BACKGROUND) <= 1, "attached: the background drawn");
            expect(drag(display, view), "the view takes the finger");
            display.vsyncs(5);
            int inked = offBy(gl.lastFrame, BACKGROUND);
            expect(inked > 10, "the drag's ink shows: " + inked);

            Windows.setVisibility(view, View.INVISIBLE);
            int frames = gl.frames;
            display.vsyncs(60);
            expect(gl.frames == frames, "invisible: no frame");
            expect(GlThreads.paused(view) && gl.hasContext(), "invisible: the GL thread paused, the context kept");
            expect(Vsyncs.postedCallbacks() == 0, "invisible: no vsync callback");

            Windows.setVisibility(view, View.VISIBLE);
            display.vsyncs(10);
            expect(gl.frames > frames && gl.contexts == 1, "visible again: frames, in the same context");
            // The frames go on as those of a run that was never invisible.
            List<byte[]> straight = straightRun(gl.frames);
            for (int f = frames - 2; f < gl.frames; f++) {
                int off = Pictures.largestDifference(straight.get(f), gl.drawn.get(f));
                expect(off <= 1, "frame " + f + " is " + off + "/255 from the uninterrupted run's");
            }
            expect(offBy(gl.lastFrame, BACKGROUND) > 10, "the ink kept");

            Windows.detach(view);
            display.vsyncs(2);
            expect(!GlThreads.running(view) && !gl.hasContext(), "detached: the GL thread ended");
            frames = gl.frames;
            display.vsyncs(10);
            expect(gl.frames == frames && Vsyncs.postedCallbacks() == 0, "detached: no frame, no vsync callback");

            Windows.attach(view, View.VISIBLE);
            display.vsyncs(3);
            expect(GlThreads.started(view) == 2 && gl.contexts == 2 && gl.frames > frames
                    && offBy(gl.lastFrame, BACKGROUND) <= 1, "attached again: a new GL thread and context, the ink"
                    + " clear");
        }
    }

    private static void attributes() throws Exception {
        Context context = context();
        context.getResources().putDesktopBitmap(NOT_A_BITMAP_ID, null);
        int[] inkColor = {0, 200, 0};
        try (Display display = new Display()) {
            TidegleamView inked = new TidegleamView(context, pictures(
                    new int[] {R.attr.tidegleamAlternateBackground, ALTERNATE_ID},
                    new int[] {R.attr.tidegleamInkColor, 0xff000000 | inkColor[1] << 8}));
            TidegleamView plain = new TidegleamView(context, pictures(new int[] {R.attr.tidegleamInk, 0},
                    new int[] {R.attr.tidegleamAlternateBackground, NOT_A_BITMAP_ID}));
            GlThread a = display.add(inked);
            GlThread b = display.add(plain);
            Windows.attach(inked, View.VISIBLE);
            display.vsyncs(3);
            expect(offBy(a.lastFrame, BACKGROUND) <= 1, "the background");
            inked.getRenderer().setAlternateBackground(true);
            display.vsyncs(2);
            expect(offBy(a.lastFrame, ALTERNATE) <= 1, "the alternate");
            inked.getRenderer().setAlternateBackground(false);
            drag(display, inked);
            display.vsyncs(3);
            double[] mean = Pictures.patchMean(a.lastFrame, WIDTH, HEIGHT, 60, 80, 4);
            // The ink darkens the water by its density, tinted by its colour: green stays most.
            expect(255 * mean[1] - BACKGROUND[1] > 255 * mean[0] - BACKGROUND[0] && 255 * mean[0] < BACKGROUND[0] - 10,
                    "the ink colour of the attribute: " + Arrays.toString(mean));
            Windows.detach(inked);

            Windows.attach(plain, View.VISIBLE);
            display.vsyncs(3);
            plain.getRenderer().setAlternateBackground(true);
            drag(display, plain);
            display.vsyncs(3);
            // No ink, and flat or rippling water over a uniform background looks the same.
            expect(offBy(b.lastFrame, BACKGROUND) <= 1, "ink off, and no alternate (not a bitmap): "
                    + offBy(b.lastFrame, BACKGROUND));
        }
    }

    private static void twoViews() throws Exception {
        Context context = context();
        try (Display display = new Display()) {
            TidegleamView first = new TidegleamView(context, pictures());
            TidegleamView second = new TidegleamView(context, pictures(
                    new int[] {R.attr.tidegleamBackground, ALTERNATE_ID}));
            GlThread a = display.add(first);
            GlThread b = display.add(second);
            Windows.attach(first, View.VISIBLE);
            display.vsyncs(3);
            drag(display, first);
            expect(a.frames > 0 && b.frames == 0, "the first draws alone");

            Windows.attach(second, View.VISIBLE);
            display.vsyncs(3);
            int framesOfFirst = a.frames;
            display.vsyncs(20);
            expect(a.frames == framesOfFirst && GlThreads.paused(first) && !a.hasContext(),
                    "the first paused, its context let go");
            expect(b.frames > 0 && offBy(b.lastFrame, ALTERNATE) <= 1, "the second draws");
            expect(!first.onTouchEvent(event(MotionEvent.ACTION_DOWN, 10, 10)), "the paused one takes no touch");

            // The first's window goes and comes: the second, visible last, still draws.
            Windows.setVisibility(first, View.INVISIBLE);
            Windows.setVisibility(first, View.VISIBLE);
            display.vsyncs(3);
            expect(GlThreads.paused(second) && !b.hasContext() && !GlThreads.paused(first),
                    "visible last, the first draws again");
            int framesOfSecond = b.frames;
            Windows.setVisibility(first, View.INVISIBLE);
            display.vsyncs(3);
            expect(!GlThreads.paused(second) && b.frames > framesOfSecond && offBy(b.lastFrame, ALTERNATE) <= 1,
                    "the first invisible: the second draws again, in a new context");
            expect(!a.hasContext(), "the first, invisible while the second draws, keeps no context");
            Windows.detach(second);
            Windows.setVisibility(first, View.VISIBLE);
            display.vsyncs(3);
            expect(!GlThreads.paused(first) && offBy(a.lastFrame, BACKGROUND) <= 1, "the second gone: the first");
        }
    }

    private static void appPauseAndInteractive() throws Exception {
        try (Display display = new Display()) {
            TidegleamView view = new TidegleamView(context(), pictures());
            GlThread gl = display.add(view);
            view.onResume();  // the Activity's onResume comes before the window's first layout
            Windows.attach(view, View.VISIBLE);
            display.vsyncs(3);
            int first = gl.frames;
            view.onTouchEvent(event(MotionEvent.ACTION_DOWN, 30, 30));
            display.vsyncs(3);
            expect(first > 0 && gl.frames >= first + 3, "attached after the app's resume: it draws, frames paced");
            view.onTouchEvent(event(MotionEvent.ACTION_UP, 30, 30));
            // The Activity's onPause, onStop, onStart, onResume, forwarded as before the view.
            view.onPause();
            int frames = gl.frames;
            display.vsyncs(5);
            expect(gl.frames == frames && GlThreads.paused(view), "the app's pause pauses");
            Windows.setVisibility(view, View.INVISIBLE);
            Windows.setVisibility(view, View.VISIBLE);
            display.vsyncs(5);
            expect(gl.frames == frames, "visible again, still paused by the app");
            view.onResume();
            display.vsyncs(2);
            expect(gl.frames > frames && gl.contexts == 1, "the app's resume: frames in the kept context");
            view.onResume();  // twice, as an app may
            display.vsyncs(1);
            expect(!GlThreads.paused(view), "a second resume changes nothing");

            view.setInteractive(false);
            expect(!view.onTouchEvent(event(MotionEvent.ACTION_DOWN, 30, 30)), "not interactive: not taken");
            view.setInteractive(true);
            expect(view.onTouchEvent(event(MotionEvent.ACTION_DOWN, 30, 30)), "interactive: taken");
            view.onTouchEvent(event(MotionEvent.ACTION_UP, 30, 30));
            display.vsyncs(3);
        }
    }

    private static void reducedMotion() throws Exception {
        Context context = context();
        Settings.Global.putFloat(context.getContentResolver(), Settings.Global.ANIMATOR_DURATION_SCALE, 0.0f);
        try (Display display = new Display()) {
            TidegleamView view = new TidegleamView(context, pictures());
            GlThread gl = display.add(view);
            Windows.attach(view, View.VISIBLE);
            display.vsyncs(3);
            expect(view.isReducedMotion(), "animations off: reduced");
            expect(!drag(display, view), "reduced: touches not taken");
            display.vsyncs(3);
            expect(offBy(gl.lastFrame, BACKGROUND) <= 1 && view.getRenderer().isStill(), "reduced: still, no ink");

            view.setReducedMotion(false);
            expect(drag(display, view), "the override: touches taken");
            display.vsyncs(3);
            expect(offBy(gl.lastFrame, BACKGROUND) > 10, "the override: ink");

            // Back to the system's (off): the ink and the water calm at the next frame.
            view.setReducedMotion(null);
            display.vsyncs(2);
            expect(offBy(gl.lastFrame, BACKGROUND) <= 1, "reduced again: the picture still at once");
            display.vsyncs(StillRule.INK_FRAMES);
            expect(view.getRenderer().isStill(), "and the effect still");

            // Animations on again, read when the window is next visible.
            Settings.Global.putFloat(context.getContentResolver(), Settings.Global.ANIMATOR_DURATION_SCALE, 1.0f);
            Windows.setVisibility(view, View.INVISIBLE);
            Windows.setVisibility(view, View.VISIBLE);
            expect(!view.isReducedMotion(), "animations on: the effect");
            view.setReducedMotion(true);
            expect(view.isReducedMotion() && !view.onTouchEvent(event(MotionEvent.ACTION_DOWN, 9, 9)),
                    "the override: reduced");
        }
    }
}
