package com.velmora.android.visualeffect.lock.tidegleam;

import static com.velmora.android.visualeffect.lock.tidegleam.HostTest.check;
import static com.velmora.android.visualeffect.lock.tidegleam.HostTest.expect;

import android.graphics.Bitmap;
import com.velmora.android.visualeffect.lock.tidegleam.PreviewProgram.ScriptEvent;
import com.velmora.android.visualeffect.lock.tidegleam.PreviewProgram.WaterShape;
import java.io.File;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/**
 * One host logic in two languages: TidegleamRenderer on its own render thread
 * against the preview program (tools/preview) of the same build, for the same
 * touch script, size, pictures and settings. A process of its own, so that
 * the library's touch values start as in the preview's process; ink on runs
 * first, as the touches of any earlier frame would leave values (the last
 * move's delta) that the next tap's ink stroke starts from. With ink on, the
 * solver's sink takes a random jitter of a few pixels each step, and another
 * sequence of it moves the ink visibly (seeded 12345 instead of 1: a mean
 * difference of about 7.7/255 a channel, 37% of pixels more than 8/255 off):
 * both processes draw it from the C library's sequence at seed 1.
 */
public final class ParityChecks {
    static final int WIDTH = 180;
    static final int HEIGHT = 320;
    // The built-in script's last touch is in frame 105: a few calm frames after it.
    static final int FRAMES = 110;
    private static final int WATER_SIZE = 64;

    private ParityChecks() {}

    public static void main(String[] args) {
        HostTest.filter(args);
        check("frames agree with the preview's with ink on, for the same sink jitter", () -> {
            FrameDifference d = compareWithPreview(true, false);
            System.out.println("     ink on, " + FRAMES + " frames of " + WIDTH + " x " + HEIGHT + ": " + d);
            expect(d.meanDifference() < 0.5 && d.shareOver8() < 0.005, "more than rounding apart: " + d);
        });
        check("frames equal the preview's bit for bit with ink off (alternate background)", () -> {
            FrameDifference d = compareWithPreview(false, true);
            expect(d.differingPixels == 0, "pixels differing from the preview's: " + d);
        });
        check("the renderer's water and shading values are the preview's defaults", ParityChecks::sharedNumbers);
        check("the renderer's water grid and mesh are the preview's, surface by surface", ParityChecks::waterShapes);
        HostTest.finish();
    }

    private static void expectSame(Map<String, String> defaults, String option, float renderers) {
        expect(defaults.containsKey(option), "the preview shows a default for --" + option);
        float previews = Float.parseFloat(defaults.get(option));
        expect(previews == renderers, "--" + option + ": preview " + previews + ", renderer " + renderers);
    }

    private static void sharedNumbers() throws Exception {
        Map<String, String> d = PreviewProgram.defaults();
        expectSame(d, "damping", TidegleamRenderer.DAMPING);
        expectSame(d, "wave-speed", TidegleamRenderer.WAVE_SPEED);
        expectSame(d, "ripple-strength", TidegleamRenderer.RIPPLE_STRENGTH);
        TidegleamRenderer.Shading s = new TidegleamRenderer.Shading();
        expectSame(d, "refractive-index", s.refractiveIndex);
        expectSame(d, "blend", s.blend);
        expectSame(d, "alpha-ratio1", s.alphaRatio1Base);
        expectSame(d, "alpha-ratio2", s.alphaRatio2Base);
        expectSame(d, "fresnel", s.fresnelRatio);
        expectSame(d, "specular", s.specularRatio);
        expectSame(d, "exponent", s.exponent);
        String ink = TidegleamRenderer.DEFAULT_INK_RED + "," + TidegleamRenderer.DEFAULT_INK_GREEN + ","
                + TidegleamRenderer.DEFAULT_INK_BLUE;
        expect(ink.equals(d.get("ink-color")), "ink colour: preview " + d.get("ink-color") + ", renderer " + ink);
        expect(d.get("ink").equals(TidegleamRenderer.DEFAULT_INK_ENABLED ? "on" : "off"), "ink switch");
    }

    private static void waterShapes() throws Exception {
        int[][] surfaces = {{WIDTH, HEIGHT}, {HEIGHT, WIDTH}, {200, 200}, {540, 960}, {1080, 2400}, {16, 4096},
                {4096, 16}};
        File out = PreviewProgram.temporaryFolder();
        try {
            for (int[] s : surfaces) {
                String summary = PreviewProgram.run(List.of("--size", s[0] + "x" + s[1], "--frames", "1",
                        "--ink", "off", "--out", out.getPath()));
                WaterShape previews = PreviewProgram.waterShape(summary);
                WaterGrid grid = WaterGrid.forSurface(s[0], s[1]);
                MeshLayout mesh = MeshLayout.forSurface(s[0], s[1], grid);
                WaterShape renderers = new WaterShape(grid.columns, grid.rows, mesh.numDetailsWidth,
                        mesh.numDetailsHeight, mesh.meshSizeWidth, mesh.meshSizeHeight);
                expect(previews.equals(renderers),
                        s[0] + " x " + s[1] + ": preview " + previews + ", renderer " + renderers);
            }
        } finally {
            PreviewProgram.delete(out);
        }
    }

    /** How far the renderer's frames are from the preview's. */
    static final class FrameDifference {
        long pixels;
        long differingPixels;
        long pixelsOver8;
        long channelSum;  // of |difference| over red, green and blue
        int firstDifferingFrame = -1;

        double meanDifference() {
            return channelSum / (3.0 * pixels);
        }

        double shareOver8() {
            return (double) pixelsOver8 / pixels;
        }

        void add(int frame, byte[] mine, byte[] previews) {
            for (int at = 0; at < mine.length; at += 4) {
                int largest = 0;
                for (int c = 0; c < 4; c++) {
                    int diff = Math.abs((mine[at + c] & 0xff) - (previews[at + c] & 0xff));
                    largest = Math.max(largest, diff);
                    if (c < 3) channelSum += diff;
                }
                pixels++;
                if (largest > 0) {
                    differingPixels++;
                    if (firstDifferingFrame < 0) firstDifferingFrame = frame;
                }
                if (largest > 8) pixelsOver8++;
            }
        }

        @Override
        public String toString() {
            return String.format(Locale.ROOT,
                    "mean difference %.4f/255 a channel, %.4f%% of pixels differ, %.4f%% more than 8/255 off"
                            + " (first differing frame %d)",
                    meanDifference(), 100.0 * differingPixels / pixels, 100.0 * shareOver8(), firstDifferingFrame);
        }
    }

    /**
     * The built-in script's frames at WIDTH x HEIGHT drawn by the preview and
     * by the renderer (touches queued from this thread, frames drawn on the
     * render thread), compared frame by frame.
     */
    static FrameDifference compareWithPreview(boolean ink, boolean alternate) throws Exception {
        File folder = PreviewProgram.temporaryFolder();
        try {
            byte[] background = Pictures.pattern(WIDTH, HEIGHT, 0);
            byte[] alternateBackground = Pictures.pattern(WIDTH / 2, HEIGHT / 2, 1);
            byte[] water = Pictures.pattern(WATER_SIZE, WATER_SIZE, 2);
            File backgroundFile = new File(folder, "background.png");
            File alternateFile = new File(folder, "alternate.png");
            File waterFile = new File(folder, "water.png");
            Pictures.writePng(backgroundFile, background, WIDTH, HEIGHT);
            Pictures.writePng(alternateFile, alternateBackground, WIDTH / 2, HEIGHT / 2);
            Pictures.writePng(waterFile, water, WATER_SIZE, WATER_SIZE);
            File frames = new File(folder, "frames");
            List<String> arguments = new ArrayList<>(List.of("--size", WIDTH + "x" + HEIGHT, "--frames",
                    Integer.toString(FRAMES), "--background", backgroundFile.getPath(), "--alternate-background",
                    alternateFile.getPath(), "--water-texture", waterFile.getPath(), "--ink", ink ? "on" : "off",
                    "--out", frames.getPath()));
            if (alternate) arguments.add("--show-alternate");
            PreviewProgram.run(arguments);

            TidegleamRenderer renderer = new TidegleamRenderer(Pictures.bitmap(water, WATER_SIZE, WATER_SIZE),
                    Pictures.bitmap(background, WIDTH, HEIGHT),
                    Pictures.bitmap(alternateBackground, WIDTH / 2, HEIGHT / 2));
            renderer.setInkEnabled(ink);
            renderer.setAlternateBackground(alternate);
            List<ScriptEvent> script = PreviewProgram.builtInScript(WIDTH, HEIGHT);
            FrameDifference difference = new FrameDifference();
            TestEgl.seedRandom(1);
            try (RenderThread render = new RenderThread()) {
                render.newContext(renderer, WIDTH, HEIGHT);
                int next = 0;
                for (int frame = 0; frame < FRAMES; frame++) {
                    for (; next < script.size() && script.get(next).frame() <= frame; next++) {
                        ScriptEvent e = script.get(next);
                        renderer.queueTouch(e.x(), e.y(), e.action(), e.pressure());
                    }
                    byte[] mine = Pictures.flipRows(render.frame(renderer, WIDTH, HEIGHT), WIDTH, HEIGHT);
                    File previews = new File(frames, String.format(Locale.ROOT, "frame_%04d.png", frame));
                    difference.add(frame, mine, Pictures.readPng(previews, WIDTH, HEIGHT));
                }
            }
            return difference;
        } finally {
            PreviewProgram.delete(folder);
        }
    }

    /** A renderer with the parity pictures, for checks that compare the renderer with itself. */
    static TidegleamRenderer patternRenderer() {
        Bitmap water = Pictures.bitmap(Pictures.pattern(WATER_SIZE, WATER_SIZE, 2), WATER_SIZE, WATER_SIZE);
        return new TidegleamRenderer(water, Pictures.bitmap(Pictures.pattern(WIDTH, HEIGHT, 0), WIDTH, HEIGHT), null);
    }
}
