// The two density passes on the GPU: a full-screen quad drawn with the advect
// or the add-ink program from one density target into another. The density
// lives in two bytes per texel (red the integer part, green the fraction).
#pragma once

#include <cstdint>

#include "common/render_target.h"
#include "ink/grids.h"

// The advect program's uniforms, in the units the shader takes.
struct AdvectDensityUniforms {
    Vec2 scale;     // surface size, pixels
    Vec2 timeStep;  // per texel of the velocity grid
    float dissipation;
    float backwardStepSize;
    Vec2 center;    // the touch, pixels, y up
    int32_t drag;
};

// The add-ink program's uniforms; points in pixels, y up.
struct AddInkUniforms {
    Vec2 previous;
    Vec2 current;
    float radius;
    float impulseDensity;
    Vec2 scale;  // surface size, pixels
    int32_t mode;
};

// Draws the quad (quadBuffer) with the advect program into destination,
// velocity on unit 0 and source on unit 1, in the current viewport.
void drawAdvectDensity(uint32_t program, uint32_t quadBuffer, const AdvectDensityUniforms& uniforms,
                       RenderTarget velocity, RenderTarget source, RenderTarget destination);

// Draws the quad with the add-ink program from source into destination, in
// the current viewport. A stroke of length 0 takes the normal (0, 0).
void drawAddInk(uint32_t program, uint32_t quadBuffer, const AddInkUniforms& uniforms, RenderTarget source,
                RenderTarget destination);
