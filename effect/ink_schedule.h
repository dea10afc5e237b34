// The ink part of every frame with ink on: one ink step, then the gesture
// turned into this frame's settings and ink strokes. Each ink colour channel
// is taken as given where the ink tint it makes is finite and darkening
// (between the two bounds), at the nearer bound beyond them, and as 0 when it
// is not finite.
#pragma once

#include "effect/effect_state.h"

constexpr float lowestInkChannel = -0.0499085113f;
constexpr float highestInkChannel = 1.449f;

void runInkSchedule(EffectState& state, TouchState& touch, float inkRed, float inkGreen,
                    float inkBlue);
