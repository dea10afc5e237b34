// The solver's lookups, passes and velocity export on grids filled with any
// floats (NaN, infinities, subnormals, huge values), of any small sizes, with
// any program fields: no read or write outside a grid, no undefined
// conversion, and every four-cell body gives what its single-cell twin gives.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "fuzz_input.h"
#include "fuzz_targets.h"
#include "twin_checks.h"
#include "ink/solver_passes.h"

namespace {

// Grid sides of 0 to 13 cover the empty grid, the single-cell remainders and
// a few four-cell groups. (Every value is read in its own statement: argument
// evaluation order differs between compilers, and the unit tests must decode
// an input as the fuzzer did.)
struct Size {
    int32_t w, h;
};
Size takeSize(FuzzInput& in) {
    const int32_t w = in.takeInRange(0, 13);
    const int32_t h = in.takeInRange(0, 13);
    return {w, h};
}
// The given size, or rarely a size of its own.
Size takeMostlySize(FuzzInput& in, Size usual) {
    return in.take<uint8_t>() % 8 == 0 ? takeSize(in) : usual;
}

// Either the value the solver step would set or any float.
float takeField(FuzzInput& in, float solverValue) {
    return in.take<uint8_t>() % 4 == 0 ? in.take<float>() : solverValue;
}

// A grid record over storage of exactly its size (AddressSanitizer sees a
// read one float past it); no storage for an empty size.
template <typename Grid>
struct OwnedGrid {
    std::vector<float> cells;
    Grid grid{};

    OwnedGrid(FuzzInput& in, Size size) {
        const int floats = std::is_same<Grid, VectorGrid>::value ? 2 : 1;
        if (size.w <= 0 || size.h <= 0) return;
        cells.resize(static_cast<size_t>(size.w) * size.h * floats);
        for (float& f : cells) f = takeCell(in);
        grid = Grid{cells.data(), size.w, size.h};
    }

    // A copy for the twin's run of a pass that writes this grid.
    OwnedGrid(const OwnedGrid& other) : cells(other.cells), grid(other.grid) {
        if (!cells.empty()) grid.data = cells.data();
    }

    static float takeCell(FuzzInput& in) {
        // Short inputs fill mostly with a few repeated values.
        const uint8_t kind = in.take<uint8_t>();
        switch (kind % 4) {
            case 0:
                return in.take<float>();
            case 1:
                return static_cast<float>(static_cast<int8_t>(kind)) / 8.0f;
            default:
                return 0.0f;
        }
    }
};

using Scalars = OwnedGrid<ScalarGrid>;
using Vectors = OwnedGrid<VectorGrid>;

void requireSameCells(const std::vector<float>& a, const std::vector<float>& b) {
    if (!sameFloats(a, b)) std::abort();
}

Vec2 texelOf(Size s) { return {1.0f / float(s.w > 0 ? s.w : 1), 1.0f / float(s.h > 0 ? s.h : 1)}; }

Vec2 takePair(FuzzInput& in, Vec2 solverValue) {
    return {takeField(in, solverValue.x), takeField(in, solverValue.y)};
}

// A program's pass once with the four-cell body and once with the single-cell
// twin, each into its own copy of the output grid.
template <typename Program, typename Output, typename Pass>
void runBothBodies(Program program, Output& output, Pass pass) {
    Output twin(output);
    program.output = output.grid;
    pass(program, CellBody::fourCell);
    program.output = twin.grid;
    pass(program, CellBody::single);
    requireSameCells(output.cells, twin.cells);
}

void fuzzLookups(FuzzInput& in) {
    Scalars s(in, takeSize(in));
    Vectors v(in, takeSize(in));
    for (int k = 0; k < 4; ++k) {
        const float u = in.take<float>(), t = in.take<float>();
        const float nearest = sampleNearest(s.grid, u, t);
        // The nearest lookup returns a cell of the grid, bit for bit.
        bool found = s.cells.empty() && nearest == 0.0f;
        for (float c : s.cells) found = found || sameFloat(c, nearest);
        if (!found) std::abort();
        (void)sampleBilinear(s.grid, u, t);
        (void)sampleNearest(v.grid, u, t);
        (void)sampleBilinear(v.grid, u, t);
    }
}

void fuzzAdvection(FuzzInput& in) {
    const Size size = takeSize(in);
    // The driving velocity may, rarely, not match the output's size.
    Vectors velocity(in, takeMostlySize(in, size));
    Vectors source(in, takeSize(in));
    Vectors output(in, size);
    AdvectVelocityProgram p;
    p.velocity = velocity.grid;
    p.source = source.grid;
    p.texelSize = takePair(in, texelOf(size));
    p.cellToPixel = takePair(in, {12.0f, 12.0f});
    p.timeStep = takeField(in, 0.25f);
    p.dissipation = takeField(in, 0.9f);
    p.touchPoint = {in.take<float>(), in.take<float>()};
    p.touchDelta = {in.take<float>(), in.take<float>()};
    p.dragMode = in.takeBool() ? in.takeInRange(-1, 2) : in.take<int32_t>();
    runBothBodies(p, output, [](const AdvectVelocityProgram& q, CellBody b) { advectVelocity(q, b); });
}

void fuzzDivergence(FuzzInput& in) {
    const Size size = takeSize(in);
    Vectors velocity(in, size);
    Scalars output(in, size);
    ComputeDivergenceProgram p;
    p.velocity = velocity.grid;
    p.cellToPixel = takePair(in, {12.0f, 12.0f});
    p.texelSize = takePair(in, texelOf(size));
    p.halfInverseCellSize = takeField(in, 0.2f);
    p.sinkStrength = takeField(in, 50.0f);
    p.sinkRadius = takeField(in, 40.0f);
    p.sinkCenter = {in.take<float>(), in.take<float>()};
    runBothBodies(p, output, [](const ComputeDivergenceProgram& q, CellBody b) { computeDivergence(q, b); });
}

void fuzzJacobi(FuzzInput& in) {
    const Size size = takeSize(in);
    Scalars pressure(in, takeMostlySize(in, size));
    Scalars divergence(in, takeMostlySize(in, size));
    Scalars output(in, size);
    JacobiProgram p;
    p.pressure = pressure.grid;
    p.divergence = divergence.grid;
    p.alpha = takeField(in, -6.25f);
    p.inverseBeta = takeField(in, 0.25f);
    p.texelSize = takePair(in, texelOf(size));
    runBothBodies(p, output, [](const JacobiProgram& q, CellBody b) { jacobiIteration(q, b); });
}

void fuzzGradient(FuzzInput& in) {
    const Size size = takeSize(in);
    Vectors velocity(in, size);
    Scalars pressure(in, takeMostlySize(in, size));
    Vectors output(in, size);
    SubtractGradientProgram p;
    p.velocity = velocity.grid;
    p.pressure = pressure.grid;
    p.texelSize = takePair(in, texelOf(size));
    p.gradientScale = takeField(in, 0.2f);
    runBothBodies(p, output, [](const SubtractGradientProgram& q, CellBody b) { subtractGradient(q, b); });
}

// The impulse and the export work on the effect state's grids.
void fuzzImpulseAndExport(FuzzInput& in) {
    const Size size = takeSize(in);
    const int32_t w = size.w, h = size.h;
    Vectors velocity(in, size);
    Vectors scratch(in, takeMostlySize(in, size));
    const float segment[4] = {in.take<float>(), in.take<float>(), in.take<float>(), in.take<float>()};
    const float radius = takeField(in, 30.0f);
    const int32_t touch[2] = {in.takeBool() ? in.takeInRange(0, w * 12) : in.take<int32_t>(),
                              in.takeBool() ? in.takeInRange(0, h * 12) : in.take<int32_t>()};
    const Size exportSize = takeMostlySize(in, size);
    const RenderTarget target{0, 0, exportSize.w, exportSize.h};

    std::vector<uint8_t> packed[2];
    std::vector<float> impulse[2];
    for (CellBody body : {CellBody::fourCell, CellBody::single}) {
        Vectors v(velocity), s(scratch);
        auto state = std::make_unique<SolverState>();
        state->velocityGrid = v.grid;
        state->velocityScratch = s.grid;
        state->solverInputs.surfaceWidth = w * 12;
        state->solverInputs.surfaceHeight = h * 12;
        state->solverInputs.gridWidth = w;
        state->solverInputs.gridHeight = h;
        state->solverInputs.touchX = touch[0];
        state->solverInputs.touchY = touch[1];
        state->solverInputs.edgeMargin = 10;
        state->solverInputs.inkRadius = radius;
        addVelocityImpulse(*state, segment[0], segment[1], segment[2], segment[3], body);
        exportVelocity(*state, state->velocityGrid, target, body);
        const size_t bytes = static_cast<size_t>(target.width) * target.height * 4;
        const int k = body == CellBody::single;
        if (state->velocityBytes != nullptr) packed[k].assign(state->velocityBytes, state->velocityBytes + bytes);
        impulse[k] = state->velocityGrid.data == v.grid.data ? v.cells : s.cells;
        // The grids are the fuzzer's; only the bytes belong to the state.
        state->velocityGrid = state->velocityScratch = VectorGrid{};
    }
    requireSameCells(impulse[0], impulse[1]);
    if (packed[0] != packed[1]) std::abort();
}

void fuzzPacking(FuzzInput& in) {
    for (int k = 0; k < 8; ++k) (void)packVelocityComponent(in.take<float>());
}

}  // namespace

int fuzzGridPasses(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    switch (in.take<uint8_t>() % 7) {
        case 0: fuzzLookups(in); break;
        case 1: fuzzAdvection(in); break;
        case 2: fuzzDivergence(in); break;
        case 3: fuzzJacobi(in); break;
        case 4: fuzzGradient(in); break;
        case 5: fuzzImpulseAndExport(in); break;
        case 6: fuzzPacking(in); break;
    }
    return 0;
}

#ifdef TIDEGLEAM_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzGridPasses(data, size);
}
#endif
