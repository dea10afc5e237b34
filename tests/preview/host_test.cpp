// The host's work around the water calls: mesh choice, height triples, the
// matrix, touch placement on the grid, and the timing figures.
#include <gtest/gtest.h>

#include <vector>

#include "preview/preview_run.h"
#include "preview/water_host.h"
#include "water/water.h"

namespace {

// Checks the arithmetic a host does around the water library, without drawing. A mesh layout is
// chosen from a surface size, and most later checks take such a layout as input: the height
// triples, the matrix, the index check and the touch placement must agree on its counts and sizes.
// Two orders meet here: height grids run row by row, while mesh vertices run column by column. Two
// tests call the library itself, so its mesh and its ripples are held against the host's own idea
// of the grid.
TEST(MeshLayout, AboutOneVertexPerCellWithinSixteenBitIndices) {
    MeshLayout m = chooseMeshLayout(540, 960, 8, false);
    EXPECT_EQ(m.numDetailsWidth, 68);
    EXPECT_EQ(m.numDetailsHeight, 121);
    // The mesh has the surface's shape, so cells are square on screen.
    EXPECT_NEAR(static_cast<double>(m.meshSizeHeight) / m.meshSizeWidth, 960.0 / 540.0, 0.03);

    MeshLayout square = chooseMeshLayout(540, 960, 8, true);
    EXPECT_EQ(square.numDetailsWidth, square.numDetailsHeight);

    // At one vertex per 8 pixels, 4096 x 4096 would need over 262,000 vertices, but 16-bit indices
    // reach only 65,536. The lower bound keeps the reduction from coarsening the mesh more than it
    // must.
    for (bool sq : {false, true}) {
        MeshLayout big = chooseMeshLayout(4096, 4096, 8, sq);
        EXPECT_LE(big.vertexCount(), 65536);
        EXPECT_GT(big.vertexCount(), 50000);
    }
    MeshLayout tiny = chooseMeshLayout(16, 16, 8, false);
    EXPECT_GE(tiny.numDetailsWidth, 2);
    EXPECT_GE(tiny.numDetailsHeight, 2);
}

TEST(HeightTriples, FollowTheVertexOrderWithLeftAndLowerNeighbours) {
    // 3 columns x 4 rows; heights = 2 c - 3 r, a ramp rising 2 per column to
    // the right and 3 per row upwards (rows run top to bottom).
    const int columns = 3, rows = 4;
    std::vector<float> heights(columns * rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) heights[r * columns + c] = 2.0f * c - 3.0f * r;
    // Heights here run from -9 to 4, so a height slot left unwritten shows up as -99.
    std::vector<float> triples(3 * columns * rows, -99.0f);
    fillHeightTriples(heights.data(), columns, rows, triples.data());
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            // For column 1, row 2 the height is 2 - 6 = -4, read from grid index 7 but written for
            // vertex 6. Its left neighbour is -6 and the one below is -7, which gives the slopes 2
            // and 3.
            const float* t = &triples[3 * (c * rows + r)];  // vertex c * rows + r
            SCOPED_TRACE(testing::Message() << "column " << c << " row " << r);
            EXPECT_EQ(t[0], heights[r * columns + c]);
            // Slope in x (h - a) and in y (h - b), y up; edge vertices repeat themselves.
            EXPECT_EQ(t[0] - t[1], c > 0 ? 2.0f : 0.0f);
            EXPECT_EQ(t[0] - t[2], r + 1 < rows ? 3.0f : 0.0f);
        }
    }
}

TEST(MeshMatrix, ShowsTheWholeMeshOnTheSurface) {
    const MeshLayout m{4, 5, 10, 18};
    float mvp[16];
    meshMatrix(m, mvp);
    const float corners[4][2] = {{-5, 9}, {5, 9}, {-5, -9}, {5, -9}};
    for (const auto& p : corners) {
        // Column-major: clip = M * (x, y, 0, 1).
        float cx = mvp[0] * p[0] + mvp[4] * p[1] + mvp[12];
        float cy = mvp[1] * p[0] + mvp[5] * p[1] + mvp[13];
        float cw = mvp[3] * p[0] + mvp[7] * p[1] + mvp[15];
        EXPECT_FLOAT_EQ(cx / cw, p[0] > 0 ? 1.0f : -1.0f);
        EXPECT_FLOAT_EQ(cy / cw, p[1] > 0 ? 1.0f : -1.0f);
    }
}

TEST(IndexCheck, AcceptsAGridTriangulationAndRejectsJumps) {
    const MeshLayout m{3, 2, 2, 1};  // vertices c * 2 + r
    // Two cells of two triangles each, over vertices 0 to 5. Index 6 in the last case is the first
    // one past the end.
    const std::vector<uint16_t> good = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
    EXPECT_TRUE(indicesJoinNeighbours(good.data(), static_cast<int32_t>(good.size()), m));
    const std::vector<uint16_t> jump = {0, 1, 4};  // column 0 to column 2
    EXPECT_FALSE(indicesJoinNeighbours(jump.data(), 3, m));
    const std::vector<uint16_t> outside = {0, 1, 6};
    EXPECT_FALSE(indicesJoinNeighbours(outside.data(), 3, m));
}

TEST(IndexCheck, TheLibraryMeshOfEqualCountsTriangulatesTheGrid) {
    const MeshLayout m{9, 9, 10, 18};
    std::vector<float> positions(3 * m.vertexCount());
    std::vector<uint16_t> indices(m.indexCount());
    initWaterMesh(positions.data(), indices.data(), m.vertexCount(), m.meshSizeWidth,
                  m.meshSizeHeight, m.numDetailsWidth, m.numDetailsHeight);
    EXPECT_TRUE(indicesJoinNeighbours(indices.data(), m.indexCount(), m));
}

TEST(RipplePlace, TouchLandsOnTheVertexUnderThePixel) {
    const MeshLayout m = chooseMeshLayout(540, 960, 8, false);
    for (int c : {0, 5, m.numDetailsWidth - 1}) {
        for (int r : {0, 7, m.numDetailsHeight - 1}) {
            // Vertices span the surface edge to edge, so n columns make n - 1 steps: column 67 of
            // 68 lies at pixel 540, not short of it.
            float px = 540.0f * c / (m.numDetailsWidth - 1);
            float py = 960.0f * r / (m.numDetailsHeight - 1);
            RipplePlace p = ripplePlace(540, 960, m, px, py);
            // rippleWater's grid coordinate of the touch.
            float cx = (p.x / p.areaWidth + 0.5f) * m.numDetailsWidth;
            float cy = (p.y / p.areaHeight + 0.5f) * m.numDetailsHeight;
            EXPECT_NEAR(cx, c, 1e-3f);
            EXPECT_NEAR(cy, r, 1e-3f);
        }
    }
}

TEST(RipplePlace, ARippleRaisesTheCellUnderTheTouch) {
    const MeshLayout m = chooseMeshLayout(200, 200, 10, false);
    WaterGrids grids(m);
    // Column and row differ, so a swapped index would put the peak in another cell.
    const int c = 12, r = 7;
    RipplePlace p = ripplePlace(200, 200, m, 200.0f * c / (m.numDetailsWidth - 1),
                                200.0f * r / (m.numDetailsHeight - 1));
    rippleWater(grids.heights.data(), p.areaWidth, p.areaHeight, grids.columns, grids.rows, p.x,
                p.y, 1.0f);
    float peak = 0;
    int peakIndex = -1;
    for (size_t i = 0; i < grids.heights.size(); ++i) {
        if (grids.heights[i] > peak) {
            peak = grids.heights[i];
            peakIndex = static_cast<int>(i);
        }
    }
    EXPECT_EQ(peakIndex, r * grids.columns + c);
    EXPECT_NEAR(peak, 3.0f, 0.02f);
}

TEST(Percentile, NearestRank) {
    EXPECT_EQ(percentile({}, 0.5), 0.0);
    EXPECT_EQ(percentile({7}, 0.95), 7.0);
    // The rank is 0.5 * 4 = 2, so the second smallest value is returned; averaging the middle pair
    // would give 2.5.
    EXPECT_EQ(percentile({4, 1, 3, 2}, 0.5), 2.0);
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i);
    EXPECT_EQ(percentile(hundred, 0.5), 50.0);
    EXPECT_EQ(percentile(hundred, 0.95), 95.0);
    EXPECT_EQ(percentile(hundred, 1.0), 100.0);
}

}  // namespace
