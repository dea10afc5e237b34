package com.velmora.android.visualeffect.lock.tidegleam;

import static com.velmora.android.visualeffect.lock.tidegleam.HostTest.check;
import static com.velmora.android.visualeffect.lock.tidegleam.HostTest.expect;

import java.util.Arrays;

/** initWaters, move and ripple through the JVM, with the host's own arrays. */
final class WaterChecks {
    private WaterChecks() {}

    static void run() {
        check("initWaters builds the 2 x 2 mesh", () -> {
            float[] positions = new float[12];
            short[] indices = new short[6];
            NativeForTidegleam.initWaters(positions, indices, 4, 4, 2, 2, 2);
            expect(Arrays.equals(positions, new float[] {-2, 1, 0, -2, -1, 0, 2, 1, 0, 2, -1, 0}),
                    "positions " + Arrays.toString(positions));
            expect(Arrays.equals(indices, new short[] {0, 1, 3, 0, 3, 2}), "indices " + Arrays.toString(indices));
        });
        check("initWaters with short arrays or counts below 2 writes nothing", () -> {
            float[] positions = new float[11];
            short[] indices = new short[6];
            Arrays.fill(positions, 9f);
            NativeForTidegleam.initWaters(positions, indices, 4, 4, 2, 2, 2);
            NativeForTidegleam.initWaters(new float[12], indices, 4, 4, 2, 1, 2);
            NativeForTidegleam.initWaters(null, indices, 0, 4, 2, 2, 2);
            for (float p : positions) expect(p == 9f, "positions written");
            for (short i : indices) expect(i == 0, "indices written");
        });
        check("move gives the worked example", () -> {
            float[] velocities = new float[25];
            float[] heights = new float[25];
            heights[12] = 1f;
            int calm = NativeForTidegleam.move(velocities, heights, 1, 1, 4, 4, 5, 0, true, 0.94f, 0.5f);
            expect(calm == 0, "not calm");
            expect(Math.abs(heights[12] + 0.53773f) < 1e-5f, "centre height " + heights[12]);
            expect(Math.abs(heights[6] - 0.06392f) < 1e-5f, "corner height " + heights[6]);
            expect(Math.abs(heights[18] - 0.04204f) < 1e-5f, "lower corner height " + heights[18]);
            expect(heights[0] == 0f && heights[24] == 0f, "border unchanged");
        });
        check("move with a block outside the arrays changes nothing and answers 1", () -> {
            float[] velocities = new float[25];
            float[] heights = new float[25];
            heights[12] = 1f;
            expect(NativeForTidegleam.move(velocities, heights, 0, 0, 5, 5, 5, 0, true, 0.94f, 0.5f) == 1, "1");
            expect(NativeForTidegleam.move(velocities, null, 1, 1, 4, 4, 5, 0, true, 0.94f, 0.5f) == 1, "1 for null");
            expect(heights[12] == 1f && velocities[12] == 0f, "arrays unchanged");
        });
        check("ripple adds the cone", () -> {
            float[] grid = new float[400];
            NativeForTidegleam.ripple(grid, 200, 200, 20, 20, 0f, 0f, 2f);
            expect(grid[210] == 6f, "touched cell " + grid[210]);
            expect(grid[209] == 4f && grid[190] == 4f, "direct neighbours");
            expect(grid[213] == 0f, "distance 3 unchanged");
        });
        check("ripple with NaN, a zero area or a short grid changes nothing", () -> {
            float[] grid = new float[400];
            NativeForTidegleam.ripple(grid, 200, 200, 20, 20, Float.NaN, 0f, 1f);
            NativeForTidegleam.ripple(grid, 0, 200, 20, 20, 0f, 0f, 1f);
            NativeForTidegleam.ripple(grid, 200, 200, 20, 21, 0f, 0f, 1f);
            for (float g : grid) expect(g == 0f, "grid written");
        });
    }
}
