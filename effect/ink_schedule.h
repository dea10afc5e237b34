// The ink part of every frame with ink on: one ink step, then the gesture
// turned into this frame's settings and ink strokes.
#pragma once

#include "effect/effect_state.h"

void runInkSchedule(EffectState& state, TouchState& touch, float inkRed, float inkGreen,
                    float inkBlue);
