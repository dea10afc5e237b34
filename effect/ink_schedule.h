// The ink part of every frame with ink on: one ink step, then the gesture
// turned into this frame's settings and ink strokes. Each ink colour channel
// is taken clamped to [0, 1], a channel that is not finite as 0.
#pragma once

#include "effect/effect_state.h"

void runInkSchedule(EffectState& state, TouchState& touch, float inkRed, float inkGreen,
                    float inkBlue);
