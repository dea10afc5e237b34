// The threading contract of the entry points: every one but initWaters, move
// and ripple (which touch only the host's own arrays) runs on the render
// thread, the thread that holds the host's GL context and draws the frames.
// A host that breaks it (onTouch or clearInkValue straight from a UI-thread
// handler) gets one warning per entry point in the log, so the breach shows;
// the call itself goes on as before. Nothing here takes a lock: the frame
// path pays two relaxed atomic loads.
//
// The render thread follows the host's: a new-context set-up or a frame on
// another thread moves it there, and each entry point may warn once again.
// An onInitSetting off the render thread is taken as the start of a set-up
// on a new thread: it warns only when the set-up does not go on there (the
// next onInitUVHBuffer or frame comes from another thread).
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

// onInitSetting: on the render thread (or before one is known) nothing to
// say; on another thread it may start a set-up there (see above).
void noteSetupStart();

// Warns once for this entry point when a render thread is known and the
// calling thread is another one.
void checkRenderThread(EntryPoint entry);

// Forgets the render thread and the warnings given (tests).
void resetRenderThreadChecks();
