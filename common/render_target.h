// An offscreen colour target: framebuffer with one RGBA8 texture attached.
// Copied and swapped by value. Names are GLuint (a 32-bit unsigned integer);
// plain integer types keep this header free of GL for the CPU code.
#pragma once

#include <cstdint>

struct RenderTarget {
    uint32_t framebuffer;
    uint32_t texture;
    int32_t width;
    int32_t height;
};
