// Returns the process-wide effect and touch state to their values at load, so
// each test starts from a freshly loaded library. Joins any solver step first.
#pragma once

#include "effect/effect_state.h"

void resetEffect();
