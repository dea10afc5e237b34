// The passes of the solver step, for the step itself, its tests and its
// benchmarks. Each pass has a four-cell SIMD body with a single-cell loop for
// the rest of a row; CellBody::single runs the single-cell loop over every
// column, the twin against which the four-cell body is held.
#pragma once

#include "gl/render_target.h"
#include "jni/effect_state.h"

enum class CellBody { fourCell, single };

// Self-advection of the velocity: writes every cell of program.output.
// Writes nothing unless output has storage and velocity has output's size.
void advectVelocity(const AdvectVelocityProgram& program, CellBody body = CellBody::fourCell);

// Divergence of program.velocity with the sink disc: writes every cell of
// program.output; nothing when either grid has no storage.
void computeDivergence(const ComputeDivergenceProgram& program, CellBody body = CellBody::fourCell);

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
                           const ScalarGrid& weighted, int32_t iterations);

// Subtracts the scaled pressure gradient: writes every cell of program.output;
// nothing when a grid has no storage.
void subtractGradient(const SubtractGradientProgram& program, CellBody body = CellBody::fourCell);

// The velocity impulse along a fast-drag segment (points in surface pixels,
// y down), tested against the touch and margin of state.solverInputs. When the
// touch is inside the margin it writes velocityScratch and swaps the velocity
// grids, also when there is no storage; otherwise it does nothing at all.
void addVelocityImpulse(EffectState& state, float previousX, float previousY, float currentX,
                        float currentY, CellBody body = CellBody::fourCell);

// Packs grid into state.velocityBytes (4 bytes per cell of target), allocating
// them when absent. Reads only cells the grid has.
void exportVelocity(EffectState& state, VectorGrid grid, RenderTarget target,
                    CellBody body = CellBody::fourCell);

// One packed velocity component: high byte floor(v) and low byte of the
// fraction, v = clamp(c, -127, 127) + 127.
struct PackedComponent {
    uint8_t high;
    uint8_t low;
};
PackedComponent packVelocityComponent(float c);

// runSolverStep with the passes' bodies chosen (benchmarks compare them).
int runSolverStepWith(EffectState& state, CellBody body);

// What startSolverStep copies into state.solverInputs.
SolverInputs captureSolverInputs(const EffectState& state, const TouchState& touch);
