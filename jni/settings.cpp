/*
 * Sets up and resets the state that the effect's operations share. One function stores the surface
 * size and the ink simulation's constants, another drops the GL names of an earlier context and
 * makes the mesh buffers for the current one, and a third hides the ink and ends the gesture. Each
 * of these calls joinSolverStep before its first write to the state, an order to keep in new code
 * that changes it.
 */
#include "jni/settings.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdlib>

void applySettings(EffectState& state, TouchState& touch, int32_t width, int32_t height,
                   bool inkEnabled) {
    joinSolverStep(state);
    touch.inkEnabled = inkEnabled;
    state.surfaceWidth = width;
    state.surfaceHeight = height;
    state.inkColor[0] = state.inkColor[1] = state.inkColor[2] = 1.0f;
    // Without ink, the grid sizes and constants below keep their earlier values.
    if (!inkEnabled) return;

    // A negative size would reach the grid allocations as a negative or
    // overflowing byte count.
    state.gridWidth = std::max(width, 0) / 12;
    // Integer division drops the remainder: a 1080 x 2400 surface gives a 90 x 200 grid, and a
    // side under 12 pixels gives 0.
    state.gridHeight = std::max(height, 0) / 12;
    // A square surface takes the else branch, 256 x 512.
    if (width > height) {
        state.inkWidth = 512;
        state.inkHeight = 256;
    } else {
        state.inkWidth = 256;
        state.inkHeight = 512;
    }
    state.cellSize = 2.5f;
    state.inkRadius = 2.0f;
    state.inkImpulseDensity = 200.0f;
    state.jacobiIterations = 10;
    state.timeStep = 0.25f;
    state.gradientScale = 0.2f;
    state.velocityDissipation = 0.9f;
    state.densityDissipation = 0.92f;
    state.sinkStrength = 50.0f;
    state.sinkRadius = 40.0f;
    state.backwardStepSize = 1.0f;
    state.inkVisibility = 1.0f;
    state.inkIntensity = 0.2f;
    state.dragMode = 0;
    state.edgeMargin = 10;
}

// Needs the new GL context current. Old names are zeroed and not deleted, because in a new context
// the same numbers may belong to other objects.
void prepareNewContext(EffectState& state) {
    joinSolverStep(state);
    state.waterProgram = state.waterVertexShader = state.waterFragmentShader = 0;
    state.advectProgram = state.advectVertexShader = state.advectFragmentShader = 0;
    state.addInkProgram = state.addInkVertexShader = state.addInkFragmentShader = 0;
    state.quadBuffer = 0;
    state.positionBuffer = state.heightBuffer = state.indexBuffer = 0;
    state.textures[0] = state.textures[1] = state.textures[2] = 0;
    state.velocityTarget.framebuffer = state.velocityTarget.texture = 0;
    state.inkTarget.framebuffer = state.inkTarget.texture = 0;
    state.inkScratchTarget.framebuffer = state.inkScratchTarget.texture = 0;
    // The bytes are heap memory, not a GL object: release them rather than leak.
    std::free(state.velocityBytes);
    // Keeps a second call from freeing the same block again.
    state.velocityBytes = nullptr;

    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    state.positionBuffer = buffer;
    glGenBuffers(1, &buffer);
    state.heightBuffer = buffer;
    glGenBuffers(1, &buffer);
    state.indexBuffer = buffer;
}

void clearInk(EffectState& state, TouchState& touch) {
    joinSolverStep(state);
    state.inkVisibility = 0.0f;
    state.dragMode = 0;
    touch.gestureState = gestureIdle;
    state.densityDissipation = 0.0f;
    touch.pressFrames = 0;
}

// The cast truncates, so a visibility of 0.9 reads as 0 and only 1.0 or more reads as shown.
int32_t inkShownValue(const EffectState& state) { return static_cast<int32_t>(state.inkVisibility); }
