package com.velmora.android.visualeffect.lock.tidegleam;

/**
 * The drawn mesh: numDetails vertices along each side over meshSize model
 * units, with what the frames fill from the water grid (the per-vertex height
 * triples and the matrix).
 */
final class MeshLayout {
    // Model units of the mesh's shorter side: the shader's view ray starts 30
    // units in front of the mesh, so a small mesh is seen almost straight on.
    static final double MESH_UNITS_SHORT_SIDE = 10.0;
    // One vertex per water cell, fewer in the same proportions past this many,
    // so that the 16-bit indices reach every vertex.
    static final int MAX_VERTICES = 65536;

    final int numDetailsWidth;
    final int numDetailsHeight;
    final int meshSizeWidth;
    final int meshSizeHeight;

    MeshLayout(int numDetailsWidth, int numDetailsHeight, int meshSizeWidth, int meshSizeHeight) {
        this.numDetailsWidth = numDetailsWidth;
        this.numDetailsHeight = numDetailsHeight;
        this.meshSizeWidth = meshSizeWidth;
        this.meshSizeHeight = meshSizeHeight;
    }

    int vertexCount() { return numDetailsWidth * numDetailsHeight; }
    int indexCount() { return 6 * (numDetailsWidth - 1) * (numDetailsHeight - 1); }

    boolean sameAs(MeshLayout o) {
        return numDetailsWidth == o.numDetailsWidth && numDetailsHeight == o.numDetailsHeight
                && meshSizeWidth == o.meshSizeWidth && meshSizeHeight == o.meshSizeHeight;
    }

    /** The mesh's counts follow the surface's shape: one vertex per water cell, fewer past MAX_VERTICES. */
    static MeshLayout forSurface(int width, int height, WaterGrid grid) {
        int shortSide = Math.max(1, Math.min(width, height));
        int meshSizeWidth = Math.max(1, (int) Math.round(MESH_UNITS_SHORT_SIDE * width / shortSide));
        int meshSizeHeight = Math.max(1, (int) Math.round(MESH_UNITS_SHORT_SIDE * height / shortSide));
        int across = grid.columns, down = grid.rows;
        double points = (double) grid.columns * grid.rows;
        if (points > MAX_VERTICES) {
            double scale = Math.sqrt(MAX_VERTICES / points);
            across = clamp((int) (grid.columns * scale), 2, grid.columns);
            down = clamp((int) (grid.rows * scale), 2, Math.max(2, MAX_VERTICES / across));
        }
        return new MeshLayout(across, down, meshSizeWidth, meshSizeHeight);
    }

    /**
     * The per-vertex triples (h, a, b) in the mesh's vertex order (column by
     * column, each column top to bottom): h the height under the vertex, a one
     * grid cell to its left, b one grid cell below it, heights between cells
     * interpolated bilinearly and taken at the edge beyond it.
     */
    static void fillHeightTriples(float[] heights, WaterGrid grid, MeshLayout mesh, float[] triples) {
        float stepX = (float) (grid.columns - 1) / (float) (mesh.numDetailsWidth - 1);
        float stepY = (float) (grid.rows - 1) / (float) (mesh.numDetailsHeight - 1);
        int out = 0;
        for (int c = 0; c < mesh.numDetailsWidth; c++) {
            float gx = (float) c * stepX;
            for (int r = 0; r < mesh.numDetailsHeight; r++) {
                float gy = (float) r * stepY;
                triples[out++] = sample(heights, grid, gx, gy);
                triples[out++] = sample(heights, grid, gx - 1.0f, gy);
                triples[out++] = sample(heights, grid, gx, gy + 1.0f);
            }
        }
    }

    private static float sample(float[] heights, WaterGrid grid, float gx, float gy) {
        gx = clampFloat(gx, (float) (grid.columns - 1));
        gy = clampFloat(gy, (float) (grid.rows - 1));
        int x0 = Math.min((int) gx, grid.columns - 2);
        int y0 = Math.min((int) gy, grid.rows - 2);
        float tx = gx - (float) x0, ty = gy - (float) y0;
        int row0 = y0 * grid.columns + x0;
        int row1 = row0 + grid.columns;
        float top = heights[row0] + (heights[row0 + 1] - heights[row0]) * tx;
        float bottom = heights[row1] + (heights[row1 + 1] - heights[row1]) * tx;
        return top + (bottom - top) * ty;
    }

    /** Column-major matrix mapping the mesh rectangle (centred on the origin) onto clip space. */
    static void meshMatrix(MeshLayout mesh, float[] matrix) {
        java.util.Arrays.fill(matrix, 0.0f);
        matrix[0] = 2.0f / (float) mesh.meshSizeWidth;
        matrix[5] = 2.0f / (float) mesh.meshSizeHeight;
        matrix[10] = 1.0f;
        matrix[15] = 1.0f;
    }

    // As std::clamp(v, 0, high), so the triples match the preview's bit for bit.
    private static float clampFloat(float v, float high) {
        return v < 0.0f ? 0.0f : (high < v ? high : v);
    }

    private static int clamp(int v, int low, int high) {
        return Math.max(low, Math.min(v, high));
    }
}
