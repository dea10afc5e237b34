#include "scene/effect_scene.h"

#include <android/log.h>

#include <algorithm>
#include <ctime>

#include "effect/effect_api.h"
#include "scene/animation_manager.h"

EffectScene::EffectScene() : vi::Scene(&gAnimationManager) {
    // The ink solver's jitter of the sink centre draws from rand.
    tidegleam::seedInkJitter(static_cast<unsigned>(std::time(nullptr)));
    // operator[] inserts an empty entry for a context the framework has not seen.
    mTextureEntry = &gTextureMap[mContext];
    for (const auto& named : *mTextureEntry) {
        const uint32_t handle = named.second.handle;
        if (std::find(mTextureIds.begin(), mTextureIds.end(), handle) == mTextureIds.end()) {
            mTextureIds.push_back(handle);
        }
    }
    mRequiredTextures.push_back("reflectionmap");
}

EffectScene::~EffectScene() {
    mOwnedDrawable.reset();
    mAnimationManager->signalAnimations();
    if (!mRenderers.empty()) __android_log_print(ANDROID_LOG_ERROR, "zel.vi", "WARNING: Renderer leaked!!!!!!!");
    if (!mShaders.empty()) __android_log_print(ANDROID_LOG_ERROR, "zel.vi", "WARNING: Shader leaked!!!!!!!");
    // The members go in reverse order: records, shaders, texture ids, renderers,
    // required textures, the model object's block, the name map.
}

extern "C" vi::Scene* createScene() { return new EffectScene(); }
