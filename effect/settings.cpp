/*
 * Resets the effect state for a new surface or a wipe, joining the solver worker before any field
 * changes.
 */
#include "effect/settings.h"

void applySettings(EffectState& state, TouchState& touch, int32_t width, int32_t height,
                   bool inkEnabled) {
    joinSolverStep(state);
    touch.inkEnabled = inkEnabled;
    state.surfaceWidth = width;
    state.surfaceHeight = height;
    state.inkColor[0] = state.inkColor[1] = state.inkColor[2] = 1.0f;
    // With ink off, the grid sizes and remaining ink settings keep their earlier values.
    if (!inkEnabled) return;

    applyInkDefaults(state, width, height);
}

void clearInk(EffectState& state, TouchState& touch) {
    joinSolverStep(state);
    state.inkVisibility = 0.0f;
    state.dragMode = 0;
    touch.gestureState = gestureIdle;
    // The next inkStep advects with this zero before a new press's preset can replace it.
    state.densityDissipation = 0.0f;
    touch.pressFrames = 0;
}

int32_t inkShownValue(const EffectState& state) { return static_cast<int32_t>(state.inkVisibility); }
