// Which GL context is current, to tell a second set-up in the context the
// library built in from the first one in a new context.
#pragma once

#include <cstdint>

// An identity of the context current on the calling thread, or 0 when none is
// current or the platform cannot tell it (then every set-up counts as one in
// a new context). EGL's current context; on the web, emscripten's current
// WebGL context, which its EGL does not report for a context made through
// emscripten_webgl_create_context.
uintptr_t currentGlContextIdentity();
