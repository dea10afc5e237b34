// The seven fluid programs: parameter objects of the solver's per-cell
// operations, named after the GPU fragment programs of the same operations.
// Each pass fills a program's fields and writes its output grid; evaluate()
// defines one output cell and keeps the passes honest in the tests.
#pragma once

#include <cstdint>

#include "ink/grids.h"

template <typename Grid>
struct CellOf;
template <>
struct CellOf<ScalarGrid> {
    static constexpr int floats = 1;
};
template <>
struct CellOf<VectorGrid> {
    static constexpr int floats = 2;
};

// Base of ScalarProgram and VectorProgram: output grid and owned heap name.
template <typename OutputGrid>
class FluidProgram {
public:
    virtual ~FluidProgram();
    // cell: the cell coordinate (x, y); out: one float (scalar) or two (vector).
    virtual void evaluate(const float* cell, float* out) const = 0;

    OutputGrid output{};
    char* name = nullptr;
};

using ScalarProgram = FluidProgram<ScalarGrid>;
using VectorProgram = FluidProgram<VectorGrid>;

class AdvectVelocityProgram final : public VectorProgram {
public:
    void evaluate(const float* cell, float* out) const override;

    VectorGrid velocity{};
    VectorGrid source{};
    Vec2 texelSize{};
    Vec2 cellToPixel{};
    float timeStep = 0;
    float dissipation = 0;
    Vec2 touchPoint{};
    Vec2 touchDelta{};
    int32_t dragMode = 0;
};

// Mirrors the uniforms of the GPU density advection; the solver does not run it.
class AdvectDensityProgram final : public ScalarProgram {
public:
    void evaluate(const float* cell, float* out) const override;

    VectorGrid velocity{};
    ScalarGrid source{};
    Vec2 texelSize{};
    float TimeStep = 0;
    float BackwardStepSize = 0;
    float Dissipation = 0;
    Vec2 Scale{};
    Vec2 center{};
    int32_t drag = 0;
};

class JacobiProgram final : public ScalarProgram {
public:
    void evaluate(const float* cell, float* out) const override;

    ScalarGrid pressure{};
    ScalarGrid divergence{};
    float alpha = 0;
    float inverseBeta = 0;
    Vec2 texelSize{};
};

class SubtractGradientProgram final : public VectorProgram {
public:
    void evaluate(const float* cell, float* out) const override;

    VectorGrid velocity{};
    ScalarGrid pressure{};
    Vec2 texelSize{};
    float gradientScale = 0;
};

class ComputeDivergenceProgram final : public ScalarProgram {
public:
    void evaluate(const float* cell, float* out) const override;

    VectorGrid velocity{};
    Vec2 cellToPixel{};
    Vec2 texelSize{};
    float halfInverseCellSize = 0;
    float sinkStrength = 0;
    float sinkRadius = 0;
    Vec2 sinkCenter{};
};

// Mirrors the uniforms of the GPU add-ink program; the solver does not run it.
class AddInkProgram final : public ScalarProgram {
public:
    void evaluate(const float* cell, float* out) const override;

    ScalarGrid Source{};
    Vec2 Scale{};
    Vec2 texelSize{};
    Vec2 current{};
    Vec2 previous{};
    Vec2 normal{};
    int32_t mode = 0;
    float len = 0;
    float ImpulseDensity = 0;
    float Radius = 0;
};

class AddVelocityProgram final : public VectorProgram {
public:
    void evaluate(const float* cell, float* out) const override;

    VectorGrid velocity{};
    Vec2 Scale{};
    Vec2 texelSize{};
    Vec2 current{};
    Vec2 previous{};
    Vec2 normal{};
    float len = 0;
    float Radius = 0;
};

extern template class FluidProgram<ScalarGrid>;
extern template class FluidProgram<VectorGrid>;

// The seven fluid program objects, in their order in the effect state.
struct FluidPrograms {
    AdvectVelocityProgram advectVelocity;
    AdvectDensityProgram advectDensity;
    JacobiProgram jacobi;
    SubtractGradientProgram subtractGradient;
    ComputeDivergenceProgram computeDivergence;
    AddInkProgram addInk;
    AddVelocityProgram addVelocity;
};
