#include <android/log.h>
#include <android/log_capture.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>

#ifdef __EMSCRIPTEN__
// emscripten's C library's printf without floating point: the library's
// messages format integers and strings only, and the WebAssembly module is
// spared the floating-point formatter's weight.
extern "C" int vsniprintf(char* s, size_t n, const char* format, va_list args);
#define TIDEGLEAM_VSNPRINTF vsniprintf
#else
#define TIDEGLEAM_VSNPRINTF std::vsnprintf
#endif

namespace {
std::atomic<TidegleamLogHook> gHook{nullptr};

char priorityLetter(int prio) {
    static const char letters[] = "??VDIWEFS";
    return (prio >= 0 && prio <= ANDROID_LOG_SILENT) ? letters[prio] : '?';
}
}  // namespace

extern "C" void tidegleamSetLogHook(TidegleamLogHook hook) { gHook.store(hook); }

extern "C" int __android_log_print(int prio, const char* tag, const char* fmt, ...) {
    char message[1024];
    va_list args;
    va_start(args, fmt);
    int n = TIDEGLEAM_VSNPRINTF(message, sizeof message, fmt, args);
    va_end(args);
    if (n < 0) return n;
    const char* safeTag = tag ? tag : "";
    std::fprintf(stderr, "%c/%s: %s\n", priorityLetter(prio), safeTag, message);
    if (TidegleamLogHook hook = gHook.load()) hook(prio, safeTag, message);
    return n;
}
