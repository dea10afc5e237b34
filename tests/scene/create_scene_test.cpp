// The effect's scene made the way the host framework makes it: the built
// library loaded at run time, createScene looked up by name, the scene used
// and destroyed through its slots only.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "scene/animation_manager.h"
#include "scene_fixtures.h"
#include "support/gl_context.h"
#include "vi/scene.h"

namespace {

class CreateScene : public FrameworkStateTest {
protected:
    void SetUp() override {
        FrameworkStateTest::SetUp();
        library = dlopen(TIDEGLEAM_LIBRARY_DIR "/libvelmoraTidegleam.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
    }
    void TearDown() override {
        if (library) dlclose(library);
        FrameworkStateTest::TearDown();
    }
    void* library = nullptr;
};

TEST_F(CreateScene, MakesUsesAndDestroysASceneThroughItsSlots) {
    GlContext gl;
    ASSERT_TRUE(gl.create(16, 16));
    gTextureMap[gl.context()]["background"].handle = 6;
    gTextureMap[gl.context()]["water"].handle = 6;
    gTextureMap[gl.context()]["ink"].handle = 2;

    using Factory = vi::Scene* (*)();
    auto create = reinterpret_cast<Factory>(dlsym(library, "createScene"));
    ASSERT_NE(create, nullptr) << dlerror();
    vi::Scene* scene = create();
    ASSERT_NE(scene, nullptr);

    // Bound to the framework's own registry (one copy, in the framework library).
    EXPECT_EQ(scene->mContext, gl.context());
    EXPECT_EQ(scene->mTextureEntry, &gTextureMap[gl.context()]);
    EXPECT_EQ(scene->mTextureIds, (std::vector<uint32_t>{6, 2}));
    EXPECT_EQ(scene->mRequiredTextures, std::vector<std::string>{"reflectionmap"});
    // The library's own manager, not the copy linked into this test.
    ASSERT_NE(scene->mAnimationManager, nullptr);
    EXPECT_NE(scene->mAnimationManager, static_cast<vi::IAnimationManager*>(&gAnimationManager));

    // The framework sets the surface and asks for its cameras.
    scene->mWidth = 720;
    scene->mHeight = 960;
    scene->mAspect = 0.75f;
    expectCamera([&] { callSlot<void>(scene, 23); }, orthographicProjection(720, 960));
    expectCamera([&] { callSlot<void>(scene, 24); }, perspectiveProjection(0.75f));

    EXPECT_FALSE((callSlot<bool, int, float, float>(scene, 6, 0, 1.0f, 2.0f)));

    // The framework's animations hang off the library's manager; a renderer
    // left in the scene is reported when the scene goes.
    auto* manager = static_cast<AnimationManager*>(scene->mAnimationManager);
    RecordingAnimation animation("a");
    manager->animations = {&animation};
    int renderer = 0;
    scene->mRenderers.push_back(reinterpret_cast<vi::Renderer*>(&renderer));
    scene->mOwnedDrawable = std::make_unique<RecordingDrawable>();
    LogRecorder log;
    callSlot<void>(scene, 22);
    EXPECT_EQ(sceneEvents(), (std::vector<std::string>{"drawable.destroyed", "a.signal",
                                                       "6/zel.vi: WARNING: Renderer leaked!!!!!!!"}));
    manager->animations.clear();
}

TEST_F(CreateScene, KeepsItsInternalsToItself) {
    EXPECT_NE(dlsym(library, "createScene"), nullptr);
    EXPECT_EQ(dlsym(library, "gAnimationManager"), nullptr);
    EXPECT_EQ(dlsym(library, "gEffect"), nullptr);
}

}  // namespace
