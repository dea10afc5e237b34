// Touch event sequences from the host: the gesture machine, the ink schedule
// and the solver step, on the CPU (the GPU ink passes are stand-ins, see
// cpu_ink_passes.cpp). Each input is a surface, an ink switch and a list of
// operations: touch events with any coordinates, action codes and pressures
// (NaN and infinities included), frames with any ink colour, clears, new
// settings and GPU rebuilds in any order.
#include <cmath>
#include <cstdlib>
#include <memory>

#include "fuzz_input.h"
#include "fuzz_targets.h"
#include "ink/solver_step.h"
#include "effect/ink_schedule.h"
#include "effect/settings.h"
#include "effect/touch_gestures.h"

namespace {

// Sizes up to a large phone screen keep a step fast enough to fuzz; larger
// and impossible sizes are the grid tests' business.
int32_t takeSurfaceSide(FuzzInput& in) { return in.takeInRange(-16, 720); }

// What onInitGPU does to the CPU side: sizes of the velocity texture, the
// program names and the solver grids.
void rebuildGrids(EffectState& state) {
    state.velocityTarget.width = state.gridWidth;
    state.velocityTarget.height = state.gridHeight;
    nameFluidPrograms(state.fluid);
    createSolverGrids(state, state.gridWidth, state.gridHeight, state.inkWidth, state.inkHeight);
}

// A coordinate near the surface (most of the time) or any 32-bit value.
int32_t takeCoordinate(FuzzInput& in, int32_t side) {
    if (in.takeBool()) return in.take<int32_t>();
    return in.takeInRange(-40, (side > 0 ? side : 0) + 40);
}

// The gesture values stay in their ranges, and whatever the host sends, the
// flow stays finite: a NaN or infinite velocity would never leave the field.
void checkInvariants(const EffectState& state, const TouchState& touch) {
    const bool sane = touch.gestureState >= gestureIdle && touch.gestureState <= gestureDragging &&
                      touch.dragClass >= -1 && touch.dragClass <= 2 && touch.pressFrames >= 0 &&
                      touch.dragFrames >= 0;
    if (!sane) std::abort();
    const VectorGrid& v = state.velocityGrid;
    if (!hasStorage(v)) return;
    for (size_t k = 0; k < size_t(v.width) * v.height * 2; ++k)
        if (!std::isfinite(v.data[k])) std::abort();
}

}  // namespace

int fuzzTouchSequence(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    auto state = std::make_unique<EffectState>();
    TouchState touch;
    int32_t width = takeSurfaceSide(in);
    int32_t height = takeSurfaceSide(in);
    applySettings(*state, touch, width, height, in.take<uint8_t>() % 8 != 0);
    rebuildGrids(*state);

    for (int op = 0; op < 200 && !in.empty(); ++op) {
        switch (in.take<uint8_t>() % 8) {
            case 0:
            case 1:
            case 2: {  // one touch event
                const int32_t x = takeCoordinate(in, width);
                const int32_t y = takeCoordinate(in, height);
                const int32_t action = in.takeBool() ? in.takeInRange(0, 3) : in.take<int32_t>();
                const float pressure = in.takeBool() ? in.take<uint8_t>() / 200.0f : in.take<float>();
                handleTouch(*state, touch, x, y, action, pressure);
                break;
            }
            case 3:
            case 4:
            case 5: {  // one frame with ink on (the frame driver's test)
                const float red = in.take<float>(), green = in.take<float>(), blue = in.take<float>();
                if (touch.inkEnabled) runInkSchedule(*state, touch, red, green, blue);
                break;
            }
            case 6:
                clearInk(*state, touch);
                break;
            case 7:  // new settings, then (mostly) the GPU build that follows them
                width = takeSurfaceSide(in);
                height = takeSurfaceSide(in);
                applySettings(*state, touch, width, height, in.take<uint8_t>() % 8 != 0);
                if (in.takeBool()) rebuildGrids(*state);
                break;
        }
        checkInvariants(*state, touch);
    }
    return 0;
}

#ifdef TIDEGLEAM_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzTouchSequence(data, size);
}
#endif
