// What the scene tests share: an animation that records its calls, a log
// recorder on the log stand-in's hook, and the framework state saved and
// restored around each test.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "vi/animation.h"
#include "vi/drawable.h"
#include "vi/texture_registry.h"
#include "vi/timer.h"

// Calls seen by the recording objects below, in order.
std::vector<std::string>& sceneEvents();

class RecordingAnimation final : public vi::IAnimation {
public:
    explicit RecordingAnimation(std::string name, intptr_t answer = 0, float setNowTo = -1.0f)
        : name_(std::move(name)), answer_(answer), setNowTo_(setNowTo) {}

    void update(float now) override {
        updates.push_back(now);
        sceneEvents().push_back(name_ + ".update");
        // An animation may move the published time; the next one must see that.
        if (setNowTo_ >= 0.0f) vi::IAnimationManager::mNow = setNowTo_;
    }
    intptr_t poll() override {
        sceneEvents().push_back(name_ + ".poll");
        return answer_;
    }
    void signal() override { sceneEvents().push_back(name_ + ".signal"); }

    std::vector<float> updates;

private:
    std::string name_;
    intptr_t answer_;
    float setNowTo_;
};

class RecordingDrawable final : public vi::Drawable {
public:
    ~RecordingDrawable() override { sceneEvents().push_back("drawable.destroyed"); }
};

// Routes the library's log messages into sceneEvents() as "prio/tag: message".
class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;
};

// Saves and restores the framework's clock, animation time, matrices and
// texture registry, and clears the recorded events.
class FrameworkStateTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    bool paused_ = false;
    float pausedTime_ = 0.0f;
    timespec starting_{}, current_{};
    float now_ = 0.0f;
    float view_[16] = {}, projection_[16] = {};
    vi::TextureRegistry registry_;
};

// The framework's way of calling a scene: by position in its table of
// virtual operations.
template <class R, class... Args>
R callSlot(void* object, int slot, Args... args) {
    void** table = *static_cast<void***>(object);
    return reinterpret_cast<R (*)(void*, Args...)>(table[slot])(object, args...);
}

// The slot a virtual member function occupies, read from its member pointer
// (Itanium C++ ABI; the ARM variant keeps the virtual flag in the adjustment).
template <class MemberFunction>
int vtableSlot(MemberFunction function) {
    struct {
        uintptr_t pointer;
        ptrdiff_t adjustment;
    } parts;
    static_assert(sizeof function == sizeof parts);
    std::memcpy(&parts, &function, sizeof parts);
#if defined(__arm__) || defined(__aarch64__)
    if ((parts.adjustment & 1) == 0) return -1;
    return static_cast<int>(parts.pointer / sizeof(void*));
#else
    if ((parts.pointer & 1) == 0) return -1;
    return static_cast<int>((parts.pointer - 1) / sizeof(void*));
#endif
}

using Matrix4 = std::array<float, 16>;  // column-major

// The projections the two camera set-ups must produce, element by element.
Matrix4 orthographicProjection(int width, int height);
Matrix4 perspectiveProjection(float aspect);

// Every element of a 4 x 4 matrix against expected.
void expectMatrix(const float* actual, const Matrix4& expected);
// Fills the view and projection matrices with 7.5, which no set-up writes.
void scribbleOnCameraMatrices();
// Runs a camera set-up (a callable) over scribbled matrices and checks that the
// view comes out as the framework's identity and the projection as expected.
template <class SetUp>
void expectCamera(SetUp setUp, const Matrix4& projection) {
    scribbleOnCameraMatrices();
    setUp();
    const Matrix4 identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    expectMatrix(vi::Drawable::mIdentityMatrix, identity);
    expectMatrix(vi::Drawable::mViewMatrix, identity);
    expectMatrix(vi::Drawable::mProjectionMatrix, projection);
}
