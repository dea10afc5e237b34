// Set-up and reset of the effect state: the cores of onInitSetting,
// clearInkValue and getClearInkValue (onInitUVHBuffer's is prepareNewContext
// of the GPU build). Each joins an
// outstanding solver step first, so it never overlaps a running step.
#pragma once

#include "effect/effect_state.h"

// Stores the surface size and ink switch; with ink on, derives the grid and
// ink sizes and resets the settings to their defaults. Negative sizes count
// as 0 for the derived grid sizes (the surface values are kept as given).
void applySettings(EffectState& state, TouchState& touch, int32_t width, int32_t height,
                   bool inkEnabled);

// Wipes the ink on the next advection and ends the gesture.
void clearInk(EffectState& state, TouchState& touch);

// 1 while ink is shown, 0 after clearing or a cancelled touch.
int32_t inkShownValue(const EffectState& state);
