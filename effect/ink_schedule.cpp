#include "effect/ink_schedule.h"

#include <algorithm>
#include <cmath>

#include "effect/ink_step.h"
#include "effect/touch_gestures.h"

namespace {

// Copies a preset into the settings; the gesture-dependent values are the
// preset's factors times the given scales.
void applyPreset(EffectState& state, const InkPreset& preset, float sinkScale, float radiusScale) {
    state.sinkRadius = preset.sinkRadius;
    state.inkImpulseDensity = preset.inkImpulseDensity;
    state.velocityDissipation = preset.velocityDissipation;
    state.densityDissipation = preset.densityDissipation;
    state.sinkStrength = preset.sinkStrength * sinkScale;
    state.inkRadius = preset.inkRadius * radiusScale;
}

Vec2 pointOf(int32_t x, int32_t y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// Press frame p: a growing splash at the finger for ten frames, a sink for
// five, and the end of the press in the thirteenth unless a move is pending.
void runPressFrame(EffectState& state, TouchState& touch, const float color[3]) {
    const int32_t p = touch.pressFrames;
    const float frame = static_cast<float>(p);
    state.dragMode = -1;
    applyPreset(state, PressPreset, p < pressSinkFrames ? frame : 0.0f, frame);
    if (p < pressInkFrames) {
        const Vec2 current = pointOf(touch.touchX, touch.touchY);
        const Vec2 previous = {current.x - static_cast<float>(touch.touchDelta.x),
                               current.y - static_cast<float>(touch.touchDelta.y)};
        addInk(state, touch, -1, previous, current, color);
        state.backwardStepSize = 0.1f * frame;
    }
    touch.pressFrames = p + 1;
    if (touch.gestureState == gesturePressing && touch.pressFrames > holdFrames &&
        touch.lastAction != actionMove) {
        endGesture(state, touch);
    }
}

// Drag frame: the settings of the last move's speed class and a stroke from
// the previous drag point to the finger.
void runDragFrame(EffectState& state, TouchState& touch, const float color[3]) {
    const Int2 current = {touch.touchX, touch.touchY};
    switch (touch.dragClass) {
        case 2:
            state.dragMode = 2;
            state.dragSegment[0] = touch.strokePrevious.x;
            state.dragSegment[1] = touch.strokePrevious.y;
            state.dragSegment[2] = current.x;
            state.dragSegment[3] = current.y;
            applyPreset(state, FastDragPreset, 1.0f, 1.0f);
            break;
        case 1:
            state.dragMode = 1;
            applyPreset(state, MediumDragPreset, 1.0f, 1.0f);
            break;
        case 0:
            state.dragMode = 0;
            applyPreset(state, SlowDragPreset, touch.pressureFactor, touch.pressureFactor);
            break;
        default:  // no classified move yet: the press settings stay
            break;
    }
    addInk(state, touch, state.dragMode, pointOf(touch.strokePrevious.x, touch.strokePrevious.y),
           pointOf(current.x, current.y), color);
    touch.strokePrevious = current;
    touch.dragFrames += 1;
}

// A host channel as the tint can take it. The water renderer divides the
// water's colour by 1 + w t under ink of weight w, with the tint
// t = (1.5 - bias) / (channel + 0.05) - 1: at -0.05 and below t is infinite
// or negative, above 1.449 negative (the ink brightens, and under dense ink
// the divisor reaches 0), and so the whole screen or the ink loses that
// channel. Between the bounds the channel is kept as given; beyond them it is
// taken at the nearer one. The lower bound is where t reaches 2^14, the
// largest value that a mediump float surely holds, 1.449 the last float
// whose t is above 0. A channel that is not finite counts as 0.
float inkChannel(float value) {
    if (!std::isfinite(value)) return 0.0f;
    return std::clamp(value, lowestInkChannel, highestInkChannel);
}

}  // namespace

void runInkSchedule(EffectState& state, TouchState& touch, float inkRed, float inkGreen,
                    float inkBlue) {
    state.inkColorBias = 0.001f;
    // The step and the advection use the settings the previous frame left.
    inkStep(state, touch);
    state.inkIntensity = 0.02f;
    state.backwardStepSize = 1.0f;
    state.timeStep = 0.25f;

    const float color[3] = {static_cast<float>(inkChannel(inkRed) + 0.05),
                            static_cast<float>(inkChannel(inkGreen) + 0.05),
                            static_cast<float>(inkChannel(inkBlue) + 0.05)};
    if (touch.gestureState == gesturePressing) {
        runPressFrame(state, touch, color);
    } else if (touch.gestureState == gestureDragging) {
        runDragFrame(state, touch, color);
    }
}
