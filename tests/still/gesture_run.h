// Drives the effect through the desktop host's parts (the preview's set-up,
// touches, water step and frame) in a headless surface, one frame at a time,
// for the still tests and the settle measurement. Every frame is read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/still_rule.h"
#include "preview/effect_host.h"
#include "preview/headless_gl.h"
#include "preview/options.h"
#include "preview/touch_script.h"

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
    // The move's calm test over the block the host steps (every new velocity
    // within the calm limit), and the water grids' largest magnitudes.
    bool waterCalm = false;
    float maxHeight = 0;
    float maxVelocity = 0;
};

class GestureRun {
public:
    // Seeds rand (the sink's jitter) so that runs repeat. False with a message.
    bool create(int width, int height, bool inkEnabled, std::vector<TouchEvent> events,
                unsigned seed, std::string& error);
    ~GestureRun();

    // Gives this frame's events, steps the water, draws and reads back; tells
    // the rule, when given, what a host tells it (each touch event, then the
    // drawn frame's calm test and the direct look at the grids).
    FrameLook drawFrame(StillRule* rule = nullptr);
    int32_t framesDrawn() const { return frame_; }
    const std::vector<uint8_t>& picture() const { return picture_; }
    const WaterGrids& water() const { return *grids_; }
    const PreviewOptions& options() const { return options_; }

private:
    PreviewOptions options_;
    HeadlessSurface surface_;
    SlotPictures pictures_;
    MeshArrays mesh_;
    std::optional<WaterGrids> grids_;
    FingerOnWater finger_;
    std::vector<TouchEvent> events_;
    size_t next_ = 0;
    int32_t frame_ = 0;
    std::vector<uint8_t> picture_;
};

// The largest difference of two pictures of the same size, in 1/255, over
// every channel of every pixel.
int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
