package com.velmora.android.visualeffect.lock.tidegleam;

import static com.velmora.android.visualeffect.lock.tidegleam.HostTest.check;
import static com.velmora.android.visualeffect.lock.tidegleam.HostTest.expect;

import android.graphics.Bitmap;
import android.view.MotionEvent;
import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Random;

/**
 * The renderer through random but legal lifecycles, as GLSurfaceView and an
 * app may drive it: pauses with the context kept and lost, rotations, new
 * contexts, the window going and coming, touches of several fingers, every
 * setter (values that are refused too), bitmaps (too large ones too) and
 * frames between. Each sequence comes from a seed, so a failure names the
 * seed and the step that reproduce it.
 */
public final class LifecycleChecks {
    private static final int WIDTH = 72;
    private static final int HEIGHT = 120;
    // The pbuffer's sides: both orientations fit the one surface, as a rotation keeps the context.
    private static final int SIDE = Math.max(WIDTH, HEIGHT);
    private static final long[] SEEDS = {20270104L, 424242L};
    private static final int STEPS = 140;

    private LifecycleChecks() {}

    /** In a process of its own (a test of its own beside the host test). */
    public static void main(String[] args) {
        HostTest.filter(args);
        check("random lifecycles: no exception, no GL error; the window going and coming changes no frame; GL objects"
                + " and the heap flat", LifecycleChecks::randomLifecycles);
        HostTest.finish();
    }

    /** What one step of a sequence does, on the renderer and its render thread. */
    interface Step {
        void play(RenderThread render, TidegleamRenderer renderer, boolean[] portrait) throws Exception;
    }

    static final class Planned {
        final String name;
        final Step step;
        final boolean invisible;
        Step keptInstead;   // for a lost context: the same pause with the context kept
        boolean inkOff;     // ink is off in the frame after this step

        Planned(String name, Step step, boolean invisible) {
            this.name = name;
            this.step = step;
            this.invisible = invisible;
        }
    }

    /** How a play treats the steps of the window and of a lost context. */
    enum Variant { WITH_WINDOW, WITHOUT_WINDOW, CONTEXT_KEPT }

    private static Bitmap picture(Random random) {
        return Pictures.uniformBitmap(random.nextInt(256), random.nextInt(256), random.nextInt(256));
    }

    private static int[] pointer(Random random, int id) {
        return new int[] {id, random.nextInt(WIDTH + 20) - 10, random.nextInt(HEIGHT + 20) - 10};
    }

    private static void size(TidegleamRenderer renderer, boolean portrait) {
        renderer.onSurfaceChanged(null, portrait ? WIDTH : HEIGHT, portrait ? HEIGHT : WIDTH);
    }

    /** A sequence of steps from the seed; every choice is made here, so that two plays of it agree. */
    static List<Planned> plan(long seed) {
        Random random = new Random(seed);
        Bitmap tooWide = Bitmap.createBitmap(1 << 16, 1, Bitmap.Config.ARGB_8888);
        List<Planned> steps = new ArrayList<>();
        boolean[] inkOn = {TidegleamRenderer.DEFAULT_INK_ENABLED};
        for (int i = 0; i < STEPS; i++) {
            int kind = random.nextInt(13);
            final int frames = 1 + random.nextInt(6);
            switch (kind) {
                case 0:
                case 1:
                case 2:
                    steps.add(new Planned(frames + " frames", (render, r, p) -> render.frames(r, frames), false));
                    break;
                case 3:
                    // The pause of an app with the context kept: the same size again after it.
                    steps.add(new Planned("pause, context kept", LifecycleChecks::pauseKeepingContext, false));
                    break;
                case 4: {
                    Planned lost = new Planned("pause, context lost", (render, r, p) -> {
                        r.onPause();
                        r.onResume();
                        render.newContext(r, p[0] ? WIDTH : HEIGHT, p[0] ? HEIGHT : WIDTH, SIDE, SIDE);
                    }, false);
                    lost.keptInstead = LifecycleChecks::pauseKeepingContext;
                    steps.add(lost);
                    break;
                }
                case 5:
                    steps.add(new Planned("rotation", (render, r, p) -> {
                        p[0] = !p[0];
                        render.run(() -> size(r, p[0]));
                    }, false));
                    break;
                case 6: {
                    // The window goes (its surface with it) and comes: no frame between, the same size again.
                    final int twice = random.nextInt(2);
                    steps.add(new Planned("the window going and coming", (render, r, p) -> {
                        r.onPause();
                        r.onResume();
                        render.run(() -> {
                            for (int k = 0; k <= twice; k++) size(r, p[0]);
                        });
                    }, true));
                    break;
                }
                case 7:
                case 8: {
                    List<MotionEvent> events = gesture(random);
                    steps.add(new Planned("a gesture of " + events.size() + " events", (render, r, p) -> {
                        for (MotionEvent e : events) {
                            r.queueTouch(e);
                            render.frames(r, 1);
                        }
                    }, false));
                    break;
                }
                case 9: {
                    final boolean ink = random.nextInt(4) != 0;
                    final float[] colour = {random.nextFloat(), random.nextInt(5) == 0 ? Float.NaN : random.nextFloat(),
                        random.nextFloat() * 2 - 0.5f};
                    final boolean alternate = random.nextBoolean();
                    final TidegleamRenderer.Shading shading = new TidegleamRenderer.Shading();
                    shading.refractiveIndex = 1.0f + random.nextFloat();
                    shading.exponent = random.nextInt(5) == 0 ? Float.POSITIVE_INFINITY : 5 + 30 * random.nextFloat();
                    final boolean clear = random.nextBoolean();
                    inkOn[0] = ink;
                    steps.add(new Planned("setters", (render, r, p) -> {
                        r.setInkEnabled(ink);
                        r.setInkColor(colour[0], colour[1], colour[2]);
                        r.setAlternateBackground(alternate);
                        r.setShading(shading);
                        if (clear) r.clearInk();
                    }, false));
                    break;
                }
                default: {
                    final int slot = random.nextInt(3);
                    int which = random.nextInt(4);
                    final Bitmap bitmap = which == 0 ? tooWide : which == 1 && slot == 2 ? null : picture(random);
                    steps.add(new Planned("bitmap of slot " + slot + (bitmap == tooWide ? ", too wide"
                            : bitmap == null ? ", none" : ""), (render, r, p) -> r.setBitmap(slot, bitmap), false));
                    break;
                }
            }
            steps.get(steps.size() - 1).inkOff = !inkOn[0];
        }
        return steps;
    }

    private static void pauseKeepingContext(RenderThread render, TidegleamRenderer r, boolean[] portrait)
            throws Exception {
        r.onPause();
        r.onResume();
        render.run(() -> size(r, portrait[0]));
    }

    /** Fingers landing, moving and lifting in some order: the first's down to the last finger's up. */
    private static List<MotionEvent> gesture(Random random) {
        List<MotionEvent> events = new ArrayList<>();
        List<int[]> down = new ArrayList<>();
        down.add(pointer(random, random.nextInt(3)));
        events.add(TouchEventChecks.event(MotionEvent.ACTION_DOWN, down.get(0)));
        int nextId = 3;
        for (int n = 2 + random.nextInt(10); n > 0; n--) {
            int what = random.nextInt(5);
            if (what == 0 && down.size() < 3) {
                int at = random.nextInt(down.size() + 1);
                down.add(at, pointer(random, nextId++));
                events.add(TouchEventChecks.event(TouchEventChecks.pointerAction(MotionEvent.ACTION_POINTER_DOWN, at),
                        down.toArray(new int[0][])));
            } else if (what == 1 && down.size() > 1) {
                int at = random.nextInt(down.size());
                events.add(TouchEventChecks.event(TouchEventChecks.pointerAction(MotionEvent.ACTION_POINTER_UP, at),
                        down.toArray(new int[0][])));
                down.remove(at);
            } else {
                for (int[] p : down) {
                    p[1] += random.nextInt(25) - 12;
                    p[2] += random.nextInt(25) - 12;
                }
                events.add(TouchEventChecks.event(MotionEvent.ACTION_MOVE, down.toArray(new int[0][])));
            }
        }
        while (down.size() > 1) {
            events.add(TouchEventChecks.event(TouchEventChecks.pointerAction(MotionEvent.ACTION_POINTER_UP, 0),
                    down.toArray(new int[0][])));
            down.remove(0);
        }
        events.add(TouchEventChecks.event(random.nextInt(6) == 0 ? MotionEvent.ACTION_CANCEL : MotionEvent.ACTION_UP,
                down.get(0)));
        return events;
    }

    /** What a play of a sequence leaves: every frame drawn, and the GL objects and the heap at the end. */
    static final class Play {
        final List<byte[]> frames = new ArrayList<>();
        int[] objectsAtStart;
        int[] objectsAtEnd;
        long heapAtStart;
        long heapAtEnd;
    }

    private static long heap() {
        Runtime runtime = Runtime.getRuntime();
        for (int i = 0; i < 3; i++) System.gc();
        return runtime.totalMemory() - runtime.freeMemory();
    }

    /** A state to count GL objects in: ink on, a picture in every slot, the first size, two frames. */
    private static int[] objectsInKnownState(RenderThread render, TidegleamRenderer renderer, boolean[] portrait)
            throws Exception {
        renderer.setInkEnabled(true);
        renderer.setBitmap(2, Pictures.uniformBitmap(1, 2, 3));
        renderer.setBitmap(1, Pictures.uniformBitmap(4, 5, 6));
        renderer.setBitmap(0, Pictures.uniformBitmap(7, 8, 9));
        portrait[0] = true;
        render.run(() -> size(renderer, true));
        render.frames(renderer, 2);
        return render.call(TestEgl::glObjectCounts);
    }

    /**
     * Plays the sequence on a renderer of its own, frames read back after
     * every step; WITHOUT_WINDOW leaves the window's steps out, CONTEXT_KEPT
     * also plays each lost context as a pause that keeps it.
     */
    static Play play(long seed, List<Planned> steps, Variant variant) throws Exception {
        Play play = new Play();
        TidegleamRenderer renderer = new TidegleamRenderer(Pictures.uniformBitmap(40, 60, 80),
                Pictures.bitmap(Pictures.pattern(64, 96, 3), 64, 96), null);
        boolean[] portrait = {true};
        TestEgl.seedRandom(1);
        try (RenderThread render = new RenderThread()) {
            render.newContext(renderer, WIDTH, HEIGHT, SIDE, SIDE);
            play.objectsAtStart = objectsInKnownState(render, renderer, portrait);
            play.heapAtStart = heap();
            for (int i = 0; i < steps.size(); i++) {
                Planned step = steps.get(i);
                String where = "seed " + seed + ", step " + i + " (" + step.name + ")";
                if (step.invisible && variant != Variant.WITH_WINDOW) continue;
                Step played = variant == Variant.CONTEXT_KEPT && step.keptInstead != null ? step.keptInstead : step.step;
                try {
                    played.play(render, renderer, portrait);
                    // Invisible meanwhile: the next step's frame is the first after it.
                    if (!step.invisible) {
                        play.frames.add(render.frame(renderer, portrait[0] ? WIDTH : HEIGHT,
                                portrait[0] ? HEIGHT : WIDTH));
                    }
                } catch (Exception | AssertionError e) {
                    throw new AssertionError(where + ": " + e, e);
                }
                int error = render.call(TestEgl::glError);
                expect(error == 0, where + ": GL error 0x" + Integer.toHexString(error));
            }
            play.objectsAtEnd = objectsInKnownState(render, renderer, portrait);
            play.heapAtEnd = heap();
        }
        return play;
    }

    private static void randomLifecycles() throws Exception {
        PrintStream standardError = System.err;
        System.setErr(new PrintStream(new ByteArrayOutputStream(), true));  // the refusals' log lines
        try {
            for (long seed : SEEDS) {
                List<Planned> steps = plan(seed);
                play(seed, steps, Variant.WITHOUT_WINDOW);  // the library's gesture values as the plays below find them
                Play straight = play(seed, steps, Variant.WITHOUT_WINDOW);
                Play windowed = play(seed, steps, Variant.WITH_WINDOW);
                Play kept = play(seed, steps, Variant.CONTEXT_KEPT);
                int hidden = 0, inkOffFrames = 0;
                for (Planned step : steps) hidden += step.invisible ? 1 : 0;
                expect(windowed.frames.size() == straight.frames.size(), "seed " + seed + ": frames");
                // The frame after each step as the run's without the window's steps.
                for (int i = 0, f = 0; i < steps.size(); i++) {
                    if (steps.get(i).invisible) continue;
                    int off = Pictures.largestDifference(straight.frames.get(f), windowed.frames.get(f));
                    expect(off <= 1, "seed " + seed + ", step " + i + " (" + steps.get(i).name + "): " + off
                            + "/255 from the run without the window's steps");
                    // A lost context takes the ink, nothing else: with ink off, the frames of a run
                    // whose contexts were all kept.
                    if (steps.get(i).inkOff) {
                        off = Pictures.largestDifference(straight.frames.get(f), kept.frames.get(f));
                        expect(off <= 1, "seed " + seed + ", step " + i + " (" + steps.get(i).name + "), ink off: "
                                + off + "/255 from the run that kept its contexts");
                        inkOffFrames++;
                    }
                    f++;
                }
                for (Play p : new Play[] {straight, windowed, kept}) {
                    expect(Arrays.equals(p.objectsAtStart, p.objectsAtEnd), "seed " + seed + ": GL objects "
                            + Arrays.toString(p.objectsAtStart) + " at first, " + Arrays.toString(p.objectsAtEnd)
                            + " after " + STEPS + " steps");
                    long framesBytes = 0;  // the frames this test keeps
                    for (byte[] frame : p.frames) framesBytes += frame.length;
                    long grown = p.heapAtEnd - p.heapAtStart - framesBytes;
                    expect(grown < (4 << 20), "seed " + seed + ": the heap grew by " + grown + " bytes");
                }
                System.out.println("     seed " + seed + ": " + steps.size() + " steps, " + hidden
                        + " of them the window going and coming, " + inkOffFrames + " frames with ink off compared"
                        + " with a run that kept its contexts; GL objects " + Arrays.toString(windowed.objectsAtEnd));
            }
        } finally {
            System.setErr(standardError);
        }
    }
}
