/*
 * Computes one output cell of each fluid operation straight from the parameter fields, as a plain
 * reference form of the grid passes. Each evaluate turns the cell coordinate into a texture
 * coordinate, reads its input grids through the clamped samplers and writes one or two floats to
 * out. It changes neither the program nor its grids, so cells can be evaluated in any order. The
 * samplers scale by n - 1, so stepping by texelSize reaches exactly the next cell when texelSize
 * is 1 / (n - 1): with n = 5 and 0.25, cell 2 gives 0.5 and then index 2.
 */
#include "ink/fluid_programs.h"

#include <cmath>
#include <cstdlib>

template <typename OutputGrid>
FluidProgram<OutputGrid>::~FluidProgram() {
    // name must be null or come from the malloc family, because free releases it.
    std::free(name);
    name = nullptr;
}

// The header declares these instantiations extern and the destructor body is visible only here, so
// another grid type needs its own line.
template class FluidProgram<ScalarGrid>;
template class FluidProgram<VectorGrid>;

namespace {

struct CellPoint {
    float u, v;    // texture coordinate
    Vec2 pixel;    // pixel position, y up
};

inline CellPoint locate(const float* cell, Vec2 texelSize, Vec2 cellToPixel) {
    return {cell[0] * texelSize.x, cell[1] * texelSize.y,
            {cell[0] * cellToPixel.x, cell[1] * cellToPixel.y}};
}

inline float squaredDistance(Vec2 a, Vec2 b) {
    const float ex = a.x - b.x;
    const float ey = a.y - b.y;
    return ex * ex + ey * ey;
}

}  // namespace

void AdvectVelocityProgram::evaluate(const float* cell, float* out) const {
    const CellPoint c = locate(cell, texelSize, cellToPixel);
    const Vec2 a = sampleNearest(velocity, c.u, c.v);
    // Traces backward in cell units: from x = 10 with timeStep 0.5 and velocity 4 it reads x = 8.
    // A trace leaving the grid reads the edge.
    Vec2 s = sampleBilinear(source, (cell[0] - timeStep * a.x) * texelSize.x,
                            (cell[1] - timeStep * a.y) * texelSize.y);
    if (dragMode > 0 && squaredDistance(touchPoint, c.pixel) < 625.0f) {
        // Mode 1 gives -0.5 and mode 2 gives +0.5, so the two push against and along touchDelta,
        // within 25 pixels of the touch.
        const float share = float(dragMode) - 1.5f;
        s.x += share * touchDelta.x;
        s.y += share * touchDelta.y;
    }
    out[0] = dissipation * s.x;
    out[1] = dissipation * s.y;
}

void AdvectDensityProgram::evaluate(const float* cell, float* out) const {
    const CellPoint c = locate(cell, texelSize, Scale);
    const Vec2 a = sampleBilinear(velocity, c.u, c.v);
    float step = BackwardStepSize;
    const float near = squaredDistance(center, c.pixel);
    // Within 80 pixels the step grows with distance, from 0 at the center through 0.3 at 40
    // pixels, and replaces BackwardStepSize.
    if (drag < 2 && near < 6400.0f) step = float(0.0075 * double(std::sqrt(near)));
    const float s = sampleBilinear(source, (cell[0] - step * TimeStep * a.x) * texelSize.x,
                                   (cell[1] - step * TimeStep * a.y) * texelSize.y);
    out[0] = Dissipation * s;
}

void JacobiProgram::evaluate(const float* cell, float* out) const {
    const float u = cell[0] * texelSize.x;
    const float v = cell[1] * texelSize.y;
    const float dx = texelSize.x;
    const float dy = texelSize.y;
    // Lookups past an edge return the edge cell, whereas jacobiIteration stores 0 in border cells.
    out[0] = (sampleNearest(pressure, u, v - dy) + sampleNearest(pressure, u, v + dy) +
              sampleNearest(pressure, u + dx, v) + sampleNearest(pressure, u - dx, v) +
              alpha * sampleNearest(divergence, u, v)) *
             inverseBeta;
}

void SubtractGradientProgram::evaluate(const float* cell, float* out) const {
    const float u = cell[0] * texelSize.x;
    const float v = cell[1] * texelSize.y;
    const float dx = texelSize.x;
    const float dy = texelSize.y;
    const Vec2 w = sampleNearest(velocity, u, v);
    out[0] = w.x - gradientScale * (sampleNearest(pressure, u + dx, v) - sampleNearest(pressure, u - dx, v));
    out[1] = w.y - gradientScale * (sampleNearest(pressure, u, v + dy) - sampleNearest(pressure, u, v - dy));
}

void ComputeDivergenceProgram::evaluate(const float* cell, float* out) const {
    const CellPoint c = locate(cell, texelSize, cellToPixel);
    const float dx = texelSize.x;
    const float dy = texelSize.y;
    float r = (sampleNearest(velocity, c.u + dx, c.v).x + sampleNearest(velocity, c.u, c.v + dy).y -
               sampleNearest(velocity, c.u - dx, c.v).x - sampleNearest(velocity, c.u, c.v - dy).y) *
              halfInverseCellSize;
    // Subtracted after scaling, so sinkStrength is in output units; a zero radius matches no cell.
    if (squaredDistance(sinkCenter, c.pixel) < sinkRadius * sinkRadius) r -= sinkStrength;
    out[0] = r;
}

// The impulse is formed in double precision and rounded to float once.
void AddInkProgram::evaluate(const float* cell, float* out) const {
    const CellPoint c = locate(cell, texelSize, Scale);
    float a = sampleNearest(Source, c.u, c.v);
    const double radius2 = double(Radius) * double(Radius);
    if (mode == 2) {
        // Projects the pixel onto the line from previous along normal; k is a pixel distance
        // comparable with len only if normal has unit length.
        const float k = normal.x * (c.pixel.x - previous.x) + normal.y * (c.pixel.y - previous.y);
        if (0.0f < k && k < len) {
            const Vec2 q{previous.x + k * normal.x, previous.y + k * normal.y};
            const double e = squaredDistance(q, c.pixel);
            // Adds the full ImpulseDensity on the line, falling to about 0.29 of it (exp(-1.25))
            // near Radius.
            if (e < radius2) a = float(double(a) + double(ImpulseDensity) * std::exp(-e / (0.8 * radius2)));
        }
    } else {
        const double e = squaredDistance(current, c.pixel);
        if (e < radius2) a = float(double(a) + double(ImpulseDensity) / (1.0 + std::sqrt(e)));
    }
    out[0] = a;
}

void AddVelocityProgram::evaluate(const float* cell, float* out) const {
    const CellPoint c = locate(cell, texelSize, Scale);
    Vec2 w = sampleNearest(velocity, c.u, c.v);
    const Vec2 p = c.pixel;
    const float k = (p.x - previous.x) * normal.x + (p.y - previous.y) * normal.y;
    if (0.0f < k && k < len) {
        const Vec2 q{previous.x + k * normal.x, previous.y + k * normal.y};
        const float d = std::sqrt(squaredDistance(p, q));
        if (d < Radius) {
            // The push grows with distance from the line and is zero on it: with d = 2 straight
            // above q and current 10 to the right, it adds (2, 0.4).
            w.x += d * 0.1f * ((p.x - q.x) + (current.x - q.x));
            w.y += d * 0.1f * ((p.y - q.y) + (current.y - q.y));
        }
    }
    out[0] = w.x;
    out[1] = w.y;
}
