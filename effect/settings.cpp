#include "effect/settings.h"

#include <GLES2/gl2.h>

#include <cstdlib>

void applySettings(EffectState& state, TouchState& touch, int32_t width, int32_t height,
                   bool inkEnabled) {
    joinSolverStep(state);
    touch.inkEnabled = inkEnabled;
    state.surfaceWidth = width;
    state.surfaceHeight = height;
    state.inkColor[0] = state.inkColor[1] = state.inkColor[2] = 1.0f;
    if (!inkEnabled) return;

    applyInkDefaults(state, width, height);
}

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

int32_t inkShownValue(const EffectState& state) { return static_cast<int32_t>(state.inkVisibility); }
