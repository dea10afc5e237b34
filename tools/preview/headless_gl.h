// A surface-sized OpenGL ES 2.0 context without a display: Mesa's surfaceless
// EGL platform with a pbuffer as the default framebuffer, the stand-in for the
// window surface the Android host draws into.
#pragma once

#include <EGL/egl.h>

#include <cstdint>
#include <string>
#include <vector>

class HeadlessSurface {
public:
    HeadlessSurface() = default;
    ~HeadlessSurface();
    HeadlessSurface(const HeadlessSurface&) = delete;
    HeadlessSurface& operator=(const HeadlessSurface&) = delete;

    // Makes the context current on this thread; false with a message on failure.
    bool create(int width, int height, std::string& error);

    // The default framebuffer as RGBA rows top to bottom (as a PNG stores them).
    void readFrame(uint8_t* rgba) const;

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
    int width_ = 0;
    int height_ = 0;
    mutable std::vector<uint8_t> rows_;
};
