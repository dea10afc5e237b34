package com.velmora.android.visualeffect.lock.tidegleam;

/** The host's water grid: columns x rows cells, row-major, square cells whatever the surface's shape. */
final class WaterGrid {
    // Square cells, this many across the surface's shorter side (about 8 pixels
    // a cell on a 540-pixel-wide surface), so ripples look alike at every size.
    static final double CELLS_ACROSS_SHORT_SIDE = 67.0;
    // A bound on the grid's longer side for surfaces of extreme shape (beyond
    // about 1 : 490); the preview's surfaces (at most 1 : 256) never reach it.
    static final int MAX_CELLS_ALONG = 1 << 15;

    final int columns;
    final int rows;

    WaterGrid(int columns, int rows) {
        this.columns = columns;
        this.rows = rows;
    }

    int cellCount() { return columns * rows; }

    /** The grid of a width x height surface (the preview's, cell for cell). */
    static WaterGrid forSurface(int width, int height) {
        int shortSide = Math.max(1, Math.min(width, height));
        return new WaterGrid(cellsAlong(width, shortSide), cellsAlong(height, shortSide));
    }

    private static int cellsAlong(int side, int shortSide) {
        int cells = (int) Math.round(CELLS_ACROSS_SHORT_SIDE * side / shortSide) + 1;
        return Math.min(cells, MAX_CELLS_ALONG);
    }
}
