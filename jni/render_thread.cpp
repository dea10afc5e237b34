#include "jni/render_thread.h"

#include <android/log.h>

#include <atomic>
#include <cstdint>

namespace {

constexpr const char* entryNames[] = {"onInitSetting", "onInitUVHBuffer", "onInitGPU", "LoadTextures",
                                      "initWaters",    "move",            "ripple",    "onDrawFrame",
                                      "onTouch",       "clearInkValue",   "getClearInkValue"};
static_assert(sizeof entryNames / sizeof entryNames[0] == static_cast<int>(EntryPoint::count));

// Threads by a number of their own, given at a thread's first call and never
// again: a joined thread's pthread_t may come back for a new thread.
std::atomic<uint64_t> threadsSeen{0};
uint64_t callingThread() {
    thread_local const uint64_t id = threadsSeen.fetch_add(1, std::memory_order_relaxed) + 1;
    return id;
}

constexpr uint64_t noThread = 0;
std::atomic<uint64_t> renderThread{noThread};
// The thread of an onInitSetting off the render thread, until the set-up
// goes on (or not) there.
std::atomic<uint64_t> setupThread{noThread};
std::atomic<bool> warned[static_cast<int>(EntryPoint::count)] = {};

void warnOnce(EntryPoint entry) {
    const int index = static_cast<int>(entry);
    if (warned[index].exchange(true, std::memory_order_relaxed)) return;
    __android_log_print(ANDROID_LOG_WARN, "Tidegleam",
                        "%s called off the render thread; post it to the render thread", entryNames[index]);
}

}  // namespace

void noteRenderThread() {
    const uint64_t self = callingThread();
    if (setupThread.load(std::memory_order_relaxed) != noThread) {
        const uint64_t setup = setupThread.exchange(noThread, std::memory_order_relaxed);
        if (setup != noThread && setup != self) warnOnce(EntryPoint::onInitSetting);
    }
    if (renderThread.load(std::memory_order_relaxed) == self) return;
    const uint64_t previous = renderThread.exchange(self, std::memory_order_acq_rel);
    if (previous == noThread || previous == self) return;
    // A new render thread: its breaches are reported afresh.
    for (std::atomic<bool>& flag : warned) flag.store(false, std::memory_order_relaxed);
}

void noteSetupStart() {
    const uint64_t render = renderThread.load(std::memory_order_acquire);
    const uint64_t self = callingThread();
    if (render == noThread || render == self) {
        setupThread.store(noThread, std::memory_order_relaxed);
        return;
    }
    // A second onInitSetting off the render thread before the set-up went on
    // anywhere: the first one was a breach.
    const uint64_t earlier = setupThread.exchange(self, std::memory_order_relaxed);
    if (earlier != noThread && earlier != self) warnOnce(EntryPoint::onInitSetting);
}

void checkRenderThread(EntryPoint entry) {
    const uint64_t render = renderThread.load(std::memory_order_acquire);
    if (render == noThread || render == callingThread()) return;
    warnOnce(entry);
}

void resetRenderThreadChecks() {
    renderThread.store(noThread);
    setupThread.store(noThread);
    for (std::atomic<bool>& flag : warned) flag.store(false);
}
