#include "effect/ink_step.h"

#include <GLES2/gl2.h>

#include <utility>

#include "gl/ink_passes.h"

namespace {

// Surface height minus a host y, in 64 bits: a wild touch cannot overflow.
int64_t flipY(const EffectState& state, int32_t y) {
    return static_cast<int64_t>(state.surfaceHeight) - y;
}

Vec2 surfaceScale(const EffectState& state) {
    return {static_cast<float>(state.surfaceWidth), static_cast<float>(state.surfaceHeight)};
}

}  // namespace

void advectDensityPass(EffectState& state, const TouchState& touch, RenderTarget velocity,
                       RenderTarget source, RenderTarget destination, float dissipation) {
    const double step = static_cast<double>(state.timeStep) * 0.9;
    AdvectDensityUniforms uniforms{};
    uniforms.scale = surfaceScale(state);
    uniforms.timeStep = {static_cast<float>(step / state.gridWidth), static_cast<float>(step / state.gridHeight)};
    uniforms.dissipation = dissipation;
    uniforms.backwardStepSize = state.backwardStepSize;
    uniforms.center = {static_cast<float>(touch.touchX), static_cast<float>(flipY(state, touch.touchY))};
    uniforms.drag = state.dragMode;
    drawAdvectDensity(state.advectProgram, state.quadBuffer, uniforms, velocity, source, destination);
}

void addInkPass(EffectState& state, RenderTarget source, RenderTarget destination, int32_t mode,
                Vec2 previous, Vec2 current) {
    glViewport(0, 0, state.inkWidth, state.inkHeight);
    AddInkUniforms uniforms{};
    uniforms.previous = previous;
    uniforms.current = current;
    uniforms.radius = state.inkRadius;
    uniforms.impulseDensity = state.inkImpulseDensity;
    uniforms.scale = surfaceScale(state);
    uniforms.mode = mode;
    drawAddInk(state.addInkProgram, state.quadBuffer, uniforms, source, destination);
}

void addInk(EffectState& state, const TouchState& touch, int32_t mode, Vec2 previous,
            Vec2 current, const float color[3]) {
    state.inkColor[0] = color[0];
    state.inkColor[1] = color[1];
    state.inkColor[2] = color[2];

    const float height = static_cast<float>(state.surfaceHeight);
    state.addInkPrevious = {previous.x, height - previous.y};
    state.addInkCurrent = {current.x, height - current.y};

    // The edge test looks at the latest touch, not at the stroke's points.
    const int64_t x = touch.touchX;
    const int64_t y = flipY(state, touch.touchY);
    const int64_t margin = state.edgeMargin;
    const bool inside = margin < x && x < state.surfaceWidth - margin && margin < y &&
                        y < state.surfaceHeight - margin;
    if (!inside) return;

    addInkPass(state, state.inkTarget, state.inkScratchTarget, mode, state.addInkPrevious,
               state.addInkCurrent);
    std::swap(state.inkTarget, state.inkScratchTarget);
}

void inkStep(EffectState& state, const TouchState& touch) {
    // From here until the next frame's join the worker owns the grids and
    // velocityBytes; the upload reads the bytes before the next step starts.
    joinSolverStep(state);
    if (state.velocityBytes != nullptr) {
        // The rows are packed, 4 bytes a cell: with a host's unpack alignment
        // of 8 an odd grid width would read padding past the buffer's end.
        GLint hostAlignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &hostAlignment);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, state.velocityTarget.texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, state.velocityTarget.width,
                     state.velocityTarget.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, state.velocityBytes);
        glPixelStorei(GL_UNPACK_ALIGNMENT, hostAlignment);
    }
    startSolverStep(state, touch);

    glViewport(0, 0, state.inkWidth, state.inkHeight);
    advectDensityPass(state, touch, state.velocityTarget, state.inkTarget, state.inkScratchTarget,
                      state.densityDissipation);
    std::swap(state.inkTarget, state.inkScratchTarget);
}
