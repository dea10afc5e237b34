/*
 * Rebuilds gEffect in place, destroying it first, then overwrites gTouch.
 */
#include "support/effect_reset.h"

#include <new>

void resetEffect() {
    gEffect.~EffectState();
    new (&gEffect) EffectState();
    gTouch = TouchState{};
}
