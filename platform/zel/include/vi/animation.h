// The host framework's animation objects and the interface of the animation
// manager that a scene plug-in hands to the framework.
#pragma once

#include <cstdint>

#include "vi/export.h"

namespace vi {

// Slots 0 and 1 (destructors) and 2 belong to the framework; a manager relies
// only on slots 3 to 5.
class IAnimation {
public:
    virtual ~IAnimation() = default;
    virtual void start() {}
    virtual void update(float now) = 0;  // slot 3: advance to the animation time
    virtual intptr_t poll() = 0;         // slot 4: non-zero when the animation has something to report
    virtual void signal() = 0;           // slot 5
};

class VI_EXPORT IAnimationManager {
public:
    virtual intptr_t pollAnimations() = 0;   // slot 0
    virtual void signalAnimations() = 0;     // slot 1
    virtual void updateAnimations() = 0;     // slot 2

    static float mNow;  // seconds; the animation time published by the last update

protected:
    // Not deleted through the interface: the framework only borrows a manager.
    IAnimationManager() = default;
    ~IAnimationManager() = default;
    IAnimationManager(const IAnimationManager&) = default;
    IAnimationManager& operator=(const IAnimationManager&) = default;
};

}  // namespace vi
