#include "ink/fluid_programs.h"

#include <cstdlib>

template <typename OutputGrid>
FluidProgram<OutputGrid>::~FluidProgram() {
    std::free(name);
    name = nullptr;
}

template class FluidProgram<ScalarGrid>;
template class FluidProgram<VectorGrid>;

// Placeholder bodies until the solver's per-cell formulas land.
void AdvectVelocityProgram::evaluate(const float*, float* out) const { out[0] = out[1] = 0; }
void AdvectDensityProgram::evaluate(const float*, float* out) const { out[0] = 0; }
void JacobiProgram::evaluate(const float*, float* out) const { out[0] = 0; }
void SubtractGradientProgram::evaluate(const float*, float* out) const { out[0] = out[1] = 0; }
void ComputeDivergenceProgram::evaluate(const float*, float* out) const { out[0] = 0; }
void AddInkProgram::evaluate(const float*, float* out) const { out[0] = 0; }
void AddVelocityProgram::evaluate(const float*, float* out) const { out[0] = out[1] = 0; }
