// GL object helpers: shaders, programs and render targets.
#pragma once

#include <GLES2/gl2.h>

#include "common/render_target.h"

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

// Deletes the target's framebuffer and texture (nonzero names only) and
// zeroes them.
void deleteRenderTarget(RenderTarget& target);

// Clears the bound framebuffer to transparent black.
void clearBoundFramebuffer();

// GL_MAX_TEXTURE_SIZE of the current context: the widest and highest texture,
// and so render target, it holds. Read at every call (a new context may differ).
int32_t maxTextureSize();

// True when a width x height texture is within maxTextureSize() both ways.
// Sizes come in 64 bits so that a caller's product or sum cannot wrap first.
bool fitsTextureLimit(int64_t width, int64_t height);
