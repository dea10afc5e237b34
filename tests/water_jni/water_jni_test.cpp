// initWaters, move and ripple called as the host calls them: JNI functions
// with a real JNIEnv and Java arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "support/jni_names.h"
#include "support/jvm.h"

namespace {

// gtest builds a new fixture for each TEST_F, so each test starts with its own frame. Tests that
// loop over cases open another LocalFrame inside the loop, so one case's array references don't
// pile up on the next.
class WaterJni : public ::testing::Test {
protected:
    JNIEnv* env = jvmEnv();
    LocalFrame frame{256};
};

// Each ordered comparison with NaN is false, so a range check lets it through or stops it
// depending on which way round it is written. The calm and ripple cases below pin that down.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// ---- initWaters

TEST_F(WaterJni, TwoByTwoMesh) {
    // 9 appears in none of the expected results, so an entry that was skipped shows up as a
    // leftover 9.
    jfloatArray positions = newFloatArray(std::vector<float>(12, 9.0f));
    jshortArray indices = newShortArray(std::vector<short>(6, 9));
    JNI_initWaters(env, nullptr, positions, indices, 4, 4, 2, 2, 2);
    // The area is 4 wide and 2 high, centred on the origin, so x is -2 or 2 and y is 1 or -1.
    // Vertices 0 and 1 are the left column from top to bottom, 2 and 3 the right one. Both
    // triangles run counter-clockwise with y up and share the diagonal 0-3.
    EXPECT_EQ((std::vector<float>{-2, 1, 0, -2, -1, 0, 2, 1, 0, 2, -1, 0}), readFloatArray(positions));
    EXPECT_EQ((std::vector<short>{0, 1, 3, 0, 3, 2}), readShortArray(indices));
}

// Column by column: v = c x height + r; exact multiples of the height start a
// column at the top; the last vertices of a count that is not a multiple of 4
// follow the same formulas; nothing past 3 x vertexCount is written.
TEST_F(WaterJni, VerticesFollowTheColumnOrder) {
    const int width = 5, height = 3, count = 13;  // 13: not a multiple of 4, column 4 partly
    // There is room for all 15 vertices although only 13 are asked for. The last six floats must
    // still hold 9 afterwards.
    jfloatArray positions = newFloatArray(std::vector<float>(3 * 15, 9.0f));
    jshortArray indices = newShortArray(std::vector<short>(6 * 4 * 2));
    JNI_initWaters(env, nullptr, positions, indices, count, 8, 6, width, height);
    std::vector<float> p = readFloatArray(positions);
    // The steps are 2 and 3, which floats hold exactly, so the comparisons below can demand
    // equality. Vertex 7, for example, is column 2, row 1: x = 2 x 2 - 4 = 0 and y = 3 - 1 x 3 =
    // 0.
    const float dx = 8.0f / 4.0f, dy = 6.0f / 2.0f;
    for (int v = 0; v < count; ++v) {
        EXPECT_EQ(static_cast<float>(v / height) * dx - 4.0f, p[3 * v]) << v;
        EXPECT_EQ(3.0f - static_cast<float>(v % height) * dy, p[3 * v + 1]) << v;
        EXPECT_EQ(0.0f, p[3 * v + 2]) << v;
    }
    EXPECT_EQ(2 * dx - 4.0f, p[3 * 6]);  // v = 2 x height: column 2, row 0, y = +H/2
    EXPECT_EQ(3.0f, p[3 * 6 + 1]);
    for (int i = 3 * count; i < 3 * 15; ++i) EXPECT_EQ(9.0f, p[i]) << "float " << i << " written";
}

TEST_F(WaterJni, NoVerticesStillWritesTheIndexList) {
    // The index list depends on the grid size alone, so a zero or negative vertexCount leaves the
    // positions untouched but still gives both triangles.
    for (int count : {0, -4}) {
        jfloatArray positions = newFloatArray(std::vector<float>(12, 9.0f));
        jshortArray indices = newShortArray(std::vector<short>(6, 9));
        JNI_initWaters(env, nullptr, positions, indices, count, 4, 2, 2, 2);
        EXPECT_EQ(std::vector<float>(12, 9.0f), readFloatArray(positions));
        EXPECT_EQ((std::vector<short>{0, 1, 3, 0, 3, 2}), readShortArray(indices));
    }
    // A null positions array is a missing array even when no vertex is asked for.
    jshortArray indices = newShortArray(std::vector<short>(6, 9));
    JNI_initWaters(env, nullptr, nullptr, indices, 0, 4, 2, 2, 2);
    EXPECT_EQ(std::vector<short>(6, 9), readShortArray(indices));
}

// 257 x 257 vertices: entries wrap modulo 65536; from 32768 on Java sees them negative.
TEST_F(WaterJni, IndicesWrapPast65536Vertices) {
    // 66049 vertices make the highest index 66048, just past what 16 bits can hold.
    const int n = 257;
    jfloatArray positions = newFloatArray(std::vector<float>(3 * n * n));
    jshortArray indices = newShortArray(std::vector<short>(6 * (n - 1) * (n - 1)));
    JNI_initWaters(env, nullptr, positions, indices, n * n, 1080, 1920, n, n);
    std::vector<short> list = readShortArray(indices);
    size_t at = 0;
    bool sawNegative = false;
    // The squares are listed row by row (a outside, b inside), although the vertices are numbered
    // column by column. p is the vertex in column b - 1, row a - 1; q lies below it, s to its
    // right, and r diagonally opposite.
    for (uint32_t a = 1; a < static_cast<uint32_t>(n); ++a)
        for (uint32_t b = 1; b < static_cast<uint32_t>(n); ++b) {
            uint32_t p = (b - 1) * n + a - 1, q = (b - 1) * n + a, r = b * n + a, s = b * n + a - 1;
            const uint32_t expected[6] = {p, q, r, p, r, s};
            for (uint32_t e : expected) {
                // Both sides are cut to 16 unsigned bits, because jshort is signed: index 40000 is
                // stored as -25536, yet has the same bits.
                ASSERT_EQ(static_cast<uint16_t>(e), static_cast<uint16_t>(list[at])) << "entry " << at;
                sawNegative |= list[at] < 0;
                ++at;
            }
        }
    EXPECT_TRUE(sawNegative);
    // The final six entries are p, q, r, p, r, s, so the last but one is r = 256 x 257 + 256 =
    // 66048, stored as 512.
    EXPECT_EQ(static_cast<short>(66048 - 65536), list[list.size() - 2]);  // R of the last square
}

// Non-square grids are triangulated in the vertex order's own layout: 3
// columns of 2 vertices (vertex 2 c + r), the two squares side by side.
TEST_F(WaterJni, NonSquareGridJoinsGridNeighbours) {
    jfloatArray positions = newFloatArray(std::vector<float>(18));
    jshortArray indices = newShortArray(std::vector<short>(12));
    JNI_initWaters(env, nullptr, positions, indices, 6, 4, 2, 3, 2);
    // On a square grid, swapping width and height in the index formula would go unnoticed; here it
    // would not. The second square starts at vertex 2, the top of column 1, and the highest entry
    // is 5, the last of the six vertices.
    EXPECT_EQ((std::vector<short>{0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4}), readShortArray(indices));
}

// One call to initWaters that must be refused. The valid starting point is the 2 x 2 mesh: 12
// floats, 6 shorts and 4 vertices.
struct MeshBadInput {
    const char* what;
    int positions, indices;  // lengths; -1 for a null array
    int vertexCount, width, height;
};

TEST_F(WaterJni, BadMeshInputWritesNothing) {
    // The huge rows are there for size arithmetic: 3 x INT32_MAX does not fit in 32 bits, and 6 x
    // (width - 1) x (height - 1) with both at INT32_MAX exceeds even 64 bits. The short rows miss
    // the required length by a single element.
    const MeshBadInput cases[] = {
        {"width 1", 12, 6, 4, 1, 2},
        {"height 1", 12, 6, 4, 2, 1},
        {"height 0", 12, 6, 4, 2, 0},
        {"width 0", 12, 6, 4, 0, 2},
        {"negative counts", 12, 6, 4, -3, -3},
        {"positions short", 11, 6, 4, 2, 2},
        {"indices short", 12, 5, 4, 2, 2},
        {"null positions", -1, 6, 4, 2, 2},
        {"null indices", 12, -1, 4, 2, 2},
        {"huge vertexCount", 12, 6, INT32_MAX, 2, 2},
        {"huge grid", 12, 6, 4, INT32_MAX, INT32_MAX},
    };
    for (const MeshBadInput& c : cases) {
        LocalFrame inner;
        jfloatArray positions =
            c.positions < 0 ? nullptr : newFloatArray(std::vector<float>(c.positions, 9.0f));
        jshortArray indices = c.indices < 0 ? nullptr : newShortArray(std::vector<short>(c.indices, 9));
        JNI_initWaters(env, nullptr, positions, indices, c.vertexCount, 4, 2, c.width, c.height);
        // When only one array is bad, the other is still read back. So both arrays have to be
        // checked before the first write to either.
        if (positions) {
            EXPECT_EQ(std::vector<float>(c.positions, 9.0f), readFloatArray(positions)) << c.what;
        }
        if (indices) {
            EXPECT_EQ(std::vector<short>(c.indices, 9), readShortArray(indices)) << c.what;
        }
    }
}

// ---- move

struct Water {
    // Both arrays use the same cell numbering, row x stride + column. The struct holds references,
    // so reading them after move shows what the call wrote.
    jfloatArray velocities;
    jfloatArray heights;
};

Water newWater(const std::vector<float>& velocities, const std::vector<float>& heights) {
    return Water{newFloatArray(velocities), newFloatArray(heights)};
}

TEST_F(WaterJni, MoveWorkedExample) {
    std::vector<float> heights(25, 0.0f);
    heights[2 * 5 + 2] = 1.0f;
    Water w = newWater(std::vector<float>(25, 0.0f), heights);
    // The block covers columns 1 to 3 and rows 1 to 3, since the end values are exclusive. The
    // answer is 0 because the centre's speed of 1.88 is far above the calm limit.
    EXPECT_EQ(0, JNI_move(env, nullptr, w.velocities, w.heights, 1, 1, 4, 4, 5, 0, JNI_TRUE, 0.94f, 0.5f));
    std::vector<float> v = readFloatArray(w.velocities), h = readFloatArray(w.heights);
    // The centre gets 0.94 x 0.5 x (0 - 4 x 1) = -1.88 and each direct neighbour 0.94 x 0.5 x 1 =
    // 0.47. All velocities come from the old heights, otherwise cells 13 and 17 would already see
    // the lowered centre.
    EXPECT_NEAR(-1.88f, v[12], 1e-6f);
    for (int i : {7, 11, 13, 17}) EXPECT_NEAR(0.47f, v[i], 1e-6f) << i;
    for (int i : {6, 8, 16, 18}) EXPECT_EQ(0.0f, v[i]) << i;
    // Adding the velocities gives -0.88 in the centre and 0.47 beside it; smoothing with 0.068
    // follows. It works in place, which is why the result is lopsided: the first corner is 0.068 x
    // (0.47 + 0.47) = 0.06392, while the last sees neighbours already smoothed to 0.30909 and ends
    // at 0.04204.
    const float expected[3][3] = {
        {0.06392f, 0.28667f, 0.05145f}, {0.28667f, -0.53773f, 0.30909f}, {0.05145f, 0.30909f, 0.04204f}};
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            EXPECT_NEAR(expected[r - 1][c - 1], h[r * 5 + c], 1e-5f) << r << "," << c;
    // The outer ring is read as neighbours but lies outside the block, so it must keep its zeros.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (r == 0 || r == 4 || c == 0 || c == 4) {
                EXPECT_EQ(0.0f, h[r * 5 + c]) << r << "," << c;
                EXPECT_EQ(0.0f, v[r * 5 + c]) << r << "," << c;
            }
}

TEST_F(WaterJni, StillWaterStaysStillAndCalm) {
    Water w = newWater(std::vector<float>(64, 0.0f), std::vector<float>(64, 0.0f));
    EXPECT_EQ(1, JNI_move(env, nullptr, w.velocities, w.heights, 1, 1, 7, 7, 8, 0, JNI_TRUE, 0.98f, 0.5f));
    EXPECT_EQ(std::vector<float>(64, 0.0f), readFloatArray(w.velocities));
    EXPECT_EQ(std::vector<float>(64, 0.0f), readFloatArray(w.heights));
}

TEST_F(WaterJni, CalmTestOffOrEmptyBlockAnswersOne) {
    std::vector<float> heights(64, 0.0f);
    heights[27] = 50.0f;
    Water w = newWater(std::vector<float>(64, 0.0f), heights);
    // The bump of 50 drives its cell to 0.98 x 0.5 x -200 = -98, so the water is anything but
    // calm. The 1 comes from the calm test being switched off.
    EXPECT_EQ(1, JNI_move(env, nullptr, w.velocities, w.heights, 1, 1, 7, 7, 8, 0, JNI_FALSE, 0.98f, 0.5f));
    // This state is the reference for the empty blocks: no rows, reversed rows, then no columns.
    // As the water is moving, their answer of 1 cannot come from calm cells.
    std::vector<float> v = readFloatArray(w.velocities), h = readFloatArray(w.heights);
    // Empty blocks change nothing, also with the calm test on.
    EXPECT_EQ(1, JNI_move(env, nullptr, w.velocities, w.heights, 1, 5, 7, 5, 8, 0, JNI_TRUE, 0.98f, 0.5f));
    EXPECT_EQ(1, JNI_move(env, nullptr, w.velocities, w.heights, 1, 6, 7, 2, 8, 0, JNI_TRUE, 0.98f, 0.5f));
    EXPECT_EQ(1, JNI_move(env, nullptr, w.velocities, w.heights, 4, 1, 4, 7, 8, 0, JNI_TRUE, 0.98f, 0.5f));
    EXPECT_EQ(v, readFloatArray(w.velocities));
    EXPECT_EQ(h, readFloatArray(w.heights));
}

// With still heights, waveSpeed 0 and damping 1 the new velocity is the old one.
TEST_F(WaterJni, CalmLimitIsInclusive) {
    struct Case {
        float velocity;
        // NaN is expected to count as calm. That fits a test for speed above the limit, which is
        // false for NaN, and not one for speed at or below it.
        int calm;
    } cases[] = {{0.009f, 1}, {-0.009f, 1}, {0.0090001f, 0}, {-0.0090001f, 0}, {nan, 1}};
    for (const Case& c : cases)
        for (int cell : {1 * 10 + 1, 4 * 10 + 8, 3 * 10 + 5}) {  // first, last and a middle cell
            LocalFrame inner;
            std::vector<float> velocities(60, 0.0f);
            velocities[cell] = c.velocity;
            Water w = newWater(velocities, std::vector<float>(60, 0.0f));
            EXPECT_EQ(c.calm, JNI_move(env, nullptr, w.velocities, w.heights, 1, 1, 9, 5, 10, 0, JNI_TRUE,
                                       1.0f, 0.0f))
                << c.velocity << " at " << cell;
        }
}

// A 3 x 3 grid whose border equals the limited height, so the smoothing leaves
// the centre alone: the centre shows step 2 itself.
TEST_F(WaterJni, HeightLimit) {
    struct Case {
        float border, height, velocity, expected;
    } cases[] = {{100.0f, 50.0f, 50.0f, 100.0f},
                 {100.0f, 50.0f, 50.5f, 100.0f},
                 {-100.0f, -50.0f, -200.0f, -100.0f},
                 {0.0f, 0.25f, -0.25f, 0.0f}};
    for (const Case& c : cases) {
        LocalFrame inner;
        std::vector<float> heights(9, c.border), velocities(9, 0.0f);
        heights[4] = c.height;
        velocities[4] = c.velocity;
        Water w = newWater(velocities, heights);
        JNI_move(env, nullptr, w.velocities, w.heights, 1, 1, 2, 2, 3, 0, JNI_FALSE, 1.0f, 0.0f);
        EXPECT_EQ(c.expected, readFloatArray(w.heights)[4]) << c.height << " + " << c.velocity;
    }
}

// Only damping exactly 0.94 selects the strong smoothing (0.068).
TEST_F(WaterJni, StrongSmoothingOnlyAtExactly094) {
    struct Case {
        // The neighbouring values lie only a few float steps from 0.94, so a comparison with a
        // tolerance would fail here.
        float damping, k;
    } cases[] = {{0.94f, 0.068f}, {0.9400001f, 0.018f}, {0.9399999f, 0.018f}, {1.0f, 0.018f}};
    for (const Case& c : cases) {
        LocalFrame inner;
        std::vector<float> heights(9, 0.0f);
        heights[4] = 1.0f;
        Water w = newWater(std::vector<float>(9, 0.0f), heights);
        JNI_move(env, nullptr, w.velocities, w.heights, 1, 1, 2, 2, 3, 0, JNI_FALSE, c.damping, 0.0f);
        // With waveSpeed 0 the height is still 1 when smoothing starts, and its neighbours are 0.
        // The result is 1 - 4k: 0.728 for the strong factor and 0.928 for the weak one.
        EXPECT_EQ(1.0f + c.k * (0.0f - 4.0f * 1.0f), readFloatArray(w.heights)[4]) << c.damping;
    }
}

// One call to move that must be refused. The valid starting point is the block from (1, 1) to (4,
// 4) in a 5 x 5 grid of 25 cells.
struct MoveBadInput {
    const char* what;
    int velocities, heights;  // lengths; -1 for a null array
    int firstColumn, firstRow, endColumn, endRow, rowStride;
};

// Blocks whose one-cell border leaves either array, and missing arrays:
// nothing changes and the answer is 1.
TEST_F(WaterJni, BadMoveInputWritesNothing) {
    // Comparing indices with the array length is not enough for the side borders: with firstColumn
    // 0, the left neighbour of row 1 is index 4, inside the array but in the row above. Arrays of
    // 23 cells are too short because cell 18 needs its lower neighbour, index 23.
    const MoveBadInput cases[] = {
        {"left border outside", 25, 25, 0, 1, 4, 4, 5},
        {"top border outside", 25, 25, 1, 0, 4, 4, 5},
        {"right border outside the row", 25, 25, 1, 1, 5, 4, 5},
        {"bottom border outside", 25, 25, 1, 1, 4, 5, 5},
        {"velocities short", 23, 25, 1, 1, 4, 4, 5},
        {"heights short", 25, 23, 1, 1, 4, 4, 5},
        {"negative columns", 25, 25, -8, 1, 4, 4, 5},
        {"negative rows", 25, 25, 1, -8, 4, 4, 5},
        {"zero stride", 25, 25, 1, 1, 4, 4, 0},
        {"negative stride", 25, 25, 1, 1, 4, 4, -5},
        {"overflowing rows", 25, 25, 1, 1, 4, INT32_MAX, 5},
        {"overflowing stride", 25, 25, 1, 1, 4, 4, INT32_MAX},
        {"overflowing columns", 25, 25, 1, 1, INT32_MAX, 4, INT32_MAX},
        {"null velocities", -1, 25, 1, 1, 4, 4, 5},
        {"null heights", 25, -1, 1, 1, 4, 4, 5},
    };
    for (const MoveBadInput& c : cases) {
        LocalFrame inner;
        jfloatArray velocities =
            c.velocities < 0 ? nullptr : newFloatArray(std::vector<float>(c.velocities, 0.5f));
        std::vector<float> heights(c.heights < 0 ? 0 : c.heights, 0.0f);
        // A bump at cell 12 and velocities of 0.5 make sure that a call which did run would change
        // the arrays and find the water moving. An answer of 1 therefore means the input was
        // refused.
        if (!heights.empty()) heights[heights.size() / 2] = 3.0f;
        jfloatArray heightArray = c.heights < 0 ? nullptr : newFloatArray(heights);
        EXPECT_EQ(1, JNI_move(env, nullptr, velocities, heightArray, c.firstColumn, c.firstRow, c.endColumn,
                              c.endRow, c.rowStride, 0, JNI_TRUE, 0.94f, 0.5f))
            << c.what;
        if (velocities) {
            EXPECT_EQ(std::vector<float>(c.velocities, 0.5f), readFloatArray(velocities)) << c.what;
        }
        if (heightArray) {
            EXPECT_EQ(heights, readFloatArray(heightArray)) << c.what;
        }
    }
}

// ---- ripple

TEST_F(WaterJni, RippleOnA20By20Grid) {
    // The negative strength checks that the impulse scales with its sign, digging a hollow where a
    // positive one raises a bump.
    for (float s : {1.0f, -2.5f}) {
        LocalFrame inner;
        jfloatArray grid = newFloatArray(std::vector<float>(400, 0.0f));
        // Cells are 200 / 20 = 10 units wide and the origin is the middle of the area, so (0, 0)
        // falls on row 10, column 10.
        JNI_ripple(env, nullptr, grid, 200, 200, 20, 20, 0.0f, 0.0f, s);
        std::vector<float> g = readFloatArray(grid);
        auto at = [&](int r, int c) { return g[r * 20 + c]; };
        // The added amount is s x (3 - distance), with the distance counted in cells. A diagonal
        // neighbour gets 3 - 1.41421 = 1.58579, and a cell two down and two across 3 - 2.82843 =
        // 0.17157.
        EXPECT_EQ(3.0f * s, at(10, 10));
        for (auto rc : {std::pair{9, 10}, {11, 10}, {10, 9}, {10, 11}})
            EXPECT_FLOAT_EQ(2.0f * s, at(rc.first, rc.second));
        for (auto rc : {std::pair{9, 9}, {9, 11}, {11, 9}, {11, 11}})
            EXPECT_NEAR(1.58579f * s, at(rc.first, rc.second), 1e-5f);
        for (auto rc : {std::pair{8, 10}, {12, 10}, {10, 8}, {10, 12}})
            EXPECT_FLOAT_EQ(s, at(rc.first, rc.second));
        for (auto rc : {std::pair{11, 12}, {12, 11}, {8, 9}, {9, 8}, {8, 11}, {11, 8}, {9, 12}, {12, 9}})
            EXPECT_NEAR(0.76393f * s, at(rc.first, rc.second), 1e-5f);
        for (auto rc : {std::pair{12, 12}, {8, 8}, {8, 12}, {12, 8}})
            EXPECT_NEAR(0.17157f * s, at(rc.first, rc.second), 1e-5f);
        // Distance 3 and beyond: exactly unchanged.
        int changed = 0;
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 20; ++c) {
                int d2 = (r - 10) * (r - 10) + (c - 10) * (c - 10);
                if (d2 >= 9) {
                    EXPECT_EQ(0.0f, at(r, c)) << r << "," << c;
                }
                if (at(r, c) != 0.0f) ++changed;
            }
        // These are the cells with squared distance 0, 1, 2, 4, 5 and 8, together the full 5 x 5
        // square around the centre.
        EXPECT_EQ(1 + 4 + 4 + 4 + 8 + 4, changed);
    }
}

TEST_F(WaterJni, RippleAtTheEdges) {
    // x = -100: cx = 0, only column 2 can change, and there only rows with (cy - r)^2 < 5.
    jfloatArray grid = newFloatArray(std::vector<float>(400, 0.0f));
    JNI_ripple(env, nullptr, grid, 200, 200, 20, 20, -100.0f, 0.0f, 1.0f);
    std::vector<float> g = readFloatArray(grid);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c) {
            // Column 2 is two cells from cx = 0, so 4 + (10 - r)^2 has to stay below 9. That
            // leaves rows 8 to 12.
            bool reachable = c == 2 && (10 - r) * (10 - r) < 5;
            EXPECT_EQ(reachable, g[r * 20 + c] != 0.0f) << r << "," << c;
        }
    // x = +100: cx = 20, the box ends before column 19.
    jfloatArray right = newFloatArray(std::vector<float>(400, 0.0f));
    JNI_ripple(env, nullptr, right, 200, 200, 20, 20, 100.0f, 0.0f, 1.0f);
    g = readFloatArray(right);
    bool anyChanged = false;
    for (int r = 0; r < 20; ++r) {
        // Column 19 is only one cell from cx = 20, so it is the box and not the distance that
        // keeps it at zero.
        EXPECT_EQ(0.0f, g[r * 20 + 19]) << r;
        for (int c = 0; c < 20; ++c) anyChanged |= g[r * 20 + c] != 0.0f;
    }
    EXPECT_TRUE(anyChanged);  // column 18 is within reach of cx = 20
}

TEST_F(WaterJni, RippleImpulsesAddUp) {
    jfloatArray grid = newFloatArray(std::vector<float>(400, 0.0f));
    JNI_ripple(env, nullptr, grid, 200, 200, 20, 20, 3.0f, -7.0f, 1.0f);
    std::vector<float> once = readFloatArray(grid);
    JNI_ripple(env, nullptr, grid, 200, 200, 20, 20, 3.0f, -7.0f, 1.0f);
    std::vector<float> twice = readFloatArray(grid);
    // The second call must add to the grid, not overwrite it. Starting from zero, each cell holds
    // its impulse after one call and that impulse plus itself after two, so exact equality holds.
    for (size_t i = 0; i < once.size(); ++i) EXPECT_EQ(once[i] + once[i], twice[i]) << i;
}

// One call to ripple that must be refused. The valid starting point is a 200 x 200 area over 20 x
// 20 cells in an array of 400 floats.
struct RippleBadInput {
    const char* what;
    int length;  // -1 for a null array
    int areaWidth, areaHeight, columns, rows;
    float x, y;
};

TEST_F(WaterJni, BadRippleInputWritesNothing) {
    const float inf = std::numeric_limits<float>::infinity();
    // Checking only the product of columns and rows is not enough: -20 x -20 is 400, exactly the
    // array's length, and 65536 x 65536 wraps to 0 in 32 bits. NaN, infinite and huge positions
    // must be caught while still floats, since converting them to int is undefined.
    const RippleBadInput cases[] = {
        {"far outside", 400, 200, 200, 20, 20, 10000.0f, 0.0f},
        {"far outside below", 400, 200, 200, 20, 20, 0.0f, -1e30f},
        {"NaN x", 400, 200, 200, 20, 20, nan, 0.0f},
        {"NaN y", 400, 200, 200, 20, 20, 0.0f, nan},
        {"infinite x", 400, 200, 200, 20, 20, inf, 0.0f},
        {"infinite y", 400, 200, 200, 20, 20, 0.0f, -inf},
        {"zero area width", 400, 0, 200, 20, 20, 1.0f, 0.0f},
        {"zero area height", 400, 200, 0, 20, 20, 0.0f, 0.0f},
        {"grid larger than the array", 399, 200, 200, 20, 20, 0.0f, 0.0f},
        {"columns 0", 400, 200, 200, 0, 20, 0.0f, 0.0f},
        {"rows 0", 400, 200, 200, 20, 0, 0.0f, 0.0f},
        {"negative columns and rows", 400, 200, 200, -20, -20, 0.0f, 0.0f},
        {"product past 32 bits", 400, 200, 200, 65536, 65536, 0.0f, 0.0f},
        {"null grid", -1, 200, 200, 20, 20, 0.0f, 0.0f},
    };
    for (const RippleBadInput& c : cases) {
        LocalFrame inner;
        jfloatArray grid = c.length < 0 ? nullptr : newFloatArray(std::vector<float>(c.length, 0.25f));
        JNI_ripple(env, nullptr, grid, c.areaWidth, c.areaHeight, c.columns, c.rows, c.x, c.y, 1.0f);
        if (grid) {
            EXPECT_EQ(std::vector<float>(c.length, 0.25f), readFloatArray(grid)) << c.what;
        }
    }
}

}  // namespace
