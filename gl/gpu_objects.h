// The GL objects the library makes in the current context: the render
// targets, the three programs with their shaders, the quad buffer, the three
// texture slots and the mesh buffers. Names are GLuint (a 32-bit unsigned
// integer); plain integer types keep this header free of GL.
#pragma once

#include <cstdint>

#include "common/render_target.h"

struct GpuObjects {
    RenderTarget velocityTarget{};
    RenderTarget inkTarget{};
    RenderTarget inkScratchTarget{};

    uint32_t waterProgram = 0;
    uint32_t waterVertexShader = 0;
    uint32_t waterFragmentShader = 0;
    uint32_t advectProgram = 0;
    uint32_t advectVertexShader = 0;
    uint32_t advectFragmentShader = 0;
    uint32_t addInkProgram = 0;
    uint32_t addInkVertexShader = 0;
    uint32_t addInkFragmentShader = 0;

    uint32_t quadBuffer = 0;

    uint32_t textures[3] = {};  // 0 water texture, 1 background, 2 alternate background

    uint32_t positionBuffer = 0;
    uint32_t heightBuffer = 0;
    uint32_t indexBuffer = 0;

    // Identity of the context these names belong to (see
    // currentGlContextIdentity); 0 when it is not known.
    uintptr_t context = 0;
};
