// The gesture state machine fed by every touch event.
#pragma once

#include "jni/effect_state.h"

void handleTouch(EffectState& state, TouchState& touch, int32_t x, int32_t y, int32_t action,
                 float pressure);
