#include "gl/ink_passes.h"

#include <GLES2/gl2.h>

#include <cmath>
#include <utility>

#include "ink/solver_step.h"

namespace {

// Position x, y and texture s, t of a full-screen triangle strip.
constexpr GLshort kQuad[16] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};

// Surface height minus a host y, in 64 bits: a wild touch cannot overflow.
int64_t flipY(const EffectState& state, int32_t y) {
    return static_cast<int64_t>(state.surfaceHeight) - y;
}

// The quad is rewritten on every pass, then drawn through attributes 0
// (vertex) and 1 (texCoord); afterwards the GL state is left tidy.
void drawQuadAndCleanUp(const EffectState& state) {
    glBindBuffer(GL_ARRAY_BUFFER, state.quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 2, GL_SHORT, GL_FALSE, 8, reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 2, GL_SHORT, GL_FALSE, 8, reinterpret_cast<const void*>(4));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    for (GLenum unit = GL_TEXTURE3; unit >= GL_TEXTURE0; --unit) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_BLEND);
}

}  // namespace

void advectDensityPass(EffectState& state, const TouchState& touch, RenderTarget velocity,
                       RenderTarget source, RenderTarget destination, float dissipation) {
    const GLuint program = state.advectProgram;
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "Scale"), static_cast<float>(state.surfaceWidth),
                static_cast<float>(state.surfaceHeight));
    const double step = static_cast<double>(state.timeStep) * 0.9;
    glUniform2f(glGetUniformLocation(program, "TimeStep"),
                static_cast<float>(step / state.gridWidth), static_cast<float>(step / state.gridHeight));
    glUniform1f(glGetUniformLocation(program, "Dissipation"), dissipation);
    glUniform1f(glGetUniformLocation(program, "BackwardStepSize"), state.backwardStepSize);
    glUniform2f(glGetUniformLocation(program, "center"), static_cast<float>(touch.touchX),
                static_cast<float>(flipY(state, touch.touchY)));
    glUniform1i(glGetUniformLocation(program, "drag"), state.dragMode);
    // VelocityTexture keeps its default unit 0.
    glUniform1i(glGetUniformLocation(program, "SourceTexture"), 1);

    glBindFramebuffer(GL_FRAMEBUFFER, destination.framebuffer);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, velocity.texture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, source.texture);
    drawQuadAndCleanUp(state);
}

void addInkPass(EffectState& state, RenderTarget source, RenderTarget destination, int32_t mode,
                Vec2 previous, Vec2 current) {
    glViewport(0, 0, state.inkWidth, state.inkHeight);
    const GLuint program = state.addInkProgram;
    glUseProgram(program);

    const float dx = current.x - previous.x;
    const float dy = current.y - previous.y;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0.0f) len = 1.0f;

    glUniform2f(glGetUniformLocation(program, "current"), current.x, current.y);
    glUniform2f(glGetUniformLocation(program, "previous"), previous.x, previous.y);
    glUniform2f(glGetUniformLocation(program, "normal"), dx / len, dy / len);
    glUniform1f(glGetUniformLocation(program, "len"), len);
    glUniform1f(glGetUniformLocation(program, "Radius"), state.inkRadius);
    glUniform1f(glGetUniformLocation(program, "ImpulseDensity"), state.inkImpulseDensity);
    glUniform2f(glGetUniformLocation(program, "Scale"), static_cast<float>(state.surfaceWidth),
                static_cast<float>(state.surfaceHeight));
    glUniform1i(glGetUniformLocation(program, "mode"), mode);
    glUniform1i(glGetUniformLocation(program, "Source"), 0);

    glBindFramebuffer(GL_FRAMEBUFFER, destination.framebuffer);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.texture);
    drawQuadAndCleanUp(state);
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
