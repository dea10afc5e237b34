// The ripple's SIMD rows against the scalar twin, bit for bit, on raw arrays.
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

// The position is measured from the centre of the area: on a 20 x 20 grid, (0, 0) falls on column
// 10, row 10.
struct Touch {
    int32_t areaWidth, areaHeight, columns, rows;
    float x, y, strength;
};

// Both bodies start from their own copy, so touches never build up in start. Comparing the whole
// grid also catches a write outside the box, and comparing bytes tells -0 from 0.
void expectSameAsTwin(const Touch& t, const std::vector<float>& start) {
    std::vector<float> simd = start, scalar = start;
    rippleWater(simd.data(), t.areaWidth, t.areaHeight, t.columns, t.rows, t.x, t.y, t.strength);
    rippleWaterScalar(scalar.data(), t.areaWidth, t.areaHeight, t.columns, t.rows, t.x, t.y, t.strength);
    ASSERT_EQ(0, std::memcmp(simd.data(), scalar.data(), simd.size() * sizeof(float)))
        << "touch " << t.x << "," << t.y << " on " << t.columns << "x" << t.rows;
}

// Random touches over and beyond the area, on grids whose boxes are cut at
// every margin, so box widths of every residue modulo 4 occur.
TEST(RippleRows, BitIdenticalToTheScalarTwin) {
    std::mt19937 rng(3);
    // Scaled by the area, 0.6 reaches 120 on a width of 200 whose edge lies at 100, so some
    // touches land outside.
    std::uniform_real_distribution<float> unit(-0.6f, 0.6f), value(-5.0f, 5.0f);
    // By the column formula tested below, 1 column leaves an empty box and 4 columns leave at most
    // column 2.
    for (int32_t columns : {1, 4, 5, 9, 20, 33})
        for (int32_t rows : {1, 4, 6, 20}) {
            std::vector<float> start(static_cast<size_t>(columns) * rows);
            for (float& v : start) v = value(rng);
            for (int k = 0; k < 200; ++k) {
                // Braces evaluate left to right, which fixes the order of the random draws; with
                // the constant seed a failure can be repeated.
                Touch t{200, 300, columns, rows, unit(rng) * 200.0f, unit(rng) * 300.0f, value(rng)};
                expectSameAsTwin(t, start);
            }
        }
}

TEST(RippleRows, TouchedCellGainsExactlyThreeTimesTheStrength) {
    for (float strength : {1.0f, -0.37f, 1e-3f, 123.456f}) {
        // Starting from zero keeps the sum free of rounding against an old height, so exact
        // equality can be asked for.
        std::vector<float> grid(400, 0.0f);
        rippleWater(grid.data(), 200, 200, 20, 20, 0.0f, 0.0f, strength);
        EXPECT_EQ(3.0f * strength, grid[10 * 20 + 10]) << strength;
    }
}

// Non-finite, huge and zero-area inputs change nothing (and reach no
// float-to-int conversion, which the sanitizer build would report).
TEST(RippleRows, NonFiniteOrFarPositionsChangeNothing) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Both kinds of far touch are here: 1e30 fits no int32_t, while 10000 converts without trouble
    // but lies 1000 columns from the middle, at 10 units per column.
    const Touch touches[] = {
        {200, 200, 20, 20, nan, 0.0f, 1.0f},         {200, 200, 20, 20, 0.0f, nan, 1.0f},
        {200, 200, 20, 20, inf, 0.0f, 1.0f},         {200, 200, 20, 20, -inf, 0.0f, 1.0f},
        {200, 200, 20, 20, 0.0f, -inf, 1.0f},        {0, 200, 20, 20, 0.0f, 0.0f, 1.0f},
        {200, 0, 20, 20, 5.0f, 0.0f, 1.0f},          {200, 200, 20, 20, 1e30f, 0.0f, 1.0f},
        {200, 200, 20, 20, -1e30f, 1e30f, 1.0f},     {200, 200, 20, 20, 10000.0f, 0.0f, 1.0f},
        {200, 200, 20, 20, 3.4e38f, -3.4e38f, 1.0f},
    };
    for (const Touch& t : touches) {
        // A non-zero fill also exposes a cell that was cleared or scaled, and a NaN written
        // anywhere fails the comparison.
        std::vector<float> grid(400, 0.5f);
        rippleWater(grid.data(), t.areaWidth, t.areaHeight, t.columns, t.rows, t.x, t.y, t.strength);
        EXPECT_EQ(std::vector<float>(400, 0.5f), grid) << t.x << "," << t.y << " area " << t.areaWidth;
    }
}

TEST(RippleRows, BoxFollowsTheStatedFormula) {
    // For finite coordinates: columns max(2, floor(cx - 3)) .. min(columns - 1, floor(cx + 4)).
    for (float cx :
         {-1.0f, 0.0f, 4.99f, 5.0f, 5.01f, 10.0f, 10.5f, 14.99f, 15.0f, 16.0f, 19.0f, 20.0f, 25.0f}) {
        // The end is exclusive, and both outputs are checked only when the range is non-empty.
        int32_t first = -1, end = -1;
        bool any = rippleRange(cx, 20, first, end);
        // The clamps are written as thresholds on cx. For 10.5 neither applies and the range is 7
        // to 14; for -1 the start is held at 2 and the end is 3, a single column; for 25 the start
        // is 22 and the end is held at 19, the one empty range in this list.
        int32_t expectFirst = cx <= 5.0f ? 2 : static_cast<int32_t>(std::floor(cx - 3.0f));
        int32_t expectEnd = cx >= 15.0f ? 19 : static_cast<int32_t>(std::floor(cx + 4.0f));
        EXPECT_EQ(expectFirst < expectEnd, any) << cx;
        if (any) {
            EXPECT_EQ(expectFirst, first) << cx;
            EXPECT_EQ(expectEnd, end) << cx;
        }
    }
}

}  // namespace
