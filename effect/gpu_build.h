// The GL objects of a context: the set-up of a context behind onInitUVHBuffer
// and the GPU build behind onInitGPU (shaders, programs, render targets, the
// quad buffer, the fluid program names and the solver buffers).
#pragma once

#include "effect/effect_state.h"

// Builds (or, in the same context, rebuilds) every GPU object of the effect:
// with ink off the water program only; with ink on the three programs, the
// fluid program names, the three render targets, the solver buffers and the
// quad buffer. Names that are nonzero are deleted first, so a rebuild in the
// same context replaces rather than leaks; after onInitUVHBuffer every name is
// 0 and the build only creates. The caller has joined any solver step.
//
// The host's bindings: its current program stays in use unless it is one the
// build deletes (then none is), its array-buffer binding stays as found
// (none, if it was the quad buffer deleted). With ink on the build sets the
// blend function, the ink targets' viewport and framebuffer 0.
//
// With ink on, ink targets or a velocity target beyond the context's texture
// limit make a water-only build (as with ink off, logged once) and set
// inkBeyondTextureLimit, so that frames draw water only. Otherwise the solver
// grid, and with it the velocity target, is bounded to maxTextureSize() / 12
// cells each way (only a surface wider or higher than the limit is affected).
void buildGpuObjects(EffectState& state, bool inkEnabled);

// True when the state's programs, as far as it has any, are live programs of
// the current context with exactly their recorded shaders attached, and those
// hold the library's shader texts: a context made after the library's was
// destroyed may come back under the same identity, and the names then belong
// to the host. False without a program.
bool holdsLibraryPrograms(const EffectState& state);

// Before the first GPU build in a context the library has made only the mesh
// buffer names and the slot textures: true when there is no GPU build's name
// and they can only be the library's, that is no mesh buffer name is a
// buffer object yet (no frame has bound one; a host's buffers would be) and
// every slot texture has the parameters of an upload. False without a mesh
// buffer name.
bool holdsLibrarySetUp(const EffectState& state);

// Deletes every GL object the library made in the current context (programs
// and shaders, the three render targets, the texture slots, the quad buffer,
// the mesh buffers) and zeroes the names. A library program in use leaves use
// first; the host's program stays in use.
void deleteGpuObjects(EffectState& state);

// Forgets every GL name of the previous context (deleting nothing) and makes
// the three mesh buffers in the current one. Called again in the context the
// library set up in (same context identity, and its programs still there, or
// before any GPU build its mesh buffer names and textures), it first deletes
// what the library made there (deleteGpuObjects).
void prepareNewContext(EffectState& state);
