// The library's animation manager driving framework animations on the
// framework's shared clock.
#include <gtest/gtest.h>

#include <ctime>

#include "scene/animation_manager.h"
#include "scene_fixtures.h"

namespace {

using AnimationManagerTest = FrameworkStateTest;
using Events = std::vector<std::string>;

// While paused, the published time must be mPausedTime itself. 12.75 has an exact binary form, so
// the float comparisons below can be exact.
TEST_F(AnimationManagerTest, PausedPublishesThePausedTimeWithoutReadingTheClock) {
    vi::Timer::mIsPaused = true;
    vi::Timer::mPausedTime = 12.75f;
    vi::Timer::mCurrentCnt = {1234, 5678};  // would change if the clock were read
    RecordingAnimation a("a"), b("b");
    // The manager keeps plain pointers to these locals. They stay in its list until the fixture's
    // TearDown clears it, so nothing may call the manager between the end of the test body and
    // that point.
    gAnimationManager.animations = {&a, &b};

    gAnimationManager.updateAnimations();

    EXPECT_EQ(vi::IAnimationManager::mNow, 12.75f);
    EXPECT_EQ(vi::Timer::mCurrentCnt.tv_sec, 1234);
    EXPECT_EQ(vi::Timer::mCurrentCnt.tv_nsec, 5678);
    EXPECT_EQ(a.updates, std::vector<float>{12.75f});
    EXPECT_EQ(b.updates, std::vector<float>{12.75f});
}

TEST_F(AnimationManagerTest, RunningPublishesTheTimeSinceTheStart) {
    vi::Timer::mIsPaused = false;
    // A decoy: if the paused time were published while the timer runs, mNow would be 99 and break
    // the 3.5 limit below.
    vi::Timer::mPausedTime = 99.0f;
    timespec before{};
    clock_gettime(CLOCK_REALTIME, &before);
    // Between 2 and 3 s ago, with a start nanosecond count above the current
    // one: the nanosecond difference is negative and counts against the seconds.
    vi::Timer::mStartingCnt = {before.tv_sec - 3, 999999999};
    RecordingAnimation a("a");
    gAnimationManager.animations = {&a};

    gAnimationManager.updateAnimations();

    timespec after{};
    clock_gettime(CLOCK_REALTIME, &after);
    const timespec& current = vi::Timer::mCurrentCnt;
    const timespec& start = vi::Timer::mStartingCnt;
    // The clock was read into mCurrentCnt during the call.
    EXPECT_GE(current.tv_sec * 1000000000LL + current.tv_nsec, before.tv_sec * 1000000000LL + before.tv_nsec);
    EXPECT_LE(current.tv_sec * 1000000000LL + current.tv_nsec, after.tv_sec * 1000000000LL + after.tv_nsec);
    // Each difference is turned into a float on its own before the two are added, and the result
    // is compared exactly, so the rounding steps here must match the manager's. With a start of
    // {97, 999999999} and a current count of {100, 250000000} this is 3 - 0.749999999, about 2.25.
    const float expected = static_cast<float>(static_cast<int32_t>(current.tv_sec - start.tv_sec)) +
                           static_cast<float>(static_cast<int32_t>(current.tv_nsec - start.tv_nsec)) * 1e-9f;
    EXPECT_EQ(vi::IAnimationManager::mNow, expected);
    // The seconds differ by at least 3 and the nanosecond part lies between -0.999999999 and 0,
    // which gives the lower limit of 2. The upper limit leaves half a second for a slow call.
    EXPECT_GE(vi::IAnimationManager::mNow, 2.0f);
    EXPECT_LT(vi::IAnimationManager::mNow, 3.5f);
    EXPECT_EQ(a.updates, std::vector<float>{expected});
}

TEST_F(AnimationManagerTest, EachUpdateSeesTheTimeThePreviousAnimationLeft) {
    vi::Timer::mIsPaused = true;
    vi::Timer::mPausedTime = 1.0f;
    // Animation a leaves 2 in mNow and b leaves 3, while c keeps the default -1 and writes
    // nothing. Starting from 1 the updates must therefore get 1, 2 and 3; a manager that read mNow
    // once before its loop would hand 1 to all three.
    RecordingAnimation a("a", 0, 2.0f), b("b", 0, 3.0f), c("c");
    gAnimationManager.animations = {&a, &b, &c};

    gAnimationManager.updateAnimations();

    EXPECT_EQ(a.updates, std::vector<float>{1.0f});
    EXPECT_EQ(b.updates, std::vector<float>{2.0f});
    EXPECT_EQ(c.updates, std::vector<float>{3.0f});
    EXPECT_EQ(sceneEvents(), (Events{"a.update", "b.update", "c.update"}));
}

TEST_F(AnimationManagerTest, EmptyListStillPublishesTheTime) {
    vi::Timer::mIsPaused = true;
    vi::Timer::mPausedTime = 4.5f;
    gAnimationManager.updateAnimations();
    EXPECT_EQ(vi::IAnimationManager::mNow, 4.5f);
}

struct PollCase {
    std::vector<intptr_t> answers;
    intptr_t expected;
    size_t polled;  // animations asked before the answer
};

class AnimationManagerPoll : public FrameworkStateTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(AnimationManagerPoll, AnswersTheFirstNonZeroInListOrder) {
    const PollCase& c = GetParam();
    std::vector<RecordingAnimation> animations;
    animations.reserve(c.answers.size());
    for (size_t i = 0; i < c.answers.size(); ++i) animations.emplace_back(std::to_string(i), c.answers[i]);
    // Addresses are taken only after the vector has stopped growing, since a reallocation would
    // leave the manager with pointers to destroyed elements.
    for (RecordingAnimation& a : animations) gAnimationManager.animations.push_back(&a);

    EXPECT_EQ(gAnimationManager.pollAnimations(), c.expected);

    // The event log shows where polling stopped. For answers {0, 5, 9} it must hold "0.poll" and
    // "1.poll" only, because 5 ends the search before the third animation is asked.
    Events expected;
    for (size_t i = 0; i < c.polled; ++i) expected.push_back(std::to_string(i) + ".poll");
    EXPECT_EQ(sceneEvents(), expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, AnimationManagerPoll,
                         ::testing::Values(PollCase{{}, 0, 0}, PollCase{{0, 0, 0}, 0, 3},
                                           PollCase{{7}, 7, 1}, PollCase{{0, 5, 9}, 5, 2},
                                           PollCase{{0, 0, -1}, -1, 3},
                                           // A full word comes back unchanged.
                                           PollCase{{0, INTPTR_MIN}, INTPTR_MIN, 2}));

TEST_F(AnimationManagerTest, SignalReachesEveryAnimationInOrder) {
    RecordingAnimation a("a"), b("b"), c("c");
    // The list order differs from both the order of construction and the order of the names, so
    // only a walk of the list itself gives the expected events.
    gAnimationManager.animations = {&c, &a, &b};
    gAnimationManager.signalAnimations();
    EXPECT_EQ(sceneEvents(), (Events{"c.signal", "a.signal", "b.signal"}));

    // The signals from the first half would otherwise still be in the log and hide whether the
    // empty list stayed silent.
    sceneEvents().clear();
    gAnimationManager.animations.clear();
    gAnimationManager.signalAnimations();
    EXPECT_TRUE(sceneEvents().empty());
}

}  // namespace
