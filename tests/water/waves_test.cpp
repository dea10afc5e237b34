// The wave step's SIMD sweep against its strict scalar twin and against a
// scalar model of the grouped smoothing order, on raw arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "water/water.h"
#include "water/water_kernels.h"

namespace {

uint32_t bitsOf(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// Same bits, any NaN matching any NaN.
bool sameFloat(float a, float b) { return (std::isnan(a) && std::isnan(b)) || bitsOf(a) == bitsOf(b); }

struct Grids {
    std::vector<float> velocities;
    std::vector<float> heights;
};

struct BlockCase {
    int32_t stride, rows;
    int32_t firstColumn, firstRow, endColumn, endRow;
    float damping, waveSpeed;
};

// Random heights across the limit of 100 and velocities around the calm
// limits, with a few special values.
Grids randomGrids(int32_t stride, int32_t rows, uint32_t seed, bool specials) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> height(-120.0f, 120.0f), velocity(-30.0f, 30.0f);
    Grids g{std::vector<float>(static_cast<size_t>(stride) * rows),
            std::vector<float>(static_cast<size_t>(stride) * rows)};
    for (float& v : g.velocities) v = velocity(rng);
    for (float& h : g.heights) h = height(rng);
    if (specials) {
        const float inf = std::numeric_limits<float>::infinity();
        const float special[] = {0.0f,   -0.0f, 100.0f, -100.0f,
                                 1e-40f, inf,   -inf,   std::numeric_limits<float>::quiet_NaN()};
        std::uniform_int_distribution<size_t> at(0, g.heights.size() - 1);
        for (float x : special) g.heights[at(rng)] = x;
    }
    return g;
}

// The grouped order in scalar: the three passes one after the other; the
// smoothing in groups of four that read all inputs before writing, the rest of
// each row one cell at a time in place.
int32_t moveGroupedModel(Grids& g, const BlockCase& c, bool checkCalm) {
    float* v = g.velocities.data();
    float* h = g.heights.data();
    const int64_t s = c.stride;
    bool calm = true;
    for (int64_t r = c.firstRow; r < c.endRow; ++r)
        for (int64_t col = c.firstColumn; col < c.endColumn; ++col) {
            int64_t i = r * s + col;
            float lap = h[i - s] + h[i - 1] + h[i + 1] + h[i + s] - 4.0f * h[i];
            v[i] = (v[i] + c.waveSpeed * lap) * c.damping;
            if (checkCalm && (v[i] > 0.009f || v[i] < -0.009f)) calm = false;
        }
    for (int64_t r = c.firstRow; r < c.endRow; ++r)
        for (int64_t col = c.firstColumn; col < c.endColumn; ++col) {
            int64_t i = r * s + col;
            float t = h[i] + v[i];
            h[i] = t > 100.0f ? 100.0f : (t < -100.0f ? -100.0f : t);
        }
    const float k = c.damping == 0.94f ? 0.068f : 0.018f;
    for (int64_t r = c.firstRow; r < c.endRow; ++r) {
        int64_t col = c.firstColumn;
        for (; col + 4 <= c.endColumn; col += 4) {
            float out[4];
            for (int lane = 0; lane < 4; ++lane) {
                int64_t i = r * s + col + lane;
                out[lane] = h[i] + k * (h[i - s] + h[i - 1] + h[i + 1] + h[i + s] - 4.0f * h[i]);
            }
            for (int lane = 0; lane < 4; ++lane) h[r * s + col + lane] = out[lane];
        }
        for (; col < c.endColumn; ++col) {
            int64_t i = r * s + col;
            h[i] = h[i] + k * (h[i - s] + h[i - 1] + h[i + 1] + h[i + s] - 4.0f * h[i]);
        }
    }
    return calm ? 1 : 0;
}

int32_t runSimd(Grids& g, const BlockCase& c, bool checkCalm) {
    return moveWater(g.velocities.data(), g.heights.data(), c.firstColumn, c.firstRow, c.endColumn, c.endRow,
                     c.stride, checkCalm, c.damping, c.waveSpeed);
}

int32_t runScalar(Grids& g, const BlockCase& c, bool checkCalm) {
    return moveWaterScalar(g.velocities.data(), g.heights.data(), c.firstColumn, c.firstRow, c.endColumn,
                           c.endRow, c.stride, checkCalm, c.damping, c.waveSpeed);
}

// Every block width modulo 4 (and widths below one group), one to several
// rows, both smoothing coefficients, a block that does not start at column 1.
std::vector<BlockCase> blockCases() {
    std::vector<BlockCase> cases;
    for (int32_t width = 1; width <= 13; ++width)
        for (int32_t rows : {1, 2, 3, 7})
            for (float damping : {0.94f, 0.98f})
                cases.push_back({width + 5, rows + 4, 2, 1, 2 + width, 1 + rows, damping, 0.5f});
    // Wider row bodies.
    cases.push_back({24, 6, 1, 1, 21, 5, 0.98f, 0.5f});
    cases.push_back({48, 7, 1, 1, 45, 6, 0.94f, 0.5f});
    cases.push_back({112, 6, 1, 1, 111, 5, 0.98f, 0.5f});
    cases.push_back({64, 40, 1, 1, 63, 39, 0.94f, 0.25f});
    cases.push_back({70, 9, 3, 2, 66, 8, 0.9400001f, 1.0f});
    // Row bodies as three interleaved runs of one or more groups each, with
    // none, one or two groups left after them, and a block as wide as the
    // benchmark's (63 groups and two single cells).
    cases.push_back({18, 5, 1, 1, 17, 4, 0.94f, 0.5f});
    cases.push_back({31, 6, 1, 1, 30, 5, 0.98f, 0.5f});
    cases.push_back({37, 5, 2, 1, 36, 4, 0.94f, 0.5f});
    cases.push_back({256, 6, 1, 1, 255, 5, 0.98f, 0.5f});
    return cases;
}

TEST(WaveSweep, VelocitiesAndCalmBitIdenticalToTheScalarTwin) {
    uint32_t seed = 1;
    for (const BlockCase& c : blockCases()) {
        for (bool specials : {false, true}) {
            Grids simd = randomGrids(c.stride, c.rows, seed++, specials), scalar = simd;
            EXPECT_EQ(runScalar(scalar, c, true), runSimd(simd, c, true));
            for (size_t i = 0; i < simd.velocities.size(); ++i)
                ASSERT_TRUE(sameFloat(scalar.velocities[i], simd.velocities[i]))
                    << "cell " << i << " stride " << c.stride << " block " << c.firstColumn << ".."
                    << c.endColumn;
        }
    }
}

TEST(WaveSweep, HeightsBitIdenticalToTheGroupedOrder) {
    uint32_t seed = 100;
    for (const BlockCase& c : blockCases()) {
        for (bool specials : {false, true}) {
            Grids simd = randomGrids(c.stride, c.rows, seed++, specials), model = simd;
            EXPECT_EQ(moveGroupedModel(model, c, true), runSimd(simd, c, true));
            for (size_t i = 0; i < simd.heights.size(); ++i)
                ASSERT_TRUE(sameFloat(model.heights[i], simd.heights[i]))
                    << "cell " << i << " stride " << c.stride << " block " << c.firstColumn << ".."
                    << c.endColumn << " rows " << c.firstRow << ".." << c.endRow;
        }
    }
}

// moveWater may run another encoding of the sweep (AVX on x86-64 processors
// that have it); the baseline body must give the same bits and result.
TEST(WaveSweep, BaselineBodyBitIdenticalToMoveWater) {
    uint32_t seed = 300;
    for (const BlockCase& c : blockCases()) {
        for (bool specials : {false, true}) {
            Grids simd = randomGrids(c.stride, c.rows, seed++, specials), baseline = simd;
            EXPECT_EQ(runSimd(simd, c, true),
                      moveWaterBaseline(baseline.velocities.data(), baseline.heights.data(), c.firstColumn,
                                        c.firstRow, c.endColumn, c.endRow, c.stride, true, c.damping,
                                        c.waveSpeed));
            for (size_t i = 0; i < simd.heights.size(); ++i) {
                ASSERT_TRUE(sameFloat(baseline.heights[i], simd.heights[i])) << "cell " << i;
                ASSERT_TRUE(sameFloat(baseline.velocities[i], simd.velocities[i])) << "cell " << i;
            }
        }
    }
}

// On water of unit amplitude the grouped order differs from the strict one by
// k x (the smoothing change of a left neighbour), a few hundredths at most.
TEST(WaveSweep, HeightsCloseToTheStrictInPlaceOrder) {
    uint32_t seed = 200;
    for (const BlockCase& c : blockCases()) {
        Grids simd = randomGrids(c.stride, c.rows, seed++, false);
        for (float& h : simd.heights) h /= 120.0f;
        for (float& v : simd.velocities) v /= 300.0f;
        Grids scalar = simd;
        runSimd(simd, c, false);
        runScalar(scalar, c, false);
        for (size_t i = 0; i < simd.heights.size(); ++i)
            ASSERT_NEAR(scalar.heights[i], simd.heights[i], 0.05f) << "cell " << i;
    }
}

TEST(WaveSweep, OnlyTheBlockIsWritten) {
    for (const BlockCase& c : blockCases()) {
        Grids before = randomGrids(c.stride, c.rows, 7, false), after = before;
        runSimd(after, c, true);
        for (int32_t r = 0; r < c.rows; ++r)
            for (int32_t col = 0; col < c.stride; ++col) {
                bool inside = r >= c.firstRow && r < c.endRow && col >= c.firstColumn && col < c.endColumn;
                size_t i = static_cast<size_t>(r) * c.stride + col;
                if (!inside) {
                    ASSERT_TRUE(sameFloat(before.heights[i], after.heights[i])) << r << "," << col;
                    ASSERT_TRUE(sameFloat(before.velocities[i], after.velocities[i])) << r << "," << col;
                }
            }
    }
}

// One velocity outside the limits, anywhere in the block (also in a cell
// handled one at a time), fails the calm test; exactly +-0.009 passes.
TEST(WaveSweep, CalmTestSeesEveryCell) {
    // Width 10: groups and two single cells; width 110: the interleaved runs of
    // 48, 32 and 16 cells too.
    const BlockCase blocks[] = {{12, 6, 1, 1, 11, 5, 1.0f, 0.0f}, {112, 5, 1, 1, 111, 4, 1.0f, 0.0f}};
    for (const BlockCase& c : blocks) {
        const size_t cells = static_cast<size_t>(c.stride) * c.rows;
        for (int32_t r = c.firstRow; r < c.endRow; ++r)
            for (int32_t col = c.firstColumn; col < c.endColumn; ++col)
                for (float value : {0.009f, -0.009f, 0.0090001f, -0.0090001f}) {
                    Grids g{std::vector<float>(cells, 0.0f), std::vector<float>(cells, 0.0f)};
                    g.velocities[static_cast<size_t>(r) * c.stride + col] = value;
                    bool expectCalm = std::fabs(value) <= 0.009f;
                    EXPECT_EQ(expectCalm ? 1 : 0, runSimd(g, c, true)) << r << "," << col << " " << value;
                    EXPECT_EQ(1, runSimd(g, c, false));
                }
    }
}

TEST(WaveSweep, NanVelocityPassesTheCalmTest) {
    const BlockCase c{12, 4, 1, 1, 11, 3, 1.0f, 0.0f};
    Grids g{std::vector<float>(48, 0.0f), std::vector<float>(48, 0.0f)};
    g.velocities[13] = std::numeric_limits<float>::quiet_NaN();
    Grids scalar = g;
    EXPECT_EQ(1, runScalar(scalar, c, true));
    EXPECT_EQ(1, runSimd(g, c, true));
    // A NaN before a velocity outside the limits must not hide it.
    Grids both{std::vector<float>(48, 0.0f), std::vector<float>(48, 0.0f)};
    both.velocities[13] = std::numeric_limits<float>::quiet_NaN();
    both.velocities[15] = 5.0f;
    EXPECT_EQ(0, runSimd(both, c, true));
}

}  // namespace
