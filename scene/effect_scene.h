// The effect's scene for the host visual framework: an empty shell (all
// drawing goes through the JNI entry points) that binds to the texture
// registry of the current context, hands the framework the library's
// animation manager and reports leaked framework objects when destroyed.
#pragma once

#include "vi/scene.h"

class EffectScene final : public vi::Scene {
public:
    EffectScene();
    ~EffectScene() override;

    void onSurfaceChanged(int, int) override {}
    void onDrawFrame() override {}
    bool onTouchEvent(int, float, float) override { return false; }
};

// The framework's factory entry point: a new EffectScene, owned by the caller,
// who destroys it through its deleting destructor.
extern "C" __attribute__((visibility("default"))) vi::Scene* createScene();
