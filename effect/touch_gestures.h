// The gesture state machine fed by every touch event.
#pragma once

#include "effect/effect_state.h"

void handleTouch(EffectState& state, TouchState& touch, int32_t x, int32_t y, int32_t action,
                 float pressure);

// The end of a press or a drag stroke: back to idle, the sink off and the
// flow and ink fading at their resting rates.
void endGesture(EffectState& state, TouchState& touch);
