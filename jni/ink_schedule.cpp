#include "jni/ink_schedule.h"

// The ink step, the press and drag frames arrive with the ink gestures.
void runInkSchedule(EffectState&, TouchState&, float, float, float) {}
