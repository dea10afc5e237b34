// The passes of the solver step, for the step itself, its tests and its
// benchmarks. Each pass has a four-cell SIMD body with a single-cell loop for
// the rest of a row; CellBody::single runs the single-cell loop over every
// column, the twin against which the four-cell body is held.
#pragma once

#include "common/render_target.h"
#include "ink/solver_state.h"

enum class CellBody { fourCell, single };

// The instructions of a four-cell body that has more than one: the best the
// processor offers (chosen at run time), or the build's baseline (SSE2 on
// x86-64, NEON on arm64), which tests hold the others to.
enum class Encoding { best, baseline };

// Self-advection of the velocity: writes every cell of program.output.
// Writes nothing unless output has storage and velocity has output's size.
void advectVelocity(const AdvectVelocityProgram& program, CellBody body = CellBody::fourCell,
                    Encoding encoding = Encoding::best);

// Divergence of program.velocity with the sink disc: writes every cell of
// program.output; nothing when either grid has no storage.
void computeDivergence(const ComputeDivergenceProgram& program, CellBody body = CellBody::fourCell,
                       Encoding encoding = Encoding::best);

// One Jacobi iteration: clears program.output, then fills its interior cells.
// The interior stays 0 unless pressure and divergence have output's size.
void jacobiIteration(const JacobiProgram& program, CellBody body = CellBody::fourCell);

// The step's pressure solve: `iterations` Jacobi iterations of program (its
// divergence, alpha and inverse beta) from the all-zero pressure in
// `pressure` (not read), iterate t written into scratch for odd t and into
// pressure for even t; each bit-identical to jacobiIteration's four-cell body
// run once per iteration with the grids swapped in between. The iterations
// advance together row by row, each one row behind the one before, so that
// the rows they share stay in the cache; alpha x divergence is computed once,
// into weighted. Returns false, writing nothing, unless the four grids have
// one size of at least 3 x 3.
bool solvePressureFromZero(const JacobiProgram& program, const ScalarGrid& pressure, const ScalarGrid& scratch,
                           const ScalarGrid& weighted, int32_t iterations, Encoding encoding = Encoding::best);

// The step's divergence and pressure solve in one sweep: divergence.output
// (which must be program.divergence) as computeDivergence's four-cell body
// writes it, each row computed just before the first iteration reads it,
// then the iterates as solvePressureFromZero leaves them. Returns false,
// writing nothing, unless velocity, output and the three pressure grids have
// one size of at least 3 x 3 and iterations is at least 1.
bool solveDivergenceAndPressure(const ComputeDivergenceProgram& divergence, const JacobiProgram& program,
                                const ScalarGrid& pressure, const ScalarGrid& scratch, const ScalarGrid& weighted,
                                int32_t iterations, Encoding encoding = Encoding::best);

// Subtracts the scaled pressure gradient: writes every cell of program.output;
// nothing when a grid has no storage.
void subtractGradient(const SubtractGradientProgram& program, CellBody body = CellBody::fourCell,
                      Encoding encoding = Encoding::best);

// The step's gradient subtraction and export in one pass: program.output as
// subtractGradient's four-cell body writes it, and its cells packed into
// bytes (program.output's width x height x 4) as exportVelocity packs them,
// each row right after it is computed. Returns false, writing nothing, when
// bytes is null or a grid has no storage.
bool subtractGradientAndExport(const SubtractGradientProgram& program, uint8_t* bytes,
                               Encoding encoding = Encoding::best);

// The velocity impulse along a fast-drag segment (points in surface pixels,
// y down), tested against the touch and margin of state.solverInputs. When the
// touch is inside the margin it writes velocityScratch and swaps the velocity
// grids, also when there is no storage; otherwise it does nothing at all.
void addVelocityImpulse(SolverState& state, float previousX, float previousY, float currentX,
                        float currentY, CellBody body = CellBody::fourCell);

// Packs grid into state.velocityBytes (4 bytes per cell of target), allocating
// them when absent. Reads only cells the grid has.
void exportVelocity(SolverState& state, VectorGrid grid, RenderTarget target,
                    CellBody body = CellBody::fourCell, Encoding encoding = Encoding::best);

// One packed velocity component: high byte floor(v) and low byte of the
// fraction, v = clamp(c, -127, 127) + 127.
struct PackedComponent {
    uint8_t high;
    uint8_t low;
};
PackedComponent packVelocityComponent(float c);

// runSolverStep with the passes' bodies chosen (benchmarks compare them).
int runSolverStepWith(SolverState& state, CellBody body);
