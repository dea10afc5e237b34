/*
 * Sets up and tears down an off-screen EGL context for GL tests, and reads pixels and object
 * counts back through it. create goes from display to config to surface and context, stores each
 * handle in a member as it goes, and ends by making the context current. The free functions hold
 * no handle: they act on whichever context is current on the calling thread, so create or
 * makeCurrent must come first.
 */
#include "support/gl_context.h"

#include <EGL/eglext.h>

#include <cstdio>

bool GlContext::create(int width, int height) {
    // Lets one object be created repeatedly; this also releases what an earlier failed create left
    // in the members.
    destroy();
    // An extension function, so its address is looked up at run time instead of being linked.
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        std::fprintf(stderr, "GlContext: no eglGetPlatformDisplayEXT\n");
        return false;
    }
    display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
        std::fprintf(stderr, "GlContext: no surfaceless EGL display\n");
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,  EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT, EGL_RED_SIZE,   8,
                                       EGL_GREEN_SIZE,   8,                EGL_BLUE_SIZE,
                                       8,                EGL_ALPHA_SIZE,   8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // eglChooseConfig can succeed with no match, so the count is checked as well.
    if (!eglChooseConfig(display_, configAttributes, &config, 1, &configCount) || configCount < 1) {
        std::fprintf(stderr, "GlContext: no RGBA8 pbuffer config\n");
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config, surfaceAttributes);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
    // Either handle may be valid here; it stays in its member until destroy releases it.
    if (surface_ == EGL_NO_SURFACE || context_ == EGL_NO_CONTEXT) {
        std::fprintf(stderr, "GlContext: cannot create the pbuffer or the context\n");
        return false;
    }
    width_ = width;
    height_ = height;
    makeCurrent();
    return true;
}

void GlContext::makeCurrent() const { eglMakeCurrent(display_, surface_, surface_, context_); }

void GlContext::destroy() {
    // Makes a second call, or one before create, do nothing.
    if (display_ == EGL_NO_DISPLAY) return;
    // Unbound first because EGL puts off destroying a context or surface while it is current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    // The display is shared by every context of the process; it stays initialised.
    display_ = EGL_NO_DISPLAY;
    context_ = EGL_NO_CONTEXT;
    surface_ = EGL_NO_SURFACE;
}

std::vector<uint8_t> readPixels(int x, int y, int width, int height) {
    // Widened before multiplying, so the byte count is not computed in int.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    // This setting stays in the context after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

Rgba readPixel(int x, int y) {
    std::vector<uint8_t> p = readPixels(x, y, 1, 1);
    return Rgba{p[0], p[1], p[2], p[3]};
}

GlObjectCounts countGlObjects(uint32_t maxName) {
    GlObjectCounts counts;
    // Starts at 1 because GL reserves name 0. A texture, buffer or framebuffer name that was
    // generated but never bound is not counted, as glIs* reports false for it.
    for (GLuint name = 1; name <= maxName; ++name) {
        counts.textures += glIsTexture(name) ? 1 : 0;
        counts.buffers += glIsBuffer(name) ? 1 : 0;
        counts.programs += glIsProgram(name) ? 1 : 0;
        counts.shaders += glIsShader(name) ? 1 : 0;
        counts.framebuffers += glIsFramebuffer(name) ? 1 : 0;
    }
    return counts;
}
