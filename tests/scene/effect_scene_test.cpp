// The effect's scene as the host framework sees it: its binding to the texture
// registry, its slot layout, the two camera set-ups and its destruction.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <new>

#include "scene/animation_manager.h"
#include "scene/effect_scene.h"
#include "scene_fixtures.h"
#include "support/gl_context.h"

namespace {

using Events = std::vector<std::string>;

// Adds a current GL context to the saved framework state, because a scene looks up its registry
// entry under the context current at construction. If the context can't be made, the failed
// assertion in SetUp keeps the test body from running.
class SceneRegistry : public FrameworkStateTest {
protected:
    void SetUp() override {
        FrameworkStateTest::SetUp();
        ASSERT_TRUE(gl.create(16, 16));
    }
    GlContext gl;
};

TEST_F(SceneRegistry, ContextWithoutEntryGetsAnEmptyOne) {
    // This address serves only as a map key and is never followed. Its entry holds handle 4, which
    // would turn up in mTextureIds if the scene picked an entry without regard to the context.
    const auto otherContext = reinterpret_cast<EGLContext>(uintptr_t{0x1000});
    gTextureMap[otherContext]["water"].handle = 4;

    EffectScene scene;

    EXPECT_EQ(scene.mContext, gl.context());
    // One entry was put in above, so the second must come from the scene's constructor.
    ASSERT_EQ(gTextureMap.size(), 2u);
    ASSERT_EQ(gTextureMap.count(gl.context()), 1u);
    EXPECT_EQ(scene.mTextureEntry, &gTextureMap[gl.context()]);
    EXPECT_TRUE(scene.mTextureEntry->empty());
    EXPECT_TRUE(scene.mTextureIds.empty());
    EXPECT_EQ(gTextureMap[otherContext].size(), 1u);
}

TEST_F(SceneRegistry, SecondSceneSharesTheEntry) {
    EffectScene first;
    EffectScene second;
    EXPECT_EQ(first.mTextureEntry, second.mTextureEntry);
    EXPECT_EQ(gTextureMap.size(), 1u);
}

// One registry entry to set up and the handles a scene must copy from it. The names within a case
// are distinct, as the test also compares the entry's size with the length of this list.
struct RegistryCase {
    std::vector<std::pair<std::string, uint32_t>> entry;  // inserted in this order
    std::vector<uint32_t> textureIds;  // distinct, in name order of first sight
};

class SceneRegistryEntries : public SceneRegistry, public ::testing::WithParamInterface<RegistryCase> {};

TEST_P(SceneRegistryEntries, CopiesDistinctHandlesInFirstSeenOrder) {
    // The registry is filled before the scene is made because the constructor takes the handles at
    // that moment. For z=3, m=8, a=8, b=3, c=0 the walk by name meets 8, 3, 0, 8, 3 and keeps 8,
    // 3, 0; a handle of 0 counts like any other.
    for (const auto& [name, handle] : GetParam().entry) gTextureMap[gl.context()][name].handle = handle;
    EffectScene scene;
    EXPECT_EQ(scene.mTextureIds, GetParam().textureIds);
    EXPECT_EQ(scene.mTextureEntry->size(), GetParam().entry.size());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, SceneRegistryEntries,
    ::testing::Values(RegistryCase{{{"reflectionmap", 3}}, {3}},
                      // One handle under two names comes once.
                      RegistryCase{{{"water", 5}, {"background", 5}}, {5}},
                      // Names are walked in key order, not insertion order.
                      RegistryCase{{{"z", 3}, {"m", 8}, {"a", 8}, {"b", 3}, {"c", 0}}, {8, 3, 0}},
                      RegistryCase{{{"a", 1}, {"b", 2}, {"c", 1}, {"d", 3}, {"e", 2}}, {1, 2, 3}}));

using SceneTest = FrameworkStateTest;

// Checks the state the constructor leaves before the framework fills anything in. The fixture has
// emptied the registry and this test makes no GL context, so there are no texture handles to copy.
TEST_F(SceneTest, StartsEmptyWithTheLibraryManagerAndTheReflectionMap) {
    EffectScene scene;
    EXPECT_EQ(scene.mAnimationManager, &gAnimationManager);
    EXPECT_EQ(scene.mRequiredTextures, std::vector<std::string>{"reflectionmap"});
    EXPECT_EQ(scene.mWidth, 0);
    EXPECT_EQ(scene.mHeight, 0);
    EXPECT_EQ(scene.mAspect, 0.0f);
    EXPECT_TRUE(scene.mTextureValues.empty());
    EXPECT_EQ(scene.mOwnedDrawable, nullptr);
    EXPECT_TRUE(scene.mRenderers.empty());
    EXPECT_TRUE(scene.mShaders.empty());
    EXPECT_TRUE(scene.mRecords.empty());
    // No context is current on this thread.
    EXPECT_EQ(scene.mContext, EGL_NO_CONTEXT);
    const Matrix4 identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(scene.mModel.mModelMatrix.size(), 16u);
    expectMatrix(scene.mModel.mModelMatrix.data(), identity);
}

TEST_F(SceneTest, ReseedsRandWithTheTime) {
    // The first half finds the second draw for seed 12345; the repeat below brings the generator
    // back to just before that draw. If the constructor left the generator alone, the draw after
    // it would equal this value.
    std::srand(12345);
    std::rand();
    const int unreseeded = std::rand();  // what rand would give next without a reseed
    std::srand(12345);
    std::rand();
    const time_t before = std::time(nullptr);
    EffectScene scene;
    const int drawn = std::rand();
    const time_t after = std::time(nullptr);

    // The clock may tick over while the scene is being made, so each second from before to after
    // is accepted. If before is 100 and after is 101, the first draw of seed 100 or of seed 101
    // passes.
    std::vector<int> timeSeeded;  // the first draw for each second the construction spanned
    for (time_t t = before; t <= after; ++t) {
        std::srand(static_cast<unsigned>(t));
        timeSeeded.push_back(std::rand());
    }
    EXPECT_NE(std::find(timeSeeded.begin(), timeSeeded.end(), drawn), timeSeeded.end());
    EXPECT_NE(drawn, unreseeded);
}

// The framework calls scenes by slot number, so adding, removing or reordering a virtual function
// in these classes breaks callers even though everything still compiles. vtableSlot gives -1 for a
// function that isn't virtual, which fails here as well.
TEST(SceneSlots, DeclaredVirtualsSitInTheFrameworkSlots) {
    struct Slot {
        const char* name;
        int expected;
        int actual;
    };
    // The numbers start again with each class: first the scene, then the animation manager, then
    // the animation, whose three listed functions begin at slot 3.
    const Slot slots[] = {
        {"onCreate", 0, vtableSlot(&vi::Scene::onCreate)},
        {"onStart", 1, vtableSlot(&vi::Scene::onStart)},
        {"onResume", 2, vtableSlot(&vi::Scene::onResume)},
        {"onPause", 3, vtableSlot(&vi::Scene::onPause)},
        {"onSurfaceChanged", 4, vtableSlot(&vi::Scene::onSurfaceChanged)},
        {"onDrawFrame", 5, vtableSlot(&vi::Scene::onDrawFrame)},
        {"onTouchEvent", 6, vtableSlot(&vi::Scene::onTouchEvent)},
        {"onStop", 7, vtableSlot(&vi::Scene::onStop)},
        {"onVisibilityChanged", 8, vtableSlot(&vi::Scene::onVisibilityChanged)},
        {"onScreenOn", 9, vtableSlot(&vi::Scene::onScreenOn)},
        {"onScreenOff", 10, vtableSlot(&vi::Scene::onScreenOff)},
        {"onUnlockStarted", 11, vtableSlot(&vi::Scene::onUnlockStarted)},
        {"onUnlockCancelled", 12, vtableSlot(&vi::Scene::onUnlockCancelled)},
        {"onUnlockFinished", 13, vtableSlot(&vi::Scene::onUnlockFinished)},
        {"onTimeChanged", 14, vtableSlot(&vi::Scene::onTimeChanged)},
        {"onConfigurationChanged", 15, vtableSlot(&vi::Scene::onConfigurationChanged)},
        {"onLowMemory", 16, vtableSlot(&vi::Scene::onLowMemory)},
        {"onTextureLoaded", 17, vtableSlot(&vi::Scene::onTextureLoaded)},
        {"onAnimationStarted", 18, vtableSlot(&vi::Scene::onAnimationStarted)},
        {"onAnimationEnded", 19, vtableSlot(&vi::Scene::onAnimationEnded)},
        {"onSettingChanged", 20, vtableSlot(&vi::Scene::onSettingChanged)},
        // 21 and 22: the destructors, checked by calling them below.
        {"setUpOrthographicCamera", 23, vtableSlot(&vi::Scene::setUpOrthographicCamera)},
        {"setUpPerspectiveCamera", 24, vtableSlot(&vi::Scene::setUpPerspectiveCamera)},
        {"pollAnimations", 0, vtableSlot(&vi::IAnimationManager::pollAnimations)},
        {"signalAnimations", 1, vtableSlot(&vi::IAnimationManager::signalAnimations)},
        {"updateAnimations", 2, vtableSlot(&vi::IAnimationManager::updateAnimations)},
        {"IAnimation::update", 3, vtableSlot(&vi::IAnimation::update)},
        {"IAnimation::poll", 4, vtableSlot(&vi::IAnimation::poll)},
        {"IAnimation::signal", 5, vtableSlot(&vi::IAnimation::signal)},
    };
    for (const Slot& slot : slots) EXPECT_EQ(slot.actual, slot.expected) << slot.name;
}

// The slots are called through the base class so that each goes through virtual dispatch. Both
// matrices are filled with 7.5 and the size is set beforehand, so a write by one of these calls
// would show in the checks at the end.
TEST_F(SceneTest, NoOpSlotsLeaveTheSceneAndCamerasAlone) {
    EffectScene scene;
    scene.mWidth = 720;
    scene.mHeight = 960;
    scribbleOnCameraMatrices();
    vi::Scene& base = scene;
    base.onCreate();
    base.onStart();
    base.onResume();
    base.onPause();
    base.onSurfaceChanged(100, 200);
    base.onDrawFrame();
    EXPECT_FALSE(base.onTouchEvent(0, 10.0f, 20.0f));
    base.onStop();
    base.onVisibilityChanged(true);
    base.onScreenOn();
    base.onScreenOff();
    base.onUnlockStarted();
    base.onUnlockCancelled();
    base.onUnlockFinished();
    base.onTimeChanged();
    base.onConfigurationChanged();
    base.onLowMemory();
    base.onTextureLoaded("water", 3);
    base.onAnimationStarted();
    base.onAnimationEnded();
    base.onSettingChanged("ink", 1);
    // The touch slot answers 0 when called by position too.
    EXPECT_FALSE((callSlot<bool, int, float, float>(&scene, 6, 0, 1.0f, 2.0f)));

    EXPECT_EQ(scene.mWidth, 720);
    EXPECT_EQ(scene.mHeight, 960);
    EXPECT_EQ(scene.mRequiredTextures.size(), 1u);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(vi::Drawable::mViewMatrix[i], 7.5f);
        EXPECT_EQ(vi::Drawable::mProjectionMatrix[i], 7.5f);
    }
}

struct OrthographicCase {
    int width, height;
};

class SceneOrthographic : public FrameworkStateTest,
                          public ::testing::WithParamInterface<OrthographicCase> {};

// Runs the set-up twice, with the matrices overwritten before each run, so the second call can't
// pass on what the first one left behind.
TEST_P(SceneOrthographic, MapsPixelsOntoClipSpace) {
    EffectScene scene;
    scene.mWidth = GetParam().width;
    scene.mHeight = GetParam().height;
    const Matrix4 expected = orthographicProjection(GetParam().width, GetParam().height);
    // Through the base class's slot and through the framework's slot number.
    expectCamera([&] { static_cast<vi::Scene&>(scene).setUpOrthographicCamera(); }, expected);
    expectCamera([&] { callSlot<void>(&scene, 23); }, expected);
    const float w = static_cast<float>(GetParam().width);
    const float h = static_cast<float>(GetParam().height);
    // The surface's corners land on the clip space's corners.
    const float* p = vi::Drawable::mProjectionMatrix;
    // For 720 x 960, p[0] is 2 / 720 and p[12] is -1, so x = 720 gives 2 - 1 = 1, and y = 960 does
    // the same through p[5] and p[13]. At x = y = 0 only the -1 terms remain, which is the
    // opposite corner. The products may round, hence the comparison within a few units in the last
    // place.
    EXPECT_FLOAT_EQ(p[0] * w + p[12], 1.0f);
    EXPECT_FLOAT_EQ(p[5] * h + p[13], 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, SceneOrthographic,
                         ::testing::Values(OrthographicCase{720, 960}, OrthographicCase{1080, 1920},
                                           OrthographicCase{1920, 1080}));

class ScenePerspective : public FrameworkStateTest, public ::testing::WithParamInterface<float> {};

// expectCamera compares bit for bit, so the set-up has to compute its horizontal scale in the same
// form as perspectiveProjection; an algebraically equal formula could differ in the last bit. The
// checks after it allow a tolerance and confirm what the numbers mean.
TEST_P(ScenePerspective, HasTheFrameworkFieldOfViewAndPlanes) {
    const float aspect = GetParam();
    EffectScene scene;
    scene.mAspect = aspect;
    const Matrix4 expected = perspectiveProjection(aspect);
    expectCamera([&] { static_cast<vi::Scene&>(scene).setUpPerspectiveCamera(); }, expected);
    expectCamera([&] { callSlot<void>(&scene, 24); }, expected);
    const float* p = vi::Drawable::mProjectionMatrix;
    // Square pixels: the horizontal scale is the vertical one over the aspect.
    EXPECT_NEAR(p[0] * aspect, p[5], 1e-5f);
    // Depth -1 at the near plane (z = -1), +1 at the far plane (z = -10001).
    EXPECT_NEAR((p[10] * -1.0f + p[14]) / 1.0f, -1.0f, 1e-5f);
    // The divisor is the clip-space w, which is -z. With p[10] = -1.0002 and p[14] = -2.0002 the
    // top is 10003.0002 - 2.0002 = 10001, and dividing by 10001 gives 1. At the near plane it is
    // 1.0002 - 2.0002 = -1 over 1.
    EXPECT_NEAR((p[10] * -10001.0f + p[14]) / 10001.0f, 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Aspects, ScenePerspective, ::testing::Values(0.75f, 0.5625f, 1.0f, 16.0f / 9.0f));

// What is still in the scene when it is destroyed, and the events that must follow. The order is
// part of the check: the owned drawable goes first, then the animations are signalled, then leaks
// are reported, renderers before shaders.
struct LeftoverCase {
    bool ownedDrawable, renderers, shaders;
    Events expected;
};

class SceneDestruction : public FrameworkStateTest, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(SceneDestruction, DestroysTheOwnedObjectSignalsAndReportsLeaks) {
    const LeftoverCase& c = GetParam();
    RecordingAnimation first("first"), second("second");
    gAnimationManager.animations = {&first, &second};
    // Only the addresses of these integers go into the scene. Its destructor may notice that the
    // lists aren't empty, but must neither read through the pointers nor delete them.
    int renderer = 0, shader = 0;  // framework objects the scene only points at
    auto* scene = new EffectScene;
    if (c.ownedDrawable) scene->mOwnedDrawable = std::make_unique<RecordingDrawable>();
    if (c.renderers) scene->mRenderers.push_back(reinterpret_cast<vi::Renderer*>(&renderer));
    if (c.shaders) scene->mShaders.push_back(reinterpret_cast<vi::Shader*>(&shader));
    // Texture values and records are filled in too, to show that leftovers of these kinds add no
    // event.
    scene->mTextureValues["water"] = 1;
    scene->mRecords.push_back({});
    // Hooked up after construction, so that just the messages logged during destruction reach the
    // event list.
    LogRecorder log;

    // Deleting through the base pointer goes through the virtual destructor, so the effect's own
    // clean-up runs as well.
    delete static_cast<vi::Scene*>(scene);

    EXPECT_EQ(sceneEvents(), c.expected);
}

// The form is the one recordLog builds: priority, slash, tag, then the message. Priority 6 is
// Android's error level.
const char* const kRendererWarning = "6/zel.vi: WARNING: Renderer leaked!!!!!!!";
const char* const kShaderWarning = "6/zel.vi: WARNING: Shader leaked!!!!!!!";

INSTANTIATE_TEST_SUITE_P(
    Leftovers, SceneDestruction,
    ::testing::Values(
        LeftoverCase{false, false, false, {"first.signal", "second.signal"}},
        LeftoverCase{true, false, false, {"drawable.destroyed", "first.signal", "second.signal"}},
        LeftoverCase{false, true, false, {"first.signal", "second.signal", kRendererWarning}},
        LeftoverCase{false, false, true, {"first.signal", "second.signal", kShaderWarning}},
        LeftoverCase{true, true, true,
                     {"drawable.destroyed", "first.signal", "second.signal", kRendererWarning,
                      kShaderWarning}}));

// The Itanium C++ ABI gives a virtual destructor two adjacent slots: the first destroys the
// object, the second destroys it and frees its memory. The framework picks one by number, so each
// must do exactly its own part.
TEST_F(SceneTest, Slot21DestroysWithoutFreeingSlot22Frees) {
    RecordingAnimation animation("a");
    gAnimationManager.animations = {&animation};

    // In place: the complete-object destructor must not hand the storage to
    // the allocator (AddressSanitizer would report a bad free).
    alignas(EffectScene) unsigned char storage[sizeof(EffectScene)];
    // Slot 21 ends this object's life, so no further destructor call may follow and the array
    // simply goes out of scope. The single signal in the log shows that the destructor body ran
    // once.
    void* inPlace = new (storage) EffectScene;
    callSlot<void>(inPlace, 21);
    EXPECT_EQ(sceneEvents(), Events{"a.signal"});

    sceneEvents().clear();
    // Slot 22 needs an object from plain new, because it passes the storage to operator delete.
    callSlot<void>(new EffectScene, 22);  // a leak here fails the sanitizer build
    EXPECT_EQ(sceneEvents(), Events{"a.signal"});
}

}  // namespace
