// The host framework's shared clock: the time the animations run on, either
// frozen while paused or counted from the starting instant.
#pragma once

#include <ctime>

#include "vi/export.h"

namespace vi {

class VI_EXPORT Timer {
public:
    static bool mIsPaused;
    static float mPausedTime;  // seconds; the animation time while paused
    static timespec mStartingCnt;  // CLOCK_REALTIME at the start of the animation time
    static timespec mCurrentCnt;  // CLOCK_REALTIME at the last update
};

}  // namespace vi
