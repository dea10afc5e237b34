// The library's one animation manager, which scenes hand to the host
// framework: it drives the framework's animation objects on the shared clock.
#pragma once

#include <cstdint>
#include <vector>

#include "vi/animation.h"

class AnimationManager final : public vi::IAnimationManager {
public:
    // The first non-zero poll() answer in list order; 0 when none.
    intptr_t pollAnimations() override;
    // signal() on every animation, in list order.
    void signalAnimations() override;
    // Publishes the animation time in vi::IAnimationManager::mNow (the paused
    // time, or the time since vi::Timer::mStartingCnt) and updates every
    // animation with it, re-reading mNow before each: an animation may move it.
    void updateAnimations() override;

    // Filled by the framework side; not owned.
    std::vector<vi::IAnimation*> animations;
};

extern AnimationManager gAnimationManager;
