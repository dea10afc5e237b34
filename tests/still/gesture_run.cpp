#include "still/gesture_run.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>

#include "effect/effect_state.h"
#include "effect/frame_driver.h"

namespace {
// The move's calm limit on every new velocity.
constexpr float calmLimit = 0.009f;

// The script's gestures, by their first and last frames.
struct FrameSpan {
    int32_t first, last;
};
FrameSpan spanOf(Gesture gesture) {
    switch (gesture) {
        case Gesture::tap: return {4, 6};
        case Gesture::slowDrag: return {18, 55};
        case Gesture::pressAndHold: return {64, 90};
        case Gesture::fastSwipe: return {98, 105};
        case Gesture::script: break;
    }
    return {0, 1 << 30};
}
}  // namespace

const char* gestureName(Gesture gesture) {
    switch (gesture) {
        case Gesture::tap: return "tap";
        case Gesture::slowDrag: return "slow drag";
        case Gesture::pressAndHold: return "press-and-hold";
        case Gesture::fastSwipe: return "fast swipe";
        case Gesture::script: return "built-in script";
    }
    return "?";
}

std::vector<TouchEvent> gestureEvents(Gesture gesture, int width, int height) {
    std::vector<TouchEvent> events;
    const FrameSpan span = spanOf(gesture);
    const int32_t shift = gesture == Gesture::script ? 0 : span.first - 4;
    for (TouchEvent e : defaultTouchScript(width, height)) {
        if (e.frame < span.first || e.frame > span.last) continue;
        e.frame -= shift;
        events.push_back(e);
    }
    return events;
}

bool GestureRun::create(int width, int height, bool inkEnabled, std::vector<TouchEvent> events,
                        unsigned seed, std::string& error) {
    options_.width = width;
    options_.height = height;
    options_.inkEnabled = inkEnabled;
    events_ = std::move(events);
    std::srand(seed);
    if (!surface_.create(width, height, error)) return false;
    pictures_.background = generatedBackground(width, height);
    pictures_.alternate = generatedAlternate(pictures_.background);
    pictures_.water = generatedWaterTexture();
    if (!setUpEffect(gEffect, gTouch, width, height, inkEnabled, pictures_)) {
        error = "the library built no water program";
        return false;
    }
    buildMesh(width, height, mesh_);
    grids_.emplace(mesh_.grid);
    picture_.assign(static_cast<size_t>(width) * height * 4, 0);
    return true;
}

GestureRun::~GestureRun() { joinSolverStep(gEffect); }

FrameLook GestureRun::drawFrame(StillRule* rule) {
    FrameLook look;
    for (; next_ < events_.size() && events_[next_].frame <= frame_; ++next_, ++look.touchEvents) {
        touchEffect(gEffect, gTouch, finger_, events_[next_]);
        if (rule != nullptr) touchStillRule(*rule, events_[next_].action);
    }
    look.fingerDown = finger_.down;

    WaterGrids& grids = *grids_;
    stepWater(options_, finger_, grids);
    // The move's calm test, read off the new velocities of the block it steps.
    look.waterCalm = true;
    const int32_t columns = grids.size.columns, rows = grids.size.rows;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t c = 0; c < columns; ++c) {
            const size_t i = static_cast<size_t>(r) * columns + c;
            const float v = std::fabs(grids.velocities[i]);
            look.maxVelocity = std::max(look.maxVelocity, v);
            look.maxHeight = std::max(look.maxHeight, std::fabs(grids.heights[i]));
            const bool inBlock = r > 0 && r < rows - 1 && c > 0 && c < columns - 1;
            if (inBlock && v > calmLimit) look.waterCalm = false;
        }
    }
    fillHeightTriples(grids.heights.data(), grids.size, mesh_.layout, mesh_.triples.data());
    runFrame(gEffect, gTouch, drawnMesh(mesh_), options_.shading, options_.inkColor, options_.showAlternate);
    surface_.readFrame(picture_.data());
    ++frame_;
    if (rule != nullptr)
        stillFrameDrawn(*rule, look.waterCalm,
                        waterAtRest(grids.heights.data(), grids.velocities.data(), columns, rows));
    return look;
}

int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int largest = 0;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}
