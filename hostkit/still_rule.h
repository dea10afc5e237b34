// The still rule: when a host may stop drawing because no further frame can
// differ from the last one by more than 1/255 in any channel of any pixel,
// and what ends that. One rule for every host: the desktop hosts call these
// functions, the Java host ports them exactly (plain integers, floats and
// booleans; no allocation, no GL).
//
// The host counts drawn frames, never seconds: a host that draws fewer frames
// a second takes longer to settle and so never stops early. It reports every
// touch event and every other change that can alter the picture when it
// queues it, and after each drawn frame the water's state; it may stop
// drawing while isStill() holds and must draw again after any report.
//
// The constants follow from the hosts' water (damping 0.975, wave speed 0.22,
// 68 cells across the short side), the water shaders, the ink presets and the
// packed density; a host with other water values must derive them again.
#pragma once

#include <cstdint>

// The direct look at the host's grids (waterAtRest). The picture follows the
// heights in two ways:
// - Refraction: the background is looked up where the view ray, bent by the
//   slope n = 0.25 x (height difference to the neighbour cell), meets it; the
//   ray's bend of 0.33 n over its 30.9 model units, seen on a mesh 10 units
//   across that shows half of the texture, moves the lookup by 0.1275 of the
//   texture's width per unit of height difference. A move below one step of
//   the texture filter's weights (the usual 8 bits of subtexel precision,
//   1/256 texel) changes a channel by less than 255/256 of a level even at a
//   black-white edge, so by at most 1/255 once rounded; on a background up to
//   2048 texels across, 0.1275 x 2048 x d < 1/256 gives d < 1.5e-5.
// - Highlights: |height| times the specular factor (at most 5.5) times the
//   water texture times alphaRatio1 + 0.3 fresnelRatio (at most 1 for the
//   hosts' shading) is added to the colour; under 0.5/255 needs |height| <
//   0.5 / 255 / 5.5 = 3.6e-4.
// The velocities are held below half the slope limit, so that no wave caught
// at its slope's zero crossing (where its velocity peaks, at about half its
// slope amplitude for the waves that last) is taken for rest.
constexpr float stillRestSlope = 1.5e-5f;
constexpr float stillRestHeight = 3.6e-4f;
constexpr float stillRestVelocity = 0.75e-5f;

// Frames the move's calm test must pass in a row for the water to count as
// resting without the direct look. The calm limit (0.009 on every velocity)
// still allows the slowest wave of the grid, w = sqrt(0.22 x (pi / 67)^2) =
// 0.022 rad a frame, an amplitude of 0.009 / w = 0.41 and a slope of 0.41 x
// pi / 67 = 0.019. Its velocity peaks within half a period, pi / w = 143
// frames; after that every wave decays by sqrt(0.975) a frame at least, and
// ln(0.019 / stillRestSlope) / -ln(sqrt(0.975)) = 564 frames bring the slope
// (and the height, 556 frames) under the direct look's limits.
constexpr int32_t stillCalmFrames = 143 + 564;

// Frames after the last touch event or ink change until the ink can change no
// channel by 0.5/255 any more, whatever the flow does (the advection only
// moves and fades density, it never raises its largest value):
// - after an up the gesture can still be a press for 13 frames (an early
//   release of a drag), dropping ink in them; the density pass runs with the
//   settings of the frame before: 13 + 1 frames;
// - the tint changes a channel by at most 255 x 0.02 (ink intensity) x 1.05
//   (ink colour) x density levels, under 0.5 for a density below 0.0934; from
//   the packed density's largest value, 127, at the slowest dissipation an
//   ended gesture can leave (0.94, a slow drag cancelled; 0.9 otherwise):
//   ln(127 / 0.0934) / -ln(0.94) = 117 frames.
constexpr int32_t stillInkFrames = 13 + 1 + 117;

struct StillRule {
    bool inkEnabled = false;
    bool fingerDown = false;
    // A touch, clear, setting, picture, size or context waits to be drawn.
    bool changePending = true;
    int32_t calmFrames = 0;      // frames in a row the calm test passed, at most stillCalmFrames
    bool waterResting = false;   // the last frame's direct look
    int32_t framesSinceInk = 0;  // frames drawn since the last touch event or ink change, at most stillInkFrames
};

// A rule for an effect just set up with this ink switch: not still until a
// frame has been drawn; its ink holds nothing yet.
void startStillRule(StillRule& rule, bool inkEnabled);

// Anything that can change the picture other than a touch or an ink change:
// a setting or shading value, a bitmap, a size, the alternate background, a
// new context. Ends stillness at once; one frame drawn settles it.
void wakeStillRule(StillRule& rule);

// Clear ink (or a rebuild with another ink switch, after startStillRule):
// ends stillness and restarts the ink's count.
void inkChangedStillRule(StillRule& rule);

// A touch event (an action of effect_api.h: down, up, move, cancel) as the host queues
// it: ends stillness, restarts the ink's count and follows the finger.
void touchStillRule(StillRule& rule, int32_t action);

// The direct look at the host's two water grids (row-major, columns x rows,
// after the frame's step): true when every height, every height difference to
// the left and upper neighbour and every velocity is within the rest limits.
// True for an empty grid; false for a missing one (the calm count decides).
bool waterAtRest(const float* heights, const float* velocities, int32_t columns, int32_t rows);

// After each drawn frame: the move's calm test of the frame's water step (its
// result over the block the host steps) and waterAtRest of the grids.
void stillFrameDrawn(StillRule& rule, bool waterCalm, bool waterResting);

// True when the host may stop drawing: nothing waits, no finger is down, the
// water rests (by the direct look or the calm count) and, with ink on, the
// ink has settled.
bool isStill(const StillRule& rule);
