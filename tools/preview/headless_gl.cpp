/*
 * Creates an offscreen OpenGL ES 2 context through EGL and copies its pixels out. create stores
 * each handle in a member as soon as it has it, so the destructor can release whatever a failed
 * attempt left behind. readFrame relies on a successful create for the size and the scratch
 * buffer, and needs the context to be current on the calling thread.
 */
#include "preview/headless_gl.h"

#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

bool HeadlessSurface::create(int width, int height, std::string& error) {
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        error = "EGL has no eglGetPlatformDisplayEXT (is Mesa's libegl-mesa0 installed?)";
        return false;
    }
    display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
        // Resetting the handle makes the destructor return at once, so it makes no calls on a
        // display that was never initialized.
        display_ = EGL_NO_DISPLAY;
        error = "no surfaceless Mesa EGL display (is libgl1-mesa-dri installed?)";
        return false;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES2_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                       EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // eglChooseConfig also succeeds when nothing matches, so the count has to be checked too.
    if (!eglChooseConfig(display_, configAttributes, &config, 1, &configCount) || configCount < 1) {
        error = "EGL offers no RGBA8 pbuffer configuration for OpenGL ES 2";
        return false;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config, surfaceAttributes);
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttributes);
    if (surface_ == EGL_NO_SURFACE || context_ == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display_, surface_, surface_, context_)) {
        error = "cannot create a " + std::to_string(width) + " x " + std::to_string(height) +
                " pbuffer surface with an OpenGL ES 2 context";
        return false;
    }
    width_ = width;
    height_ = height;
    rows_.resize(static_cast<size_t>(width) * height * 4);
    return true;
}

HeadlessSurface::~HeadlessSurface() {
    if (display_ == EGL_NO_DISPLAY) return;
    // EGL defers destroying a context or surface that is still current, so both are released
    // first.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    // No eglTerminate: it would unload the driver while the process's exit
    // handlers may still reach it; the process ends right after.
}

void HeadlessSurface::readFrame(uint8_t* rgba) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows_.data());
    // GL rows run bottom to top.
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    // With a height of 3, output row 0 is copied from GL row 2. The caller's buffer must hold
    // width x height x 4 bytes.
    for (int y = 0; y < height_; ++y)
        std::memcpy(rgba + rowBytes * y, rows_.data() + rowBytes * (height_ - 1 - y), rowBytes);
}
