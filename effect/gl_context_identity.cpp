/*
 * Returns the current GL context's handle as an integer, from emscripten on the web and EGL
 * elsewhere.
 */
#include "effect/gl_context_identity.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/html5.h>
#else
#include <EGL/egl.h>
#endif

uintptr_t currentGlContextIdentity() {
#if defined(__EMSCRIPTEN__)
    return static_cast<uintptr_t>(emscripten_webgl_get_current_context());
#else
    return reinterpret_cast<uintptr_t>(eglGetCurrentContext());
#endif
}
