// Drives the effect through the host kit (its set-up and runHostFrame, which
// keeps the still rule) in the preview's headless surface, one frame at a
// time, for the still tests and the settle measurement. Every frame is read
// back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostkit/effect_host.h"
#include "hostkit/options.h"
#include "hostkit/still_rule.h"
#include "hostkit/touch_script.h"
#include "preview/headless_gl.h"

// The built-in script's gestures, each alone, and the whole script.
enum class Gesture { tap, slowDrag, pressAndHold, fastSwipe, script };
const char* gestureName(Gesture gesture);

// The gesture's events from the built-in script for the surface, moved to
// begin at frame 4 (the whole script as it is).
std::vector<TouchEvent> gestureEvents(Gesture gesture, int width, int height);

// What one drawn frame left.
struct FrameLook {
    bool fingerDown = false;
    int32_t touchEvents = 0;  // given to the effect before this frame
    // The move's calm test of the frame's step (as the rule heard it), and
    // the water grids' largest magnitudes.
    bool waterCalm = false;
    float maxHeight = 0;
    float maxVelocity = 0;
};

class GestureRun {
public:
    // Seeds the sink's jitter so that runs repeat. False with a message.
    bool create(int width, int height, bool inkEnabled, std::vector<TouchEvent> events,
                unsigned seed, std::string& error);
    ~GestureRun();

    // Draws one frame with this frame's events (runHostFrame) and reads it back.
    FrameLook drawFrame();
    int32_t framesDrawn() const { return frame_; }
    const std::vector<uint8_t>& picture() const { return picture_; }
    const WaterGrids& water() const { return water_.grids; }
    // The host kit's still rule after the frames drawn.
    const StillRule& rule() const { return water_.still; }
    // Still by the rule, with every event of the run given.
    bool still() const { return next_ == events_.size() && isStill(water_.still); }
    const PreviewOptions& options() const { return options_; }

private:
    PreviewOptions options_;
    HeadlessSurface surface_;
    SlotPictures pictures_;
    HostWater water_;
    std::vector<TouchEvent> events_;
    size_t next_ = 0;
    int32_t frame_ = 0;
    std::vector<uint8_t> picture_;
};

// The largest difference of two pictures of the same size, in 1/255, over
// every channel of every pixel.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
