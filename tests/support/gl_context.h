// A headless OpenGL ES 2.0 context on Mesa (EGL_PLATFORM_SURFACELESS_MESA, no
// display server) with a pbuffer as the default framebuffer, so framebuffer 0
// can be drawn to and read back.
#pragma once

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

class GlContext {
public:
    GlContext() = default;
    ~GlContext() { destroy(); }
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Creates a context whose default framebuffer is width x height and makes
    // it current on the calling thread. False (with a message on stderr) on failure.
    bool create(int width, int height);
    void makeCurrent() const;
    // Releases the context from the thread and destroys it.
    void destroy();

    EGLDisplay display() const { return display_; }
    EGLContext context() const { return context_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
    int width_ = 0;
    int height_ = 0;
};

// RGBA bytes of a rectangle of the bound framebuffer, rows bottom to top.
std::vector<uint8_t> readPixels(int x, int y, int width, int height);

// One RGBA pixel of the bound framebuffer.
struct Rgba {
    uint8_t r, g, b, a;
};
Rgba readPixel(int x, int y);

// Live objects of the current context, counted by asking GL about every name
// up to maxName (Mesa hands out small consecutive names).
struct GlObjectCounts {
    int textures = 0;
    int buffers = 0;
    int programs = 0;
    int shaders = 0;
    int framebuffers = 0;
    bool operator==(const GlObjectCounts& o) const {
        return textures == o.textures && buffers == o.buffers && programs == o.programs &&
               shaders == o.shaders && framebuffers == o.framebuffers;
    }
};
GlObjectCounts countGlObjects(uint32_t maxName = 4096);
