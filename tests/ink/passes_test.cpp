// The solver passes on small fixtures: the worked cases, the four-cell bodies
// against their single-cell twins on random fields of every width modulo 4,
// and the passes against the programs' evaluate on interior cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "ink/solver_passes.h"
#include "ink_fixtures.h"

namespace {

struct Size {
    int32_t width, height;
};

// Every width modulo 4, with the narrow grids that have no interior, and
// heights of 1 to 3 rows and more.
std::vector<Size> fieldSizes() {
    std::vector<Size> sizes;
    for (int32_t width = 1; width <= 13; ++width)
        for (int32_t height : {1, 2, 3, 6}) sizes.push_back({width, height});
    sizes.push_back({90, 160});
    return sizes;
}

std::string describe(Size s) { return std::to_string(s.width) + " x " + std::to_string(s.height); }

// The four-cell bodies in the build's baseline encoding and in the one chosen
// at run time (the same on processors without AVX).
const Encoding encodings[] = {Encoding::baseline, Encoding::best};

std::string describe(Size s, Encoding e) {
    return describe(s) + (e == Encoding::best ? " (best encoding)" : " (baseline encoding)");
}

// ---------------------------------------------------------------- advection

AdvectVelocityProgram advection(const VectorGrid& velocity, const VectorGrid& output, int dragMode) {
    AdvectVelocityProgram p;
    p.output = output;
    p.velocity = p.source = velocity;
    p.texelSize = {1.0f / float(output.width), 1.0f / float(output.height)};
    p.cellToPixel = {12, 12};
    p.timeStep = 0.25f;
    p.dissipation = 0.9f;
    p.touchPoint = {6.0f * float(output.width), 6.0f * float(output.height)};
    p.touchDelta = {7, -3};
    p.dragMode = dragMode;
    return p;
}

// Zero velocity, dissipation 1: cell i takes the value at (i + 0.5)(W - 1)/W,
// 0.49 at column 0 and 58.51 at column 59 of a 60-wide grid.
TEST(Advection, ZeroVelocityResamplesThroughWidthMinusOne) {
    OwnedVector velocity(60, 4), source(60, 4), out(60, 4);
    for (int32_t j = 0; j < 4; ++j)
        for (int32_t i = 0; i < 60; ++i) {
            source.at(i, j)[0] = float(i);
            source.at(i, j)[1] = float(j);
        }
    for (CellBody body : {CellBody::fourCell, CellBody::single}) {
        AdvectVelocityProgram p = advection(velocity.grid, out.grid, 0);
        p.source = source.grid;
        p.dissipation = 1.0f;
        advectVelocity(p, body);
        EXPECT_NEAR(out.at(0, 0)[0], 0.49f, 0.005f);
        EXPECT_NEAR(out.at(59, 0)[0], 58.51f, 0.005f);
        EXPECT_NEAR(out.at(30, 0)[0], 30.5f * 59.0f / 60.0f, 1e-4f);
        EXPECT_NEAR(out.at(7, 0)[1], 0.5f * 3.0f / 4.0f, 1e-6f);
        EXPECT_NEAR(out.at(7, 3)[1], 3.5f * 3.0f / 4.0f, 1e-6f);
    }
}

// A trace far outside reads the border cell: no wrap, no zero.
TEST(Advection, TraceFarOutsideReadsTheBorder) {
    OwnedVector velocity(9, 5), source(9, 5), out(9, 5);
    for (size_t k = 0; k < velocity.cells.size(); k += 2) {
        velocity.cells[k] = 1e6f;       // back-trace far to the left
        velocity.cells[k + 1] = -1e6f;  // and far up
    }
    for (int32_t j = 0; j < 5; ++j)
        for (int32_t i = 0; i < 9; ++i) source.at(i, j)[0] = float(i + 10 * j);
    for (CellBody body : {CellBody::fourCell, CellBody::single}) {
        AdvectVelocityProgram p = advection(velocity.grid, out.grid, 0);
        p.source = source.grid;
        p.dissipation = 1.0f;
        advectVelocity(p, body);
        for (int32_t i = 0; i < 9; ++i) EXPECT_EQ(out.at(i, 2)[0], 40.0f) << i;
    }
}

struct TouchCase {
    int dragMode;
    float distance;  // from the touch point to the corner of cell (5, 5)
    float expectedShare;
};

class AdvectionTouch : public ::testing::TestWithParam<TouchCase> {};

TEST_P(AdvectionTouch, TermInsideTwentyFivePixelsByDragMode) {
    const TouchCase c = GetParam();
    OwnedVector zero(12, 12), out(12, 12);
    for (CellBody body : {CellBody::fourCell, CellBody::single}) {
        AdvectVelocityProgram p = advection(zero.grid, out.grid, c.dragMode);
        p.dissipation = 1.0f;
        p.touchPoint = {60.0f + c.distance, 60.0f};
        p.touchDelta = {4, -6};
        advectVelocity(p, body);
        EXPECT_EQ(out.at(5, 5)[0], c.expectedShare * 4.0f);
        EXPECT_EQ(out.at(5, 5)[1], c.expectedShare * -6.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AdvectionTouch,
                         ::testing::Values(TouchCase{2, 24.9f, 0.5f}, TouchCase{2, 25.0f, 0.0f},
                                           TouchCase{1, 24.9f, -0.5f}, TouchCase{1, 25.0f, 0.0f},
                                           TouchCase{0, 10.0f, 0.0f}, TouchCase{-1, 10.0f, 0.0f}));

TEST(Advection, FourCellBodyMatchesSingleCells) {
    std::mt19937 rng(7);
    std::vector<Size> sizes = fieldSizes();
    sizes.push_back({270, 3});  // rows of more than one run of groups
    for (Size s : sizes) {
        for (int dragMode : {0, 2}) {
            OwnedVector velocity(s.width, s.height), wide(s.width, s.height), single(s.width, s.height);
            fillRandom(velocity.cells, rng, 20.0f);
            AdvectVelocityProgram p = advection(velocity.grid, single.grid, dragMode);
            advectVelocity(p, CellBody::single);
            p.output = wide.grid;
            for (Encoding e : encodings) {
                std::fill(wide.cells.begin(), wide.cells.end(), 0.0f);
                advectVelocity(p, CellBody::fourCell, e);
                EXPECT_TRUE(sameBits(single.cells, wide.cells)) << describe(s, e) << " mode " << dragMode;
            }
        }
    }
}

// The four-cell body reads a source of its own size (any size) as the
// single-cell twin does: its rows at the source's row length, its last column
// and row clamped.
TEST(Advection, FourCellBodyMatchesSingleCellsOnASourceOfAnotherSize) {
    std::mt19937 rng(10);
    for (Size in : {Size{1, 5}, Size{2, 1}, Size{2, 2}, Size{3, 7}, Size{17, 2}, Size{40, 33}}) {
        for (int dragMode : {0, 2}) {
            OwnedVector velocity(13, 6), source(in.width, in.height), wide(13, 6), single(13, 6);
            fillRandom(velocity.cells, rng, 20.0f);
            fillRandom(source.cells, rng, 5.0f);
            AdvectVelocityProgram p = advection(velocity.grid, single.grid, dragMode);
            p.source = source.grid;
            advectVelocity(p, CellBody::single);
            p.output = wide.grid;
            for (Encoding e : encodings) {
                std::fill(wide.cells.begin(), wide.cells.end(), 0.0f);
                advectVelocity(p, CellBody::fourCell, e);
                EXPECT_TRUE(sameBits(single.cells, wide.cells))
                    << "source " << describe(in) << (e == Encoding::best ? " (best" : " (baseline")
                    << " encoding) mode " << dragMode;
            }
        }
    }
}

// Away from the touch term (whose test the pass makes at the cell corner),
// the pass is the program's evaluate at the cell centre.
TEST(Advection, PassIsEvaluateAtCellCentres) {
    std::mt19937 rng(8);
    OwnedVector velocity(13, 9), out(13, 9);
    fillRandom(velocity.cells, rng, 20.0f);
    const AdvectVelocityProgram p = advection(velocity.grid, out.grid, 0);
    advectVelocity(p);
    for (int32_t j = 0; j < 9; ++j)
        for (int32_t i = 0; i < 13; ++i) {
            const float cell[2] = {float(i) + 0.5f, float(j) + 0.5f};
            float expected[2];
            p.evaluate(cell, expected);
            EXPECT_EQ(out.at(i, j)[0], expected[0]) << i << ", " << j;
            EXPECT_EQ(out.at(i, j)[1], expected[1]) << i << ", " << j;
        }
}

TEST(Advection, ZeroHeightOrForeignVelocityWritesNothing) {
    OwnedVector velocity(4, 4, 1.0f), out(4, 3, -7.0f);
    advectVelocity(advection(velocity.grid, out.grid, 0));  // velocity of another size
    for (float c : out.cells) EXPECT_EQ(c, -7.0f);
    advectVelocity(advection(velocity.grid, VectorGrid{out.cells.data(), 4, 0}, 0));
    for (float c : out.cells) EXPECT_EQ(c, -7.0f);
}

// -------------------------------------------------------------- divergence

ComputeDivergenceProgram divergence(const VectorGrid& velocity, const ScalarGrid& output) {
    ComputeDivergenceProgram p;
    p.output = output;
    p.velocity = velocity;
    p.cellToPixel = {12, 12};
    p.texelSize = {1.0f / float(output.width), 1.0f / float(output.height)};
    p.halfInverseCellSize = 0.2f;
    p.sinkStrength = 0;
    p.sinkRadius = 0;
    return p;
}

// V.x = i: 2 x halfInverseCellSize inside, 1 x in the first and last columns.
TEST(Divergence, RampGivesOneSidedDifferencesAtTheBorders) {
    OwnedVector velocity(9, 5);
    OwnedScalar out(9, 5);
    for (int32_t j = 0; j < 5; ++j)
        for (int32_t i = 0; i < 9; ++i) velocity.at(i, j)[0] = float(i);
    for (CellBody body : {CellBody::fourCell, CellBody::single}) {
        computeDivergence(divergence(velocity.grid, out.grid), body);
        for (int32_t j = 0; j < 5; ++j)
            for (int32_t i = 0; i < 9; ++i) {
                const float expected = (i == 0 || i == 8) ? 0.2f : 0.4f;
                EXPECT_FLOAT_EQ(*out.at(i, j), expected) << i << ", " << j;
            }
    }
}

TEST(Divergence, UniformFieldIsZeroAndOneRowHasNoVerticalTerm) {
    OwnedVector uniform(7, 4, 3.5f);
    OwnedScalar out(7, 4, 1.0f);
    computeDivergence(divergence(uniform.grid, out.grid));
    for (float c : out.cells) EXPECT_EQ(c, 0.0f);

    std::mt19937 rng(3);
    OwnedVector row(7, 1);
    fillRandom(row.cells, rng, 10.0f);
    for (int32_t i = 0; i < 7; ++i) row.at(i, 0)[0] = 0.0f;  // only y varies
    OwnedScalar rowOut(7, 1, 1.0f);
    computeDivergence(divergence(row.grid, rowOut.grid));
    for (float c : rowOut.cells) EXPECT_EQ(c, 0.0f);
}

// The disc test is strict and made at the cell corner: a corner exactly
// sinkRadius away is not lowered, one just inside is lowered once.
TEST(Divergence, SinkDiscBoundary) {
    OwnedVector zero(12, 8);
    OwnedScalar out(12, 8);
    for (CellBody body : {CellBody::fourCell, CellBody::single}) {
        ComputeDivergenceProgram p = divergence(zero.grid, out.grid);
        p.sinkStrength = 50.0f;
        p.sinkRadius = 10.0f;
        p.sinkCenter = {12.0f * 5 + 10.0f, 12.0f * 4};
        computeDivergence(p, body);
        EXPECT_EQ(*out.at(5, 4), 0.0f);
        EXPECT_EQ(*out.at(6, 4), -50.0f);  // 2 px away
        int lowered = 0;
        for (float c : out.cells) lowered += c != 0.0f;
        EXPECT_EQ(lowered, 1);
        p.sinkRadius = 10.001f;
        computeDivergence(p, body);
        EXPECT_EQ(*out.at(5, 4), -50.0f);
    }
}

TEST(Divergence, FourCellBodyMatchesSingleCells) {
    std::mt19937 rng(11);
    for (Size s : fieldSizes()) {
        OwnedVector velocity(s.width, s.height);
        OwnedScalar wide(s.width, s.height), single(s.width, s.height);
        fillRandom(velocity.cells, rng, 20.0f);
        ComputeDivergenceProgram p = divergence(velocity.grid, single.grid);
        p.sinkStrength = 30.0f;
        p.sinkRadius = 3.0f * 12.0f;
        p.sinkCenter = {6.0f * float(s.width), 6.0f * float(s.height)};
        computeDivergence(p, CellBody::single);
        p.output = wide.grid;
        for (Encoding e : encodings) {
            std::fill(wide.cells.begin(), wide.cells.end(), 0.0f);
            computeDivergence(p, CellBody::fourCell, e);
            EXPECT_TRUE(sameBits(single.cells, wide.cells)) << describe(s, e);
        }
    }
}

// On interior cells with no sink the pass is evaluate at the cell centre, up
// to the order of its additions.
TEST(Divergence, PassAgreesWithEvaluateInside) {
    std::mt19937 rng(12);
    OwnedVector velocity(11, 7);
    OwnedScalar out(11, 7);
    fillRandom(velocity.cells, rng, 20.0f);
    const ComputeDivergenceProgram p = divergence(velocity.grid, out.grid);
    computeDivergence(p);
    for (int32_t j = 1; j < 6; ++j)
        for (int32_t i = 1; i < 10; ++i) {
            const float cell[2] = {float(i) + 0.5f, float(j) + 0.5f};
            float expected;
            p.evaluate(cell, &expected);
            EXPECT_NEAR(*out.at(i, j), expected, 1e-5f) << i << ", " << j;
        }
}

TEST(Divergence, NoStorageWritesNothing) {
    OwnedScalar out(5, 5, 9.0f);
    computeDivergence(divergence(VectorGrid{}, out.grid));
    for (float c : out.cells) EXPECT_EQ(c, 9.0f);
    OwnedVector velocity(5, 5);
    computeDivergence(divergence(velocity.grid, ScalarGrid{}));  // no crash, nothing to write
}

// ------------------------------------------------------------------ Jacobi

JacobiProgram jacobi(const ScalarGrid& pressure, const ScalarGrid& div, const ScalarGrid& output) {
    JacobiProgram p;
    p.output = output;
    p.pressure = pressure;
    p.divergence = div;
    p.alpha = -6.25f;
    p.inverseBeta = 0.25f;
    p.texelSize = {1.0f / float(output.width), 1.0f / float(output.height)};
    return p;
}

TEST(Jacobi, FourCellBodyMatchesSingleCells) {
    std::mt19937 rng(13);
    for (Size s : fieldSizes()) {
        OwnedScalar pressure(s.width, s.height), div(s.width, s.height);
        OwnedScalar wide(s.width, s.height, 5.0f), single(s.width, s.height, 5.0f);
        fillRandom(pressure.cells, rng, 20.0f);
        fillRandom(div.cells, rng, 20.0f);
        JacobiProgram p = jacobi(pressure.grid, div.grid, wide.grid);
        jacobiIteration(p, CellBody::fourCell);
        p.output = single.grid;
        jacobiIteration(p, CellBody::single);
        EXPECT_TRUE(sameBits(single.cells, wide.cells)) << describe(s);
        for (int32_t i = 0; i < s.width; ++i) EXPECT_EQ(*wide.at(i, 0), 0.0f);
        for (int32_t j = 0; j < s.height; ++j) EXPECT_EQ(*wide.at(s.width - 1, j), 0.0f);
    }
}

// The interior sums the neighbours as the diagonal pairs (right + above) +
// (below + left), exactly; the program's evaluate adds the same five terms in
// another order, so the two agree within the rounding of five additions.
TEST(Jacobi, InteriorIsEvaluateAndTheBorderStaysZero) {
    std::mt19937 rng(14);
    OwnedScalar pressure(10, 6), div(10, 6), out(10, 6, 3.0f);
    fillRandom(pressure.cells, rng, 20.0f);
    fillRandom(div.cells, rng, 20.0f);
    const JacobiProgram p = jacobi(pressure.grid, div.grid, out.grid);
    jacobiIteration(p);
    for (int32_t j = 0; j < 6; ++j)
        for (int32_t i = 0; i < 10; ++i) {
            if (i == 0 || j == 0 || i == 9 || j == 5) {
                EXPECT_EQ(*out.at(i, j), 0.0f);
                continue;
            }
            const float right = *pressure.at(i + 1, j), above = *pressure.at(i, j + 1);
            const float below = *pressure.at(i, j - 1), left = *pressure.at(i - 1, j);
            const float weighted = p.alpha * *div.at(i, j);
            EXPECT_EQ(*out.at(i, j), (((right + above) + (below + left)) + weighted) * p.inverseBeta) << i << ", " << j;
            const float cell[2] = {float(i) + 0.5f, float(j) + 0.5f};
            float expected;
            p.evaluate(cell, &expected);
            const float magnitude = std::fabs(right) + std::fabs(above) + std::fabs(below) + std::fabs(left) +
                                    std::fabs(weighted);
            EXPECT_NEAR(*out.at(i, j), expected, 5.0f * FLT_EPSILON * magnitude * p.inverseBeta) << i << ", " << j;
        }
}

// The whole solve in one sweep leaves both iterates as the iterations one at a
// time with swaps do (the last in the grid its parity gives), for counts below
// and above the grid's height.
TEST(Jacobi, SolveFromZeroMatchesIterationsWithSwaps) {
    std::mt19937 rng(15);
    for (Size s : fieldSizes()) {
        if (s.width < 3 || s.height < 3) continue;
        for (int32_t iterations : {1, 2, 3, 4, 10, 2 * s.height + 1})
        for (Encoding e : encodings) {
            OwnedScalar div(s.width, s.height);
            fillRandom(div.cells, rng, 20.0f);
            OwnedScalar pressure(s.width, s.height), scratch(s.width, s.height, 7.0f);
            OwnedScalar weighted(s.width, s.height, 9.0f);
            const JacobiProgram p = jacobi(pressure.grid, div.grid, scratch.grid);
            ASSERT_TRUE(solvePressureFromZero(p, pressure.grid, scratch.grid, weighted.grid, iterations, e));

            OwnedScalar single(s.width, s.height), singleScratch(s.width, s.height, 7.0f);
            ScalarGrid a = single.grid, b = singleScratch.grid;
            for (int32_t k = 0; k < iterations; ++k) {
                jacobiIteration(jacobi(a, div.grid, b), CellBody::single);
                std::swap(a, b);
            }
            // After an odd count the latest iterate is in the scratch.
            const bool odd = iterations % 2 == 1;
            const std::string where = describe(s, e) + ", " + std::to_string(iterations) + " iterations";
            EXPECT_TRUE(sameBits(odd ? singleScratch.cells : single.cells, odd ? scratch.cells : pressure.cells))
                << where;
            EXPECT_TRUE(sameBits(odd ? single.cells : singleScratch.cells, odd ? pressure.cells : scratch.cells))
                << where;
            for (int32_t j = 1; j < s.height - 1; ++j)
                for (int32_t i = 1; i < s.width - 1; ++i)
                    EXPECT_EQ(*weighted.at(i, j), p.alpha * *div.at(i, j)) << where;
        }
    }
}

TEST(Jacobi, SolveFromZeroRefusesMismatchedGrids) {
    OwnedScalar div(8, 6), pressure(8, 6, 3.0f), scratch(8, 6, 3.0f), weighted(8, 5, 3.0f), small(2, 6, 3.0f);
    const JacobiProgram p = jacobi(pressure.grid, div.grid, scratch.grid);
    EXPECT_FALSE(solvePressureFromZero(p, pressure.grid, scratch.grid, weighted.grid, 10));
    EXPECT_FALSE(solvePressureFromZero(p, pressure.grid, small.grid, pressure.grid, 10));
    EXPECT_FALSE(solvePressureFromZero(p, pressure.grid, ScalarGrid{}, pressure.grid, 10));
    for (const auto* g : {&pressure, &scratch, &weighted})
        for (float c : g->cells) EXPECT_EQ(c, 3.0f);
}

// Two rows (or two columns) have no interior: the iterate stays 0.
TEST(Jacobi, NarrowGridsStayZero) {
    for (Size s : {Size{8, 2}, Size{2, 8}}) {
        OwnedScalar pressure(s.width, s.height, 4.0f), div(s.width, s.height, 4.0f);
        OwnedScalar out(s.width, s.height, 4.0f);
        jacobiIteration(jacobi(pressure.grid, div.grid, out.grid));
        for (float c : out.cells) EXPECT_EQ(c, 0.0f) << describe(s);
    }
}

// ---------------------------------------------------------------- gradient

SubtractGradientProgram gradient(const VectorGrid& velocity, const ScalarGrid& pressure,
                                 const VectorGrid& output) {
    SubtractGradientProgram p;
    p.output = output;
    p.velocity = velocity;
    p.pressure = pressure;
    p.texelSize = {1.0f / float(output.width), 1.0f / float(output.height)};
    p.gradientScale = 0.2f;
    return p;
}

// A pressure that rises by 1 per column: -0.4 in x inside, -0.2 in the first
// and last columns; y unchanged.
TEST(Gradient, RampIsNotHalvedAndOneSidedAtTheBorders) {
    OwnedVector velocity(9, 5, 1.0f), out(9, 5);
    OwnedScalar pressure(9, 5);
    for (int32_t j = 0; j < 5; ++j)
        for (int32_t i = 0; i < 9; ++i) *pressure.at(i, j) = float(i);
    for (CellBody body : {CellBody::fourCell, CellBody::single}) {
        subtractGradient(gradient(velocity.grid, pressure.grid, out.grid), body);
        for (int32_t j = 0; j < 5; ++j)
            for (int32_t i = 0; i < 9; ++i) {
                EXPECT_FLOAT_EQ(out.at(i, j)[0], (i == 0 || i == 8) ? 0.8f : 0.6f) << i << ", " << j;
                EXPECT_EQ(out.at(i, j)[1], 1.0f);
            }
    }
}

TEST(Gradient, ConstantPressureAndSingleLinesChangeNothing) {
    std::mt19937 rng(15);
    for (Size s : {Size{6, 4}, Size{1, 5}, Size{5, 1}}) {
        OwnedVector velocity(s.width, s.height), out(s.width, s.height);
        fillRandom(velocity.cells, rng, 10.0f);
        OwnedScalar pressure(s.width, s.height, 2.5f);
        if (s.width == 1 || s.height == 1) fillRandom(pressure.cells, rng, 10.0f);
        subtractGradient(gradient(velocity.grid, pressure.grid, out.grid));
        for (int32_t j = 0; j < s.height; ++j)
            for (int32_t i = 0; i < s.width; ++i) {
                // One column: every x difference is P(0, j) - P(0, j); one row likewise for y.
                if (s.width > 1 && s.height > 1) {
                    EXPECT_EQ(out.at(i, j)[0], velocity.at(i, j)[0]);
                    EXPECT_EQ(out.at(i, j)[1], velocity.at(i, j)[1]);
                } else if (s.width == 1) {
                    EXPECT_EQ(out.at(i, j)[0], velocity.at(i, j)[0]);
                } else {
                    EXPECT_EQ(out.at(i, j)[1], velocity.at(i, j)[1]);
                }
            }
    }
}

TEST(Gradient, FourCellBodyMatchesSingleCellsAndEvaluate) {
    std::mt19937 rng(16);
    for (Size s : fieldSizes()) {
        OwnedVector velocity(s.width, s.height), wide(s.width, s.height), single(s.width, s.height);
        OwnedScalar pressure(s.width, s.height);
        fillRandom(velocity.cells, rng, 20.0f);
        fillRandom(pressure.cells, rng, 20.0f);
        SubtractGradientProgram p = gradient(velocity.grid, pressure.grid, single.grid);
        subtractGradient(p, CellBody::single);
        p.output = wide.grid;
        for (Encoding e : encodings) {
            std::fill(wide.cells.begin(), wide.cells.end(), 0.0f);
            subtractGradient(p, CellBody::fourCell, e);
            EXPECT_TRUE(sameBits(single.cells, wide.cells)) << describe(s, e);
        }
        if (s.width > 50) continue;
        for (int32_t j = 0; j < s.height; ++j)
            for (int32_t i = 0; i < s.width; ++i) {
                const float cell[2] = {float(i) + 0.5f, float(j) + 0.5f};
                float expected[2];
                p.evaluate(cell, expected);
                EXPECT_EQ(wide.at(i, j)[0], expected[0]) << describe(s) << " " << i << ", " << j;
                EXPECT_EQ(wide.at(i, j)[1], expected[1]) << describe(s) << " " << i << ", " << j;
            }
    }
}

TEST(Gradient, OutputWithoutStorageIsLeftAlone) {
    OwnedVector velocity(4, 4, 1.0f);
    OwnedScalar pressure(4, 4);
    subtractGradient(gradient(velocity.grid, pressure.grid, VectorGrid{}));
    OwnedVector out(4, 4, 6.0f);
    subtractGradient(gradient(velocity.grid, ScalarGrid{}, out.grid));
    for (float c : out.cells) EXPECT_EQ(c, 6.0f);
}

// ------------------------------------------------------- fused projection

// Every width modulo 4 and the heights that leave each possible number of
// rows for the sweep's last block of rows.
std::vector<Size> sweepSizes() {
    std::vector<Size> sizes;
    for (int32_t width = 1; width <= 13; ++width)
        for (int32_t height : {1, 2, 3, 4, 5, 6, 7, 8}) sizes.push_back({width, height});
    sizes.push_back({90, 160});
    sizes.push_back({23, 41});
    return sizes;
}

// The step's sweep that computes each divergence row just before the first
// Jacobi iteration reads it leaves the divergence, both iterates and the
// weighted divergence as the separate passes do (the single-cell twins, the
// iterations one at a time with swaps); grids without an interior are
// refused with nothing written.
TEST(FusedProjection, DivergenceInTheSweepMatchesTheSeparatePasses) {
    std::mt19937 rng(31);
    for (Size s : sweepSizes()) {
        OwnedVector velocity(s.width, s.height);
        fillRandom(velocity.cells, rng, 20.0f);
        OwnedScalar expectedDivergence(s.width, s.height);
        ComputeDivergenceProgram d = divergence(velocity.grid, expectedDivergence.grid);
        d.sinkStrength = 30.0f;
        d.sinkRadius = 3.0f * 12.0f;
        d.sinkCenter = {6.0f * float(s.width) + 1.0f, 6.0f * float(s.height) - 2.0f};
        computeDivergence(d, CellBody::single);
        for (int32_t iterations : {1, 2, 3, 10})
            for (Encoding e : encodings) {
                const std::string where = describe(s, e) + ", " + std::to_string(iterations) + " iterations";
                OwnedScalar div(s.width, s.height, 5.0f), pressure(s.width, s.height, 6.0f);
                OwnedScalar scratch(s.width, s.height, 7.0f), weighted(s.width, s.height, 9.0f);
                d.output = div.grid;
                const JacobiProgram p = jacobi(pressure.grid, div.grid, scratch.grid);
                const bool solved =
                    solveDivergenceAndPressure(d, p, pressure.grid, scratch.grid, weighted.grid, iterations, e);
                if (s.width < 3 || s.height < 3) {
                    EXPECT_FALSE(solved) << where;
                    const std::pair<const OwnedScalar*, float> untouched[] = {
                        {&div, 5.0f}, {&pressure, 6.0f}, {&scratch, 7.0f}, {&weighted, 9.0f}};
                    for (const auto& [grid, fill] : untouched)
                        for (float c : grid->cells) ASSERT_EQ(c, fill) << where;
                    continue;
                }
                ASSERT_TRUE(solved) << where;
                EXPECT_TRUE(sameBits(expectedDivergence.cells, div.cells)) << where;

                OwnedScalar single(s.width, s.height), singleScratch(s.width, s.height);
                ScalarGrid a = single.grid, b = singleScratch.grid;
                for (int32_t k = 0; k < iterations; ++k) {
                    jacobiIteration(jacobi(a, expectedDivergence.grid, b), CellBody::single);
                    std::swap(a, b);
                }
                const bool odd = iterations % 2 == 1;
                EXPECT_TRUE(sameBits(odd ? singleScratch.cells : single.cells, odd ? scratch.cells : pressure.cells))
                    << where;
                if (iterations > 1) {
                    EXPECT_TRUE(
                        sameBits(odd ? single.cells : singleScratch.cells, odd ? pressure.cells : scratch.cells))
                        << where;
                }
                for (int32_t j = 1; j < s.height - 1; ++j)
                    for (int32_t i = 1; i < s.width - 1; ++i)
                        ASSERT_EQ(*weighted.at(i, j), p.alpha * *expectedDivergence.at(i, j)) << where;
            }
    }
}

TEST(FusedProjection, DivergenceInTheSweepRefusesWhatTheSweepCannotTake) {
    OwnedVector velocity(8, 6, 1.0f), small(8, 5, 1.0f);
    OwnedScalar div(8, 6, 3.0f), other(8, 6, 3.0f), pressure(8, 6, 3.0f), scratch(8, 6, 3.0f), weighted(8, 6, 3.0f);
    const JacobiProgram p = jacobi(pressure.grid, div.grid, scratch.grid);
    // No iteration, a velocity of another size, or a Jacobi divergence that is
    // not the divergence pass's output.
    EXPECT_FALSE(solveDivergenceAndPressure(divergence(velocity.grid, div.grid), p, pressure.grid, scratch.grid,
                                            weighted.grid, 0));
    EXPECT_FALSE(solveDivergenceAndPressure(divergence(small.grid, div.grid), p, pressure.grid, scratch.grid,
                                            weighted.grid, 10));
    EXPECT_FALSE(solveDivergenceAndPressure(divergence(velocity.grid, other.grid), p, pressure.grid, scratch.grid,
                                            weighted.grid, 10));
    for (const auto* g : {&div, &other, &pressure, &scratch, &weighted})
        for (float c : g->cells) EXPECT_EQ(c, 3.0f);
}

// The gradient subtraction that packs each row right after computing it
// leaves the velocity and the bytes as the single-cell gradient and export.
TEST(FusedProjection, GradientWithTheExportMatchesTheSeparatePasses) {
    std::mt19937 rng(32);
    for (Size s : sweepSizes()) {
        OwnedVector velocity(s.width, s.height), expected(s.width, s.height);
        OwnedScalar pressure(s.width, s.height);
        fillRandom(velocity.cells, rng, 140.0f);
        fillRandom(pressure.cells, rng, 200.0f);
        SubtractGradientProgram p = gradient(velocity.grid, pressure.grid, expected.grid);
        subtractGradient(p, CellBody::single);
        auto separate = std::make_unique<EffectState>();
        exportVelocity(*separate, expected.grid, RenderTarget{0, 0, s.width, s.height}, CellBody::single);
        for (Encoding e : encodings) {
            OwnedVector out(s.width, s.height, 8.0f);
            std::vector<uint8_t> bytes(size_t(s.width) * s.height * 4, 1);
            p.output = out.grid;
            ASSERT_TRUE(subtractGradientAndExport(p, bytes.data(), e)) << describe(s, e);
            EXPECT_TRUE(sameBits(expected.cells, out.cells)) << describe(s, e);
            EXPECT_EQ(0, std::memcmp(bytes.data(), separate->velocityBytes, bytes.size())) << describe(s, e);
        }
    }
}

TEST(FusedProjection, GradientWithTheExportNeedsBytesAndStorage) {
    OwnedVector velocity(5, 4, 1.0f), out(5, 4, 6.0f);
    OwnedScalar pressure(5, 4);
    std::vector<uint8_t> bytes(5 * 4 * 4, 1);
    EXPECT_FALSE(subtractGradientAndExport(gradient(velocity.grid, pressure.grid, out.grid), nullptr));
    EXPECT_FALSE(subtractGradientAndExport(gradient(velocity.grid, ScalarGrid{}, out.grid), bytes.data()));
    for (float c : out.cells) EXPECT_EQ(c, 6.0f);
    for (uint8_t b : bytes) EXPECT_EQ(b, 1);
}

// ----------------------------------------------------------------- impulse

// A state of W x H cells of 12 px with both velocity grids and the touch in
// the middle of the surface.
struct ImpulseFixture {
    ImpulseFixture(int32_t width, int32_t height)
        : state(std::make_unique<EffectState>()), velocity(width, height), scratch(width, height) {
        SolverInputs& in = state->solverInputs;
        in.surfaceWidth = 12 * width;
        in.surfaceHeight = 12 * height;
        in.gridWidth = width;
        in.gridHeight = height;
        in.touchX = 6 * width;
        in.touchY = 6 * height;
        in.edgeMargin = 10;
        in.inkRadius = 30.0f;
        state->velocityGrid = velocity.grid;
        state->velocityScratch = scratch.grid;
    }
    ~ImpulseFixture() { state->velocityGrid = state->velocityScratch = VectorGrid{}; }
    // Points in pixels, y down.
    void run(float px, float py, float cx, float cy, CellBody body = CellBody::fourCell) {
        addVelocityImpulse(*state, px, py, cx, cy, body);
    }
    std::unique_ptr<EffectState> state;
    OwnedVector velocity, scratch;
};

TEST(Impulse, EqualPointsChangeNothingButSwap) {
    ImpulseFixture f(8, 8);
    std::mt19937 rng(17);
    fillRandom(f.velocity.cells, rng, 5.0f);
    f.run(48, 48, 48, 48);
    EXPECT_EQ(f.state->velocityGrid.data, f.scratch.cells.data());
    EXPECT_EQ(f.state->solverInputs.gridWidth, 8);
    EXPECT_EQ(f.state->fluid.addVelocity.len, 1.0f);
    EXPECT_TRUE(sameBits(f.velocity.cells, f.scratch.cells));
}

// Cell centres lie at 6 + 12 k px. A horizontal segment through row 2's
// centres (y up 30 px) from column 1's centre to column 6's: rows 1 and 3 are
// exactly 12 px away, the segment's ends project on t = 0 and t = len.
TEST(Impulse, RadiusAndSegmentEndsAreStrict) {
    for (CellBody body : {CellBody::fourCell, CellBody::single}) {
        ImpulseFixture f(8, 8);
        f.state->solverInputs.inkRadius = 12.0f;
        const float y = 96.0f - 30.0f;  // y down
        f.run(18, y, 78, y, body);
        for (float c : f.scratch.cells) EXPECT_EQ(c, 0.0f);

        ImpulseFixture g(8, 8);
        g.state->solverInputs.inkRadius = 12.5f;
        g.run(18, y, 78, y, body);
        for (int32_t j = 0; j < 8; ++j)
            for (int32_t i = 0; i < 8; ++i) {
                const bool changed = (j == 1 || j == 3) && i >= 2 && i <= 5;
                const float* v = g.scratch.at(i, j);
                EXPECT_EQ(changed, v[0] != 0.0f || v[1] != 0.0f) << i << ", " << j;
            }
        // Row 3 (above the line): 0.1 d ((p - q) + (current - q)) with d = 12.
        const float* v = g.scratch.at(2, 3);
        EXPECT_FLOAT_EQ(v[0], 1.2f * (78.0f - 30.0f));
        EXPECT_FLOAT_EQ(v[1], 1.2f * 12.0f);
    }
}

TEST(Impulse, TouchAtTheMarginDoesNothingNotEvenTheSwap) {
    ImpulseFixture f(8, 8);
    f.state->solverInputs.touchX = 10;  // edgeMargin 10: not inside
    f.scratch.cells.assign(f.scratch.cells.size(), 3.0f);
    f.run(10, 40, 60, 40);
    EXPECT_EQ(f.state->velocityGrid.data, f.velocity.cells.data());
    for (float c : f.scratch.cells) EXPECT_EQ(c, 3.0f);
    f.state->solverInputs.touchX = 48;
    f.state->solverInputs.touchY = 96 - 10;  // y up = 10
    f.run(10, 40, 60, 40);
    EXPECT_EQ(f.state->velocityGrid.data, f.velocity.cells.data());
}

TEST(Impulse, ZeroRadiusChangesNothing) {
    ImpulseFixture f(8, 8);
    f.state->solverInputs.inkRadius = 0.0f;
    f.scratch.cells.assign(f.scratch.cells.size(), 3.0f);
    f.run(5, 20, 90, 70);
    for (float c : f.scratch.cells) EXPECT_EQ(c, 0.0f);
}

TEST(Impulse, FourCellBodyMatchesSingleCellsAndEvaluate) {
    std::mt19937 rng(18);
    for (Size s : fieldSizes()) {
        ImpulseFixture wide(s.width, s.height), single(s.width, s.height);
        fillRandom(wide.velocity.cells, rng, 5.0f);
        single.velocity.cells = wide.velocity.cells;
        const float w = 12.0f * float(s.width), h = 12.0f * float(s.height);
        wide.run(0.1f * w, 0.2f * h, 0.9f * w, 0.7f * h, CellBody::fourCell);
        single.run(0.1f * w, 0.2f * h, 0.9f * w, 0.7f * h, CellBody::single);
        EXPECT_TRUE(sameBits(single.scratch.cells, wide.scratch.cells)) << describe(s);
        const AddVelocityProgram& p = wide.state->fluid.addVelocity;
        for (int32_t j = 0; j < s.height; ++j)
            for (int32_t i = 0; i < s.width; ++i) {
                const float cell[2] = {float(i) + 0.5f, float(j) + 0.5f};
                float expected[2];
                p.evaluate(cell, expected);
                EXPECT_EQ(wide.scratch.at(i, j)[0], expected[0]) << describe(s) << " " << i << ", " << j;
                EXPECT_EQ(wide.scratch.at(i, j)[1], expected[1]) << describe(s) << " " << i << ", " << j;
            }
    }
}

// An output without storage yields only the swap.
TEST(Impulse, NoStorageStillSwaps) {
    ImpulseFixture f(8, 8);
    f.state->velocityScratch = VectorGrid{};
    f.run(10, 40, 60, 40);
    EXPECT_EQ(f.state->velocityGrid.data, nullptr);
    EXPECT_EQ(f.state->velocityScratch.data, f.velocity.cells.data());
}

// ------------------------------------------------------------------ export

struct PackCase {
    float c;
    uint8_t high, low;
};

class ExportTable : public ::testing::TestWithParam<PackCase> {};

TEST_P(ExportTable, PacksAndBothBodiesAgree) {
    const PackCase c = GetParam();
    const PackedComponent packed = packVelocityComponent(c.c);
    EXPECT_EQ(packed.high, c.high);
    EXPECT_EQ(packed.low, c.low);
    // Five cells: one four-cell group and one single cell, x and y alike.
    for (CellBody body : {CellBody::fourCell, CellBody::single}) {
        auto state = std::make_unique<EffectState>();
        OwnedVector grid(5, 1, c.c);
        exportVelocity(*state, grid.grid, RenderTarget{0, 0, 5, 1}, body);
        ASSERT_NE(state->velocityBytes, nullptr);
        for (int k = 0; k < 20; k += 2) {
            EXPECT_EQ(state->velocityBytes[k], c.high) << k;
            EXPECT_EQ(state->velocityBytes[k + 1], c.low) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportTable,
                         ::testing::Values(PackCase{0.0f, 127, 0}, PackCase{0.5f, 127, 127},
                                           PackCase{-0.5f, 126, 127}, PackCase{-127.0f, 0, 0},
                                           PackCase{-1000.0f, 0, 0}, PackCase{127.0f, 254, 0},
                                           PackCase{1e30f, 254, 0},
                                           PackCase{-std::numeric_limits<float>::infinity(), 0, 0},
                                           // NaN packs as the lowest value, not as an undefined conversion.
                                           PackCase{std::numeric_limits<float>::quiet_NaN(), 0, 0}));

// The high byte is floor(v), never one less; the decoded value lies less than
// 1/255 below the clamped component (float rounding of the low byte aside).
TEST(Export, HighByteIsTheFloorAndDecodesWithinOneStep) {
    std::mt19937 rng(19);
    std::uniform_real_distribution<float> value(-130.0f, 130.0f);
    std::vector<float> samples;
    for (int k = -127; k <= 127; ++k) {
        samples.push_back(float(k));
        samples.push_back(std::nextafter(float(k), 200.0f));
        samples.push_back(std::nextafter(float(k), -200.0f));
    }
    for (int k = 0; k < 100000; ++k) samples.push_back(value(rng));
    for (float c : samples) {
        const PackedComponent p = packVelocityComponent(c);
        const float clamped = std::fmin(std::fmax(c, -127.0f), 127.0f);
        const float v = clamped + 127.0f;
        EXPECT_EQ(p.high, int(std::floor(v))) << c;
        const double decoded = p.high + p.low / 255.0 - 127.0;
        EXPECT_GT(decoded, double(clamped) - 1.0 / 255.0 - 1e-5) << c;
        EXPECT_LE(decoded, double(clamped) + 1e-5) << c;
    }
}

TEST(Export, FourCellBodyMatchesSingleCells) {
    std::mt19937 rng(20);
    for (Size s : fieldSizes()) {
        OwnedVector grid(s.width, s.height);
        fillRandom(grid.cells, rng, 140.0f);
        const RenderTarget target{0, 0, s.width, s.height};
        auto single = std::make_unique<EffectState>();
        exportVelocity(*single, grid.grid, target, CellBody::single);
        for (Encoding e : encodings) {
            auto wide = std::make_unique<EffectState>();
            exportVelocity(*wide, grid.grid, target, CellBody::fourCell, e);
            ASSERT_NE(wide->velocityBytes, nullptr);
            EXPECT_EQ(0, std::memcmp(wide->velocityBytes, single->velocityBytes, size_t(s.width) * s.height * 4))
                << describe(s, e);
        }
    }
}

TEST(Export, OneColumnPacksEveryRowAndZeroTargetsWriteNothing) {
    auto state = std::make_unique<EffectState>();
    OwnedVector grid(1, 6, -0.5f);
    exportVelocity(*state, grid.grid, RenderTarget{0, 0, 1, 6});
    for (int k = 0; k < 24; k += 2) {
        EXPECT_EQ(state->velocityBytes[k], 126);
        EXPECT_EQ(state->velocityBytes[k + 1], 127);
    }
    auto none = std::make_unique<EffectState>();
    exportVelocity(*none, grid.grid, RenderTarget{0, 0, 0, 6});
    EXPECT_EQ(none->velocityBytes, nullptr);
}

// A velocity grid left empty by a failed allocation packs nothing: the bytes
// keep what they held (a loop over the target's cells would read past the empty grid).
TEST(Export, EmptyGridLeavesTheBytes) {
    auto state = std::make_unique<EffectState>();
    OwnedVector grid(3, 3, 1.0f);
    exportVelocity(*state, grid.grid, RenderTarget{0, 0, 3, 3});
    exportVelocity(*state, VectorGrid{}, RenderTarget{0, 0, 3, 3});
    EXPECT_EQ(state->velocityBytes[0], 128);
    EXPECT_EQ(state->velocityBytes[1], 0);
}

// Bytes that the export allocates and a grid does not cover (an empty grid,
// or one smaller than the target) hold zero velocity, not uninitialised heap.
TEST(Export, FreshBytesOutsideTheGridHoldZeroVelocity) {
    auto empty = std::make_unique<EffectState>();
    exportVelocity(*empty, VectorGrid{}, RenderTarget{0, 0, 3, 3});
    ASSERT_NE(empty->velocityBytes, nullptr);
    for (int k = 0; k < 36; k += 2) {
        EXPECT_EQ(empty->velocityBytes[k], 127) << k;
        EXPECT_EQ(empty->velocityBytes[k + 1], 0) << k;
    }
    auto smaller = std::make_unique<EffectState>();
    OwnedVector grid(2, 2, 1.0f);
    exportVelocity(*smaller, grid.grid, RenderTarget{0, 0, 3, 3});
    for (int cell = 0; cell < 9; ++cell) {
        const bool covered = cell % 3 < 2 && cell / 3 < 2;
        EXPECT_EQ(smaller->velocityBytes[cell * 4], covered ? 128 : 127) << cell;
        EXPECT_EQ(smaller->velocityBytes[cell * 4 + 2], covered ? 128 : 127) << cell;
        EXPECT_EQ(smaller->velocityBytes[cell * 4 + 1], 0) << cell;
    }
}

}  // namespace
