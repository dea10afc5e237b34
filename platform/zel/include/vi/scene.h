// The host framework's abstract scene: what a scene plug-in's createScene
// returns. The framework calls it through its 25 virtual slots by position:
//   0-3    lifecycle hooks (no-ops)
//   4-6    pure: surface change, frame, touch (6 answers 0 when unhandled)
//   7-20   notification hooks (no-ops)
//   21, 22 destructor, deleting destructor
//   23, 24 the standard orthographic and perspective camera set-ups
// Every member is inline, so each plug-in carries its own copy of this code.
// Keep the declaration order: it is the slot order the framework was built with.
#pragma once

#include <EGL/egl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vi/animation.h"
#include "vi/drawable.h"
#include "vi/texture_registry.h"

namespace vi {

class Renderer;  // framework objects a scene may hold; never touched by plug-ins
class Shader;

// Framework bookkeeping kept per scene; opaque to plug-ins.
struct SceneRecord {
    uint32_t words[8];
};

class Scene {
public:
    explicit Scene(IAnimationManager* animationManager)
        : mAnimationManager(animationManager), mContext(eglGetCurrentContext()) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    virtual void onCreate() {}                                  // 0
    virtual void onStart() {}                                   // 1
    virtual void onResume() {}                                  // 2
    virtual void onPause() {}                                   // 3
    virtual void onSurfaceChanged(int width, int height) = 0;   // 4
    virtual void onDrawFrame() = 0;                             // 5
    virtual bool onTouchEvent(int action, float x, float y) = 0;  // 6
    virtual void onStop() {}                                    // 7
    virtual void onVisibilityChanged(bool /*visible*/) {}       // 8
    virtual void onScreenOn() {}                                // 9
    virtual void onScreenOff() {}                               // 10
    virtual void onUnlockStarted() {}                           // 11
    virtual void onUnlockCancelled() {}                         // 12
    virtual void onUnlockFinished() {}                          // 13
    virtual void onTimeChanged() {}                             // 14
    virtual void onConfigurationChanged() {}                    // 15
    virtual void onLowMemory() {}                               // 16
    virtual void onTextureLoaded(const char* /*name*/, uint32_t /*handle*/) {}  // 17
    virtual void onAnimationStarted() {}                        // 18
    virtual void onAnimationEnded() {}                          // 19
    virtual void onSettingChanged(const char* /*key*/, int /*value*/) {}  // 20
    virtual ~Scene() = default;                                 // 21, 22

    // 23: pixel coordinates, origin bottom left, onto clip space; z scaled by -0.001.
    virtual void setUpOrthographicCamera() {
        loadIdentityView();
        float* p = clearedProjection();
        const float width = static_cast<float>(mWidth);
        const float height = static_cast<float>(mHeight);
        p[0] = 2.0f / width;
        p[5] = 2.0f / height;
        p[10] = -0.001f;
        p[12] = -1.0f;
        p[13] = -1.0f;
        p[15] = 1.0f;
    }

    // 24: vertical field of view about 58.3 degrees, near plane 1, far plane 10001.
    virtual void setUpPerspectiveCamera() {
        loadIdentityView();
        float* p = clearedProjection();
        p[0] = 1.0f / (mAspect * 0.5578517f);
        p[5] = 1.792591f;
        p[10] = -1.0002f;
        p[11] = -1.0f;
        p[14] = -2.0002f;
    }

    ContextTextures* mTextureEntry = nullptr;  // this scene's context in gTextureMap
    std::map<std::string, int32_t> mTextureValues;  // framework value per texture name
    int32_t mWidth = 0;  // surface size in pixels, set by the framework
    int32_t mHeight = 0;
    float mAspect = 0.0f;  // width / height, set by the framework
    IAnimationManager* mAnimationManager;
    ModelObject mModel;
    std::unique_ptr<Drawable> mOwnedDrawable;
    std::vector<std::string> mRequiredTextures;
    EGLContext mContext;  // current when the scene was created
    std::vector<Renderer*> mRenderers;  // must be empty when the scene is destroyed
    std::vector<uint32_t> mTextureIds;  // distinct handles of mTextureEntry
    std::vector<Shader*> mShaders;  // must be empty when the scene is destroyed
    std::vector<SceneRecord> mRecords;

private:
    static void loadIdentityView() {
        std::memcpy(Drawable::mViewMatrix, Drawable::mIdentityMatrix, sizeof Drawable::mViewMatrix);
    }
    static float* clearedProjection() {
        std::fill(std::begin(Drawable::mProjectionMatrix), std::end(Drawable::mProjectionMatrix), 0.0f);
        return Drawable::mProjectionMatrix;
    }
};

}  // namespace vi
