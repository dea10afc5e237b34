// The GPU build behind onInitGPU: shaders, programs, render targets, the quad
// buffer, the fluid program names and the solver buffers.
#pragma once

#include <GLES2/gl2.h>

#include "gl/render_target.h"
#include "jni/effect_state.h"

// Builds (or, in the same context, rebuilds) every GPU object of the effect:
// with ink off the water program only; with ink on the three programs, the
// fluid program names, the three render targets, the solver buffers and the
// quad buffer. Names that are nonzero are deleted first, so a rebuild in the
// same context replaces rather than leaks; after onInitUVHBuffer every name is
// 0 and the build only creates. The caller has joined any solver step.
void buildGpuObjects(EffectState& state, bool inkEnabled);

// A compiled shader of the given type (GL_VERTEX_SHADER or GL_FRAGMENT_SHADER)
// from one NUL-terminated source, or 0 (nothing left behind) when it fails.
GLuint compileShader(GLenum type, const char* source);

// A program linked from the two shaders, with attribute "vertex" at location 0
// and "texCoord" at 1, or 0 (nothing left behind) when the link fails.
GLuint linkProgram(GLuint vertexShader, GLuint fragmentShader);

// A framebuffer with one width x height RGBA8 texture (clamp-to-edge, linear,
// no mipmaps) as colour attachment 0, cleared to transparent black. Leaves
// framebuffer 0 and no 2D texture bound on the active unit.
RenderTarget createRenderTarget(int32_t width, int32_t height);
