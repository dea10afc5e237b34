#include "scene/animation_manager.h"

#include <cstdint>
#include <ctime>

#include "vi/timer.h"

AnimationManager gAnimationManager;

intptr_t AnimationManager::pollAnimations() {
    for (vi::IAnimation* animation : animations) {
        if (intptr_t answer = animation->poll()) return answer;
    }
    return 0;
}

void AnimationManager::signalAnimations() {
    for (vi::IAnimation* animation : animations) animation->signal();
}

void AnimationManager::updateAnimations() {
    float now;
    if (vi::Timer::mIsPaused) {
        now = vi::Timer::mPausedTime;
    } else {
        timespec& current = vi::Timer::mCurrentCnt;
        const timespec& start = vi::Timer::mStartingCnt;
        clock_gettime(CLOCK_REALTIME, &current);
        // Each difference is a signed 32-bit count, as the framework's clock keeps it.
        const auto seconds = static_cast<int32_t>(current.tv_sec - start.tv_sec);
        const auto nanoseconds = static_cast<int32_t>(current.tv_nsec - start.tv_nsec);
        now = static_cast<float>(seconds) + static_cast<float>(nanoseconds) * 1e-9f;
    }
    vi::IAnimationManager::mNow = now;
    // Each animation gets mNow as the previous one left it.
    for (vi::IAnimation* animation : animations) animation->update(vi::IAnimationManager::mNow);
}
