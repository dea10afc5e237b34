// CPU stand-ins for the GPU ink step and add-ink pass, so that the touch
// target runs the ink schedule with no GL context. The step does what the
// GPU one does with the solver, on the calling thread: it applies the results
// of the previous step, then runs the next one on a fresh copy of its inputs.
// The density advection and the ink drawing are GPU work and are left out.
#include <cmath>
#include <cstdlib>

#include "effect/ink_step.h"
#include "ink/solver_passes.h"
#include "ink/solver_step.h"

void inkStep(EffectState& state, const TouchState& touch) {
    joinSolverStep(state);
    applySolverResults(state);
    state.solverInputs = captureSolverInputs(state, touch);
    runSolverStep(state);
}

void addInk(EffectState& state, const TouchState&, int32_t mode, Vec2 previous, Vec2 current,
            const float color[3]) {
    // The schedule only ever asks for the four stroke modes, from points
    // that are host integers converted to float.
    if (mode < -1 || mode > 2) std::abort();
    if (!std::isfinite(previous.x) || !std::isfinite(previous.y) || !std::isfinite(current.x) ||
        !std::isfinite(current.y))
        std::abort();
    state.inkColor[0] = color[0];
    state.inkColor[1] = color[1];
    state.inkColor[2] = color[2];
}
