// The threading contract of the entry points: every one runs on the render
// thread, the thread that holds the host's GL context and draws the frames.
// A host that breaks it (onTouch or clearInkValue straight from a UI-thread
// handler) gets one warning per entry point in the log, so the breach shows;
// the call itself goes on as before. Nothing here takes a lock: the frame
// path pays one relaxed atomic store.
#pragma once

enum class EntryPoint {
    onInitSetting,
    onInitUVHBuffer,
    onInitGPU,
    LoadTextures,
    initWaters,
    move,
    ripple,
    onDrawFrame,
    onTouch,
    clearInkValue,
    getClearInkValue,
    count
};

// The calling thread is the render thread: it sets up a new context or draws
// a frame, both of which need the host's GL context current.
void noteRenderThread();

// Warns once for this entry point when a render thread is known and the
// calling thread is another one.
void checkRenderThread(EntryPoint entry);

// Forgets the render thread and the warnings given (tests).
void resetRenderThreadChecks();
