/*
 * Plays scripted touches through the host's frame and measures what each frame leaves in the water
 * and the picture. A gesture is cut out of the built-in script by its frame span and moved to an
 * early start; a run then feeds the events in order, moving a cursor as frames are drawn. create
 * must succeed before drawFrame is called, since it makes the surface, the effect and the
 * picture's storage.
 */
#include "still/gesture_run.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "effect/effect_api.h"

namespace {
// The script's gestures, by their first and last frames.
struct FrameSpan {
    // Both ends are included.
    int32_t first, last;
};
// The spans hold only as long as the built-in script keeps its timing; if that moves, these must
// follow.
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
    // For the slow drag the shift is 18 - 4 = 14, so its frames 18 to 55 become 4 to 41.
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
    tidegleam::seedInkJitter(seed);
    // The surface comes before the set-up, whose GL calls need its context.
    if (!surface_.create(width, height, error)) return false;
    pictures_.background = generatedBackground(width, height);
    pictures_.alternate = generatedAlternate(pictures_.background);
    pictures_.water = generatedWaterTexture();
    if (!setUpEffect(width, height, inkEnabled, pictures_, water_)) {
        error = "the library built no water program";
        return false;
    }
    picture_.assign(static_cast<size_t>(width) * height * 4, 0);
    return true;
}

// Runs before the members are destroyed, so no ink step is still working when the surface and
// water go.
GestureRun::~GestureRun() { tidegleam::waitForInkStep(); }

// Frames count from 0, so an event at frame 4 goes in with the fifth call. The cursor only moves
// forward, which needs events sorted by frame.
FrameLook GestureRun::drawFrame() {
    FrameLook look;
    const size_t first = next_;
    while (next_ < events_.size() && events_[next_].frame <= frame_) ++next_;
    look.touchEvents = static_cast<int32_t>(next_ - first);
    runHostFrame(options_, events_.data() + first, next_ - first, water_, nullptr);
    look.fingerDown = water_.finger.down;
    // The rule's calm count restarts at 0 on a step that is not calm.
    look.waterCalm = water_.still.calmFrames > 0;
    const WaterGrids& grids = water_.grids;
    for (size_t i = 0; i < grids.heights.size(); ++i) {
        look.maxVelocity = std::max(look.maxVelocity, std::fabs(grids.velocities[i]));
        look.maxHeight = std::max(look.maxHeight, std::fabs(grids.heights[i]));
    }
    surface_.readFrame(picture_.data());
    ++frame_;
    return look;
}

// Compares only the length both share; an empty picture gives 0.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int largest = 0;
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return largest;
}
