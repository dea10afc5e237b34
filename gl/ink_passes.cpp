/*
 * Runs one full-screen shader pass per call, reading a source texture and writing the
 * destination's framebuffer. Each pass selects its program, sets the uniforms, binds the
 * destination and its input textures, then hands over to a shared helper that draws the quad and
 * resets most of the bindings. Source and destination must be different targets, since sampling a
 * texture while rendering into it is undefined in GL. The caller sets the viewport beforehand, and
 * the program stays in use afterwards.
 */
#include "gl/ink_passes.h"

#include <GLES2/gl2.h>

#include <cmath>

namespace {

// Position x, y and texture s, t of a full-screen triangle strip.
constexpr GLshort kQuad[16] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, 1, 1, 1};

// The quad is rewritten on every pass, then drawn through attributes 0
// (vertex) and 1 (texCoord); afterwards the GL state is left tidy.
void drawQuadAndCleanUp(GLuint quadBuffer) {
    glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // A vertex is four 2-byte shorts, so the stride is 8 and the texture coordinates start at byte
    // 4. GL_FALSE keeps -1, 0 and 1 as they are instead of scaling them by the range of a short.
    glVertexAttribPointer(0, 2, GL_SHORT, GL_FALSE, 8, reinterpret_cast<const void*>(0));
    glVertexAttribPointer(1, 2, GL_SHORT, GL_FALSE, 8, reinterpret_cast<const void*>(4));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    glDisableVertexAttribArray(0);
    glDisableVertexAttribArray(1);
    // Counting down leaves unit 0 active at the end.
    for (GLenum unit = GL_TEXTURE3; unit >= GL_TEXTURE0; --unit) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_BLEND);
}

}  // namespace

void drawAdvectDensity(uint32_t program, uint32_t quadBuffer, const AdvectDensityUniforms& u,
                       RenderTarget velocity, RenderTarget source, RenderTarget destination) {
    // glUniform calls act on the program in use, so this comes first.
    glUseProgram(program);
    glUniform2f(glGetUniformLocation(program, "Scale"), u.scale.x, u.scale.y);
    glUniform2f(glGetUniformLocation(program, "TimeStep"), u.timeStep.x, u.timeStep.y);
    glUniform1f(glGetUniformLocation(program, "Dissipation"), u.dissipation);
    glUniform1f(glGetUniformLocation(program, "BackwardStepSize"), u.backwardStepSize);
    glUniform2f(glGetUniformLocation(program, "center"), u.center.x, u.center.y);
    glUniform1i(glGetUniformLocation(program, "drag"), u.drag);
    // VelocityTexture keeps its default unit 0.
    glUniform1i(glGetUniformLocation(program, "SourceTexture"), 1);

    glBindFramebuffer(GL_FRAMEBUFFER, destination.framebuffer);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, velocity.texture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, source.texture);
    drawQuadAndCleanUp(quadBuffer);
}

void drawAddInk(uint32_t program, uint32_t quadBuffer, const AddInkUniforms& u, RenderTarget source,
                RenderTarget destination) {
    glUseProgram(program);

    const float dx = u.current.x - u.previous.x;
    const float dy = u.current.y - u.previous.y;
    float len = std::sqrt(dx * dx + dy * dy);
    // Avoids 0/0, which would send NaN as the normal; the shader then also gets 1 as len.
    if (len == 0.0f) len = 1.0f;

    glUniform2f(glGetUniformLocation(program, "current"), u.current.x, u.current.y);
    glUniform2f(glGetUniformLocation(program, "previous"), u.previous.x, u.previous.y);
    // This is the unit vector along the stroke: from (10, 10) to (13, 14) the length is 5 and the
    // vector (0.6, 0.8).
    glUniform2f(glGetUniformLocation(program, "normal"), dx / len, dy / len);
    glUniform1f(glGetUniformLocation(program, "len"), len);
    glUniform1f(glGetUniformLocation(program, "Radius"), u.radius);
    glUniform1f(glGetUniformLocation(program, "ImpulseDensity"), u.impulseDensity);
    glUniform2f(glGetUniformLocation(program, "Scale"), u.scale.x, u.scale.y);
    glUniform1i(glGetUniformLocation(program, "mode"), u.mode);
    glUniform1i(glGetUniformLocation(program, "Source"), 0);

    glBindFramebuffer(GL_FRAMEBUFFER, destination.framebuffer);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.texture);
    drawQuadAndCleanUp(quadBuffer);
}
