#include "effect/touch_gestures.h"

#include <cmath>

namespace {

// The difference of two host coordinates, wrapping like the 32-bit hardware
// instead of overflowing (wild coordinates are outside input).
int32_t coordinateDelta(int32_t to, int32_t from) {
    return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

// Length of a move, compared strictly against the distance constants. The
// squares are summed in 64 bits: in 32 bits a delta above 46340 pixels
// overflows (each square is at most 2^62, so the sum fits unsigned 64 bits).
float moveDistance(Int2 delta) {
    const int64_t dx = delta.x;
    const int64_t dy = delta.y;
    const uint64_t squared = static_cast<uint64_t>(dx * dx) + static_cast<uint64_t>(dy * dy);
    return std::sqrt(static_cast<float>(squared));
}

// Touch sensors report pressures of about 0 to 1, a few calibrations somewhat
// more. A host value far beyond that (or infinite) would make the slow-drag
// sink, 45 x (0.2 + p^2), overflow, and the solver's velocities would turn to
// NaN and never leave the field again: such a pressure counts as this one.
constexpr float maxPressure = 100.0f;

void recordDelta(TouchState& touch, int32_t x, int32_t y) {
    touch.touchDelta = {coordinateDelta(x, touch.lastEvent.x), coordinateDelta(y, touch.lastEvent.y)};
}

}  // namespace

void endGesture(EffectState& state, TouchState& touch) {
    state.sinkStrength = 0.0f;
    touch.gestureState = gestureIdle;
    touch.pressFrames = 0;
    touch.dragFrames = 0;
    state.velocityDissipation = 0.9f;
    state.densityDissipation = 0.9f;
}

void handleTouch(EffectState& state, TouchState& touch, int32_t x, int32_t y, int32_t action,
                 float pressure) {
    const float p = pressure > maxPressure ? maxPressure : pressure;
    touch.pressureFactor = p > 0.0f ? static_cast<float>(0.2 + static_cast<double>(p) * p) : 0.0f;
    touch.touchX = x;
    touch.touchY = y;
    state.inkVisibility = 1.0f;
    touch.lastAction = action;

    switch (touch.gestureState) {
        case gestureIdle:
            if (action == actionDown) {
                touch.strokePrevious = {x, y};
                touch.gestureState = gesturePressing;
            }
            break;
        case gesturePressing:
            if (action == actionDown) {
                touch.strokePrevious = {x, y};
                touch.pressFrames = 1;
            } else if (action == actionMove) {
                recordDelta(touch, x, y);
                if (touch.pressFrames >= holdFrames ||
                    moveDistance(touch.touchDelta) > static_cast<float>(dragStartDistance)) {
                    touch.gestureState = gestureDragging;
                    touch.dragFrames = 0;
                }
            }
            break;
        case gestureDragging: {
            recordDelta(touch, x, y);
            const float distance = moveDistance(touch.touchDelta);
            touch.dragClass = distance > static_cast<float>(fastDragDistance)    ? 2
                              : distance > static_cast<float>(dragStartDistance) ? 1
                                                                                 : 0;
            if (action == actionUp) {
                if (touch.pressFrames < holdFrames && touch.dragFrames <= 9) {
                    // Early release: ink keeps dropping at the release point as in a tap.
                    touch.gestureState = gesturePressing;
                } else {
                    endGesture(state, touch);
                }
            }
            break;
        }
        default:
            break;
    }

    if (action == actionCancel) {
        state.inkVisibility = 0.0f;
        touch.gestureState = gestureIdle;
        touch.pressFrames = 0;
    }
    touch.lastEvent = {x, y};
}
