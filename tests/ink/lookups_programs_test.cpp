// The two lookups and the programs' evaluate on the cases that pin them down.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ink/fluid_programs.h"
#include "ink_fixtures.h"

namespace {

// Column i holds i, row j holds 100 j (x channel of a vector grid likewise).
OwnedScalar rampScalar(int32_t width, int32_t height) {
    OwnedScalar g(width, height);
    for (int32_t j = 0; j < height; ++j)
        for (int32_t i = 0; i < width; ++i) *g.at(i, j) = float(i + 100 * j);
    return g;
}

TEST(Lookups, CoordinatesOutsideTheUnitSquareReadTheBorder) {
    OwnedScalar g = rampScalar(5, 3);
    EXPECT_EQ(sampleNearest(g.grid, -0.3f, 0.0f), 0.0f);
    EXPECT_EQ(sampleNearest(g.grid, 1.7f, 0.0f), 4.0f);
    EXPECT_EQ(sampleNearest(g.grid, 0.0f, 5.0f), 200.0f);
    EXPECT_EQ(sampleBilinear(g.grid, -0.3f, -2.0f), 0.0f);
    EXPECT_EQ(sampleBilinear(g.grid, 1.7f, 1.2f), 204.0f);
}

// The mapping multiplies by w - 1: u = 31/60 on a 60-wide grid is column 30.
TEST(Lookups, NearestMapsThroughWidthMinusOne) {
    OwnedScalar g = rampScalar(60, 1);
    EXPECT_EQ(sampleNearest(g.grid, 31.0f / 60.0f, 0.0f), 30.0f);
}

// The last column and row use x1 = x0 (y1 = y0) and read nothing past the
// grid (the sanitizer builds would see it).
TEST(Lookups, BilinearAtTheLastCellStaysInside) {
    OwnedVector g(4, 3);
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 4; ++i) {
            g.at(i, j)[0] = float(i);
            g.at(i, j)[1] = float(j);
        }
    const Vec2 corner = sampleBilinear(g.grid, 1.0f, 1.0f);
    EXPECT_EQ(corner.x, 3.0f);
    EXPECT_EQ(corner.y, 2.0f);
    const Vec2 mid = sampleBilinear(g.grid, 0.5f, 0.25f);
    EXPECT_FLOAT_EQ(mid.x, 1.5f);
    EXPECT_FLOAT_EQ(mid.y, 0.5f);
    OwnedScalar s = rampScalar(4, 3);
    EXPECT_EQ(sampleBilinear(s.grid, 1.0f, 1.0f), 203.0f);
    EXPECT_FLOAT_EQ(sampleBilinear(s.grid, 0.5f, 0.25f), 51.5f);
}

// A grid without storage has no border cell: it reads as 0. A NaN coordinate
// (an undefined trace) reads a cell of the grid, never an index out of it.
TEST(Lookups, EmptyGridsAndNaNCoordinatesStayInside) {
    EXPECT_EQ(sampleNearest(ScalarGrid{}, 0.5f, 0.5f), 0.0f);
    EXPECT_EQ(sampleBilinear(VectorGrid{}, 0.5f, 0.5f).x, 0.0f);
    OwnedScalar g = rampScalar(5, 3);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(sampleNearest(g.grid, nan, nan), 0.0f);
    EXPECT_EQ(sampleBilinear(g.grid, nan, 1.0f), 200.0f);
}

TEST(Programs, AddInkPointImpulseAtTheCentreAddsTheWholeDensity) {
    OwnedScalar source(10, 10, 3.0f);
    AddInkProgram p;
    p.Source = source.grid;
    p.Scale = {12, 12};
    p.texelSize = {0.1f, 0.1f};
    p.current = {48, 60};
    p.mode = 0;
    p.ImpulseDensity = 200;
    p.Radius = 30;
    const float cell[2] = {4, 5};
    float out = 0;
    p.evaluate(cell, &out);
    EXPECT_EQ(out, 203.0f);
}

TEST(Programs, AddInkSegmentEndsAreUnchanged) {
    OwnedScalar source(10, 10, 1.0f);
    AddInkProgram p;
    p.Source = source.grid;
    p.Scale = {12, 12};
    p.texelSize = {0.1f, 0.1f};
    p.previous = {24, 36};
    p.current = {72, 36};
    p.normal = {1, 0};
    p.len = 48;
    p.mode = 2;
    p.ImpulseDensity = 100;
    p.Radius = 20;
    float out = 0;
    for (float x : {2.0f, 6.0f}) {  // k = 0 and k = len
        const float cell[2] = {x, 3};
        p.evaluate(cell, &out);
        EXPECT_EQ(out, 1.0f) << x;
    }
    const float inside[2] = {4, 3};
    p.evaluate(inside, &out);
    EXPECT_EQ(out, 101.0f);  // on the line: exp(0)
}

TEST(Programs, AddVelocityLeavesTheSegmentItselfUnchanged) {
    OwnedVector velocity(10, 10, 0.5f);
    AddVelocityProgram p;
    p.velocity = velocity.grid;
    p.Scale = {12, 12};
    p.texelSize = {0.1f, 0.1f};
    p.previous = {12, 36};
    p.current = {96, 36};
    p.normal = {1, 0};
    p.len = 84;
    p.Radius = 30;
    float out[2];
    const float onLine[2] = {4, 3};
    p.evaluate(onLine, out);
    EXPECT_EQ(out[0], 0.5f);
    EXPECT_EQ(out[1], 0.5f);
    const float off[2] = {4, 4};  // d = 12: 0.1 * 12 * ((0, 12) + (48, -0) ... )
    p.evaluate(off, out);
    EXPECT_FLOAT_EQ(out[0], 0.5f + 1.2f * 48.0f);
    EXPECT_FLOAT_EQ(out[1], 0.5f + 1.2f * 12.0f);
}

TEST(Programs, AdvectVelocityAddsTheTouchTermOnlyForPositiveDragModes) {
    OwnedVector zero(8, 8);
    AdvectVelocityProgram p;
    p.velocity = p.source = zero.grid;
    p.texelSize = {0.125f, 0.125f};
    p.cellToPixel = {12, 12};
    p.timeStep = 0.25f;
    p.dissipation = 1.0f;
    p.touchPoint = {48, 48};
    p.touchDelta = {4, -6};
    const float cell[2] = {4, 4};
    float out[2];
    for (int mode : {-1, 0, 1, 2}) {
        p.dragMode = mode;
        p.evaluate(cell, out);
        const float share = mode > 0 ? float(mode) - 1.5f : 0.0f;
        EXPECT_EQ(out[0], share * 4.0f) << mode;
        EXPECT_EQ(out[1], share * -6.0f) << mode;
    }
}

TEST(Programs, AdvectDensitySlowsDownNearTheCentreUnlessFastDrag) {
    OwnedVector velocity(8, 8);
    for (size_t k = 0; k < velocity.cells.size(); k += 2) velocity.cells[k] = 8.0f;
    OwnedScalar density = rampScalar(8, 8);
    AdvectDensityProgram p;
    p.velocity = velocity.grid;
    p.source = density.grid;
    p.texelSize = {0.125f, 0.125f};
    p.TimeStep = 0.25f;
    p.BackwardStepSize = 1.0f;
    p.Dissipation = 1.0f;
    p.Scale = {12, 12};
    p.center = {48, 48};
    const float cell[2] = {4, 4};  // on the centre: step 0, no trace
    float slow = 0, fast = 0;
    p.drag = 0;
    p.evaluate(cell, &slow);
    p.drag = 2;
    p.evaluate(cell, &fast);
    EXPECT_EQ(slow, sampleBilinear(density.grid, 0.5f, 0.5f));
    EXPECT_EQ(fast, sampleBilinear(density.grid, (4.0f - 2.0f) * 0.125f, 0.5f));
}

}  // namespace
