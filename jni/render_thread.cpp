#include "jni/render_thread.h"

#include <android/log.h>
#include <pthread.h>

#include <atomic>

namespace {

constexpr const char* entryNames[] = {"onInitSetting", "onInitUVHBuffer", "onInitGPU", "LoadTextures",
                                      "initWaters",    "move",            "ripple",    "onDrawFrame",
                                      "onTouch",       "clearInkValue",   "getClearInkValue"};
static_assert(sizeof entryNames / sizeof entryNames[0] == static_cast<int>(EntryPoint::count));

std::atomic<bool> renderThreadKnown{false};
std::atomic<pthread_t> renderThread{};
std::atomic<bool> warned[static_cast<int>(EntryPoint::count)] = {};

}  // namespace

void noteRenderThread() {
    renderThread.store(pthread_self(), std::memory_order_relaxed);
    renderThreadKnown.store(true, std::memory_order_release);
}

void checkRenderThread(EntryPoint entry) {
    if (!renderThreadKnown.load(std::memory_order_acquire)) return;
    if (pthread_equal(renderThread.load(std::memory_order_relaxed), pthread_self())) return;
    const int index = static_cast<int>(entry);
    if (warned[index].exchange(true, std::memory_order_relaxed)) return;
    __android_log_print(ANDROID_LOG_WARN, "Tidegleam",
                        "%s called off the render thread; post it to the render thread", entryNames[index]);
}

void resetRenderThreadChecks() {
    renderThreadKnown.store(false);
    for (std::atomic<bool>& flag : warned) flag.store(false);
}
