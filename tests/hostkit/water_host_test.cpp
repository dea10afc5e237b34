// The host's work around the water calls: mesh choice, height triples, the
// matrix and touch placement on the grid.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "effect/effect_state.h"
#include "hostkit/water_host.h"
#include "water/water.h"

namespace {

TEST(WaterGrid, SquareCellsAFixedNumberAcrossTheShortSide) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 1920}, std::pair{960, 540}}) {
        GridSize g = chooseWaterGrid(w, h);
        // The counts include both edges, so the shape lies in the gaps: 540 x 960 has 67 gaps
        // across and about 67 * 960 / 540 = 119 down.
        EXPECT_EQ(std::min(g.columns, g.rows), 68);
        // Square cells: the grid has the surface's shape.
        EXPECT_NEAR(static_cast<double>(g.columns - 1) / (g.rows - 1), static_cast<double>(w) / h, 0.01);
    }
    // A surface with fewer pixels than the grid has points still gets the full count, so the grid
    // may be finer than the pixels.
    GridSize tiny = chooseWaterGrid(16, 16);
    EXPECT_EQ(tiny.columns, 68);
    EXPECT_EQ(tiny.rows, 68);
}

TEST(MeshLayout, OneVertexPerCellWithinSixteenBitIndices) {
    const GridSize g = chooseWaterGrid(540, 960);
    MeshLayout m = chooseMeshLayout(540, 960, g);
    // About 68 x 120 points stay far below 65536, so the mesh takes the grid's counts unreduced.
    EXPECT_EQ(m.numDetailsWidth, g.columns);
    EXPECT_EQ(m.numDetailsHeight, g.rows);
    // The mesh has the surface's shape, so the matrix does not distort it.
    EXPECT_NEAR(static_cast<double>(m.meshSizeHeight) / m.meshSizeWidth, 960.0 / 540.0, 0.03);

    // 68 x 2681 grid points: fewer vertices, in the grid's proportions.
    const GridSize tall = chooseWaterGrid(100, 4000);
    MeshLayout capped = chooseMeshLayout(100, 4000, tall);
    // 68 * 2681 = 182308 points are more than a 16-bit index can name (0 to 65535).
    EXPECT_LE(capped.vertexCount(), 65536);
    // The lower bound catches a reduction that gives away more detail than the index limit
    // demands; 40 x 1561 = 62440, for instance, meets both bounds.
    EXPECT_GT(capped.vertexCount(), 60000);
    const double gridShape = static_cast<double>(tall.rows - 1) / (tall.columns - 1);
    EXPECT_NEAR(static_cast<double>(capped.numDetailsHeight - 1) / (capped.numDetailsWidth - 1), gridShape,
                0.05 * gridShape);
    // One gap across would need 100001 rows at this shape, over the limit by itself. The
    // proportions give way here: two columns remain, the fewest that can form triangles, and the
    // vertex limit still holds.
    MeshLayout thin = chooseMeshLayout(1, 100000, chooseWaterGrid(1, 100000));
    EXPECT_EQ(thin.numDetailsWidth, 2);
    EXPECT_LE(thin.vertexCount(), 65536);
}

// A ramp 2 c - 3 r over the grid: rising 2 per column to the right and 3 per
// row upwards (rows run top to bottom).
std::vector<float> ramp(GridSize g) {
    // Heights are stored row by row, while mesh vertices run column by column; the tests below
    // depend on keeping the two orders apart.
    std::vector<float> heights(g.columns * g.rows);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) heights[r * g.columns + c] = 2.0f * c - 3.0f * r;
    return heights;
}

TEST(HeightTriples, OneVertexPerCellFollowsTheVertexOrder) {
    const GridSize g{3, 4};
    const MeshLayout m{3, 4, 3, 4};
    const std::vector<float> heights = ramp(g);
    // The fill value is far from the ramp's heights, so a float that fillHeightTriples skips fails
    // the comparisons.
    std::vector<float> triples(3 * m.vertexCount(), -99.0f);
    fillHeightTriples(heights.data(), g, m, triples.data());
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 4; ++r) {
            const float* t = &triples[3 * (c * 4 + r)];  // vertex c * rows + r
            SCOPED_TRACE(testing::Message() << "column " << c << " row " << r);
            EXPECT_EQ(t[0], heights[r * 3 + c]);
            // Slope in x (h - a) and in y (h - b), y up; beyond the edge the edge repeats.
            EXPECT_EQ(t[0] - t[1], c > 0 ? 2.0f : 0.0f);
            // The third float is the height one row further down. At column 1, row 2 the triple is
            // (-4, -6, -7): the slopes are 2 and 3.
            EXPECT_EQ(t[0] - t[2], r + 1 < 4 ? 3.0f : 0.0f);
        }
    }
}

TEST(HeightTriples, EqualCountsOverAnOblongGridKeepSlopesPerCell) {
    const GridSize g{5, 9};
    const MeshLayout m{9, 9, 5, 9};  // finer along x than the grid
    const std::vector<float> heights = ramp(g);
    std::vector<float> triples(3 * m.vertexCount());
    fillHeightTriples(heights.data(), g, m, triples.data());
    for (int c = 0; c < 9; ++c) {
        for (int r = 0; r < 9; ++r) {
            const float* t = &triples[3 * (c * 9 + r)];
            // Nine vertices span the four gaps between five columns, so a mesh step is 4 / 8 = 0.5
            // cell in x; in y it is 8 / 8 = 1. The ramp is linear, so interpolated heights between
            // columns lie on it too.
            const float gx = c * 0.5f, gy = static_cast<float>(r);
            SCOPED_TRACE(testing::Message() << "column " << c << " row " << r);
            EXPECT_FLOAT_EQ(t[0], 2.0f * gx - 3.0f * gy);
            // The neighbour is one grid cell away, not one mesh step, which would give a slope of
            // 1. For columns 0 and 1 that neighbour falls outside the grid, so they are not
            // checked.
            if (gx >= 1.0f) {
                EXPECT_FLOAT_EQ(t[0] - t[1], 2.0f);
            }
            if (r + 1 < 9) {
                EXPECT_FLOAT_EQ(t[0] - t[2], 3.0f);
            }
        }
    }
}

TEST(MeshMatrix, ShowsTheWholeMeshOnTheSurface) {
    const MeshLayout m{4, 5, 10, 18};
    float mvp[16];
    meshMatrix(m, mvp);
    // The last two layout values are the mesh's size, 10 x 18, centred on the origin with y up.
    const float corners[4][2] = {{-5, 9}, {5, 9}, {-5, -9}, {5, -9}};
    for (const auto& p : corners) {
        // Column-major: clip = M * (x, y, 0, 1).
        float cx = mvp[0] * p[0] + mvp[4] * p[1] + mvp[12];
        float cy = mvp[1] * p[0] + mvp[5] * p[1] + mvp[13];
        // Dividing by w lets the check hold for a perspective matrix as well as an orthographic
        // one.
        float cw = mvp[3] * p[0] + mvp[7] * p[1] + mvp[15];
        EXPECT_FLOAT_EQ(cx / cw, p[0] > 0 ? 1.0f : -1.0f);
        EXPECT_FLOAT_EQ(cy / cw, p[1] > 0 ? 1.0f : -1.0f);
    }
}

TEST(IndexCheck, AcceptsAGridTriangulationAndRejectsJumps) {
    const MeshLayout m{3, 2, 2, 1};  // vertices c * 2 + r
    // Two quads, 0-1-3-2 and 2-3-5-4, each split into two triangles.
    const std::vector<uint16_t> good = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
    EXPECT_TRUE(indicesJoinNeighbours(good.data(), static_cast<int32_t>(good.size()), m));
    const std::vector<uint16_t> jump = {0, 1, 4};  // column 0 to column 2
    EXPECT_FALSE(indicesJoinNeighbours(jump.data(), 3, m));
    // Three columns of two rows end at vertex 5, so 6 is one past the last.
    const std::vector<uint16_t> outside = {0, 1, 6};
    EXPECT_FALSE(indicesJoinNeighbours(outside.data(), 3, m));
}

// The preview draws the layout it chooses, so the library's index list must
// triangulate it for every surface shape.
TEST(IndexCheck, TheLibraryMeshTriangulatesTheChosenLayouts) {
    // Portrait, landscape, square, and a shape tall enough for the vertex limit to reduce the
    // mesh.
    for (auto [w, h] : {std::pair{540, 960}, std::pair{960, 540}, std::pair{500, 500}, std::pair{100, 4000}}) {
        const MeshLayout m = chooseMeshLayout(w, h, chooseWaterGrid(w, h));
        std::vector<float> positions(3 * m.vertexCount());
        std::vector<uint16_t> indices(m.indexCount());
        initWaterMesh(positions.data(), indices.data(), m.vertexCount(), m.meshSizeWidth,
                      m.meshSizeHeight, m.numDetailsWidth, m.numDetailsHeight);
        EXPECT_TRUE(indicesJoinNeighbours(indices.data(), m.indexCount(), m)) << w << " x " << h;
    }
}

TEST(RipplePlace, TouchLandsOnTheGridPointUnderThePixel) {
    const GridSize g = chooseWaterGrid(540, 960);
    for (int c : {0, 5, g.columns - 1}) {
        for (int r : {0, 7, g.rows - 1}) {
            // The outer grid points lie on the surface's edges: column 67 is at pixel 540.
            float px = 540.0f * c / (g.columns - 1);
            float py = 960.0f * r / (g.rows - 1);
            RipplePlace p = ripplePlace(540, 960, g, px, py);
            // rippleWater's grid coordinate of the touch.
            float cx = (p.x / p.areaWidth + 0.5f) * g.columns;
            // This mapping scales by the full count, while pixels scale by the count less one.
            // ripplePlace has to bridge the two: for the last column p.x / p.areaWidth must be 67
            // / 68 - 0.5, not 0.5.
            float cy = (p.y / p.areaHeight + 0.5f) * g.rows;
            EXPECT_NEAR(cx, c, 1e-3f);
            EXPECT_NEAR(cy, r, 1e-3f);
        }
    }
}

TEST(RipplePlace, ARippleRaisesTheCellUnderTheTouch) {
    WaterGrids grids(chooseWaterGrid(200, 300));
    const int c = 12, r = 7;
    RipplePlace p = ripplePlace(200, 300, grids.size, 200.0f * c / (grids.size.columns - 1),
                                300.0f * r / (grids.size.rows - 1));
    rippleWater(grids.heights.data(), p.areaWidth, p.areaHeight, grids.size.columns,
                grids.size.rows, p.x, p.y, 1.0f);
    float peak = 0;
    // Stays -1 if no cell rises above 0, so a ripple that does nothing fails the index check.
    int peakIndex = -1;
    for (size_t i = 0; i < grids.heights.size(); ++i) {
        if (grids.heights[i] > peak) {
            peak = grids.heights[i];
            peakIndex = static_cast<int>(i);
        }
    }
    EXPECT_EQ(peakIndex, r * grids.size.columns + c);
    EXPECT_NEAR(peak, 3.0f, 0.02f);
}

// One frame: the events that arrive in it, then the ripples expected when it is drawn. Cases build
// on the finger state left by those before them, so their order matters.
struct FingerCase {
    const char* name;
    std::vector<std::pair<int, float>> events;  // action, x (y = 2 x) in one frame
    std::vector<FingerRipple> ripples;
};

TEST(FingerOnWater, EachFrameStirsWhereTheFingerIs) {
    const FingerCase cases[] = {
        {"land", {{actionDown, 10}}, {{10, 20, landRippleShare}}},
        {"land and move on", {{actionDown, 10}, {actionMove, 12}}, {{10, 20, landRippleShare}}},
        {"move", {{actionMove, 14}, {actionMove, 16}}, {{16, 32, moveRippleShare}}},
        {"held still", {}, {{16, 32, holdRippleShare}}},
        {"lift", {{actionMove, 18}, {actionUp, 19}}, {{19, 38, liftRippleShare}}},
        {"lifted", {}, {}},
        {"move without a finger", {{actionMove, 5}}, {}},
        {"tap within a frame", {{actionDown, 30}, {actionUp, 31}},
         {{30, 60, landRippleShare}, {31, 62, liftRippleShare}}},
        {"land again", {{actionDown, 40}}, {{40, 80, landRippleShare}}},
        {"cancel", {{actionCancel, 41}}, {}},
    };
    FingerOnWater finger;  // one finger through all the frames above, in order
    for (const FingerCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto [action, x] : c.events) fingerEvent(finger, action, x, 2 * x);
        // Two slots cover the fullest frame here, a tap that lands and lifts before fingerRipples
        // runs.
        FingerRipple out[2];
        // Called once per frame, even without events: a finger still down then ripples at its last
        // position, as "held still" expects at (16, 32).
        const int count = fingerRipples(finger, out);
        // Must stop the test on a mismatch, because the loop indexes the expected ripples by
        // count.
        ASSERT_EQ(count, static_cast<int>(c.ripples.size()));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(out[i].x, c.ripples[i].x);
            EXPECT_EQ(out[i].y, c.ripples[i].y);
            EXPECT_EQ(out[i].share, c.ripples[i].share);
        }
    }
}

}  // namespace
