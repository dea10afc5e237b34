/*
 * Keeps the flags and counters from which isStill tells whether water and ink have both settled.
 * Events set changePending and only stillFrameDrawn clears it, so a frame must be drawn after an
 * event before isStill can return true.
 */
#include "hostkit/still_rule.h"

#include <cmath>

#include "effect/effect_api.h"

namespace {
// NaN is never within a limit.
bool within(float value, float limit) { return std::fabs(value) <= limit; }
}  // namespace

void startStillRule(StillRule& rule, bool inkEnabled) {
    rule = StillRule{};
    rule.inkEnabled = inkEnabled;
    // Starts at the limit, so ink counts as settled until a touch or ink change restarts the
    // count.
    rule.framesSinceInk = stillInkFrames;
}

void wakeStillRule(StillRule& rule) { rule.changePending = true; }

void inkChangedStillRule(StillRule& rule) {
    rule.changePending = true;
    rule.framesSinceInk = 0;
}

void touchStillRule(StillRule& rule, int32_t action) {
    rule.changePending = true;
    rule.framesSinceInk = 0;
    if (action == tidegleam::actionDown) rule.fingerDown = true;
    if (action == tidegleam::actionUp || action == tidegleam::actionCancel) rule.fingerDown = false;
}

bool waterAtRest(const float* heights, const float* velocities, int32_t columns, int32_t rows) {
    if (columns <= 0 || rows <= 0) return true;
    if (heights == nullptr || velocities == nullptr) return false;
    for (int32_t r = 0; r < rows; ++r) {
        // Widened before multiplying so a large grid cannot overflow 32 bits.
        const float* h = heights + int64_t(r) * columns;
        const float* v = velocities + int64_t(r) * columns;
        for (int32_t c = 0; c < columns; ++c) {
            if (!within(h[c], stillRestHeight) || !within(v[c], stillRestVelocity)) return false;
            // Checking only the left and upper neighbours still covers each adjacent pair once.
            if (c > 0 && !within(h[c] - h[c - 1], stillRestSlope)) return false;
            if (r > 0 && !within(h[c] - h[c - columns], stillRestSlope)) return false;
        }
    }
    return true;
}

void stillFrameDrawn(StillRule& rule, bool waterCalm, bool waterResting) {
    rule.changePending = false;
    // One frame that is not calm restarts the run; the cap keeps the counter from growing without
    // end.
    rule.calmFrames = waterCalm ? (rule.calmFrames < stillCalmFrames ? rule.calmFrames + 1 : stillCalmFrames) : 0;
    rule.waterResting = waterResting;
    if (rule.framesSinceInk < stillInkFrames) ++rule.framesSinceInk;
}

bool isStill(const StillRule& rule) {
    if (rule.changePending || rule.fingerDown) return false;
    // Either resting water or a long enough calm run suffices.
    const bool waterStill = rule.waterResting || rule.calmFrames >= stillCalmFrames;
    const bool inkStill = !rule.inkEnabled || rule.framesSinceInk >= stillInkFrames;
    return waterStill && inkStill;
}
