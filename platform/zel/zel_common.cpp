// The framework state that scene plug-ins read and write: the shared clock,
// the animation time, the camera matrices and the texture registry.
#include "vi/animation.h"
#include "vi/drawable.h"
#include "vi/texture_registry.h"
#include "vi/timer.h"

namespace vi {

bool Timer::mIsPaused = false;
float Timer::mPausedTime = 0.0f;
timespec Timer::mStartingCnt = {};
timespec Timer::mCurrentCnt = {};

float IAnimationManager::mNow = 0.0f;

#define VI_IDENTITY {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}
float Drawable::mIdentityMatrix[16] = VI_IDENTITY;
float Drawable::mViewMatrix[16] = VI_IDENTITY;
float Drawable::mProjectionMatrix[16] = VI_IDENTITY;

ModelObject::ModelObject() : mModelMatrix(VI_IDENTITY) {}
#undef VI_IDENTITY

}  // namespace vi

vi::TextureRegistry gTextureMap;
