/*
 * Isolates scene tests from one another by copying the framework's global state before each test
 * and putting it back afterwards. Recording animations, drawables and the log hook append to one
 * shared list, so a test can check the order of events across all of them. The expected camera
 * matrices are also built here, for exact comparison with what the scene writes.
 */
#include "scene_fixtures.h"

#include <android/log_capture.h>

#include "scene/animation_manager.h"

std::vector<std::string>& sceneEvents() {
    static std::vector<std::string> events;
    return events;
}

namespace {
void recordLog(int prio, const char* tag, const char* message) {
    sceneEvents().push_back(std::to_string(prio) + "/" + tag + ": " + message);
}
}  // namespace

// Only one recorder may exist at a time: the destructor clears the hook instead of bringing back
// an earlier one.
LogRecorder::LogRecorder() { tidegleamSetLogHook(recordLog); }
LogRecorder::~LogRecorder() { tidegleamSetLogHook(nullptr); }

void FrameworkStateTest::SetUp() {
    paused_ = vi::Timer::mIsPaused;
    pausedTime_ = vi::Timer::mPausedTime;
    starting_ = vi::Timer::mStartingCnt;
    current_ = vi::Timer::mCurrentCnt;
    now_ = vi::IAnimationManager::mNow;
    std::memcpy(view_, vi::Drawable::mViewMatrix, sizeof view_);
    std::memcpy(projection_, vi::Drawable::mProjectionMatrix, sizeof projection_);
    registry_ = gTextureMap;
    gTextureMap.clear();
    gAnimationManager.animations.clear();
    sceneEvents().clear();
}

void FrameworkStateTest::TearDown() {
    vi::Timer::mIsPaused = paused_;
    vi::Timer::mPausedTime = pausedTime_;
    vi::Timer::mStartingCnt = starting_;
    vi::Timer::mCurrentCnt = current_;
    vi::IAnimationManager::mNow = now_;
    std::memcpy(vi::Drawable::mViewMatrix, view_, sizeof view_);
    std::memcpy(vi::Drawable::mProjectionMatrix, projection_, sizeof projection_);
    gTextureMap = registry_;
    gAnimationManager.animations.clear();
}

Matrix4 orthographicProjection(int width, int height) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return {2.0f / w, 0, 0, 0, 0, 2.0f / h, 0, 0, 0, 0, -0.001f, 0, -1, -1, 0, 1};
}

// Elements 10 and 14 follow from planes at 1 and 10001: -(10001 + 1) / 10000 = -1.0002 and -2 *
// 10001 / 10000 = -2.0002. 1.792591 is the reciprocal of 0.5578517.
Matrix4 perspectiveProjection(float aspect) {
    return {1.0f / (aspect * 0.5578517f), 0, 0, 0, 0, 1.792591f, 0, 0, 0, 0, -1.0002f, -1, 0, 0, -2.0002f, 0};
}

void expectMatrix(const float* actual, const Matrix4& expected) {
    for (int i = 0; i < 16; ++i) EXPECT_EQ(actual[i], expected[i]) << "element " << i;
}

void scribbleOnCameraMatrices() {
    for (int i = 0; i < 16; ++i) {
        vi::Drawable::mViewMatrix[i] = 7.5f;
        vi::Drawable::mProjectionMatrix[i] = 7.5f;
    }
}
