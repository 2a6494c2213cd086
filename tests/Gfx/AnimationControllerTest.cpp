// Switching animation sets on an asset's instances: cross-fades on a pair of
// tracks per channel, sets played once, and the fall-back to the default.
#include <gtest/gtest.h>

#include "Gfx/gfx_animationcontroller.h"
#include "tests/Gfx/LogCapture.h"
#include "util/HtmlLog.h"

using namespace TestSupport;

namespace {

// Set indices, in the order SetUp registers the sets.
enum { kIdle, kThrow, kRun };

// Three sets with periods of 1, 2 and 0.5 s are loaded into a controller with one channel. Track
// and SetOn read back the state of an instance's tracks.
class Animation : public ::testing::Test {
protected:
    void SetUp() override {
        auto loaded = std::make_shared<Platform::AnimationController>(8, 3, 4, 32);
        loaded->RegisterAnimationSet(std::make_shared<Platform::AnimationSet>("Idle", 1.0));
        loaded->RegisterAnimationSet(std::make_shared<Platform::AnimationSet>("Throw", 2.0));
        loaded->RegisterAnimationSet(std::make_shared<Platform::AnimationSet>("Run", 0.5));
        // One channel, so only channel 0 is accepted below.
        controller.Init(loaded, 1);
        ClearLog();
    }

    Platform::TrackDesc Track(int instance, unsigned track) {
        Platform::TrackDesc desc;
        controller.GetInstance(instance)->GetTrackDesc(track, desc);
        return desc;
    }

    std::string SetOn(int instance, unsigned track) {
        auto set = controller.GetInstance(instance)->GetTrackAnimationSet(track);
        // An empty string stands for a track with no set.
        return set ? set->GetName() : "";
    }

    Gfx::AnimationController controller;
};

TEST_F(Animation, OutOfRangeSwitchesChangeNothing) {
    struct Case {
        int channel, set;
    };
    // Set 3 is past the three sets, channel 1 is past the one channel, and negative values are
    // refused; neither track of channel 0 gets a set.
    for (Case c : {Case{0, 3}, Case{1, 0}, Case{-1, 0}, Case{0, -1}}) {
        EXPECT_FALSE(controller.SetAnimationSet(0, c.channel, c.set, 1, 1, true, true));
        EXPECT_EQ(SetOn(0, 0), "");
        EXPECT_EQ(SetOn(0, 1), "");
    }
    // Only two channels exist, whatever the asset entry asks for.
    controller.Init(controller.GetInstance(0), 3);
    EXPECT_FALSE(controller.SetAnimationSet(0, 2, kIdle, 1, 1, true, true));
}

TEST_F(Animation, ImmediateSwitchStartsAtOnceAndCrossFadeBlends) {
    // The first switch on the channel lands on track 1, at full weight.
    ASSERT_TRUE(controller.SetAnimationSet(0, 0, kIdle, 1.0f, 1.0f, true, true));
    EXPECT_EQ(SetOn(0, 1), "Idle");
    EXPECT_TRUE(Track(0, 1).enable);
    EXPECT_FLOAT_EQ(Track(0, 1).weight, 1.0f);
    // Half a second at speed 1 moves the position to 0.5.
    controller.Update(0, 0.5);
    EXPECT_DOUBLE_EQ(Track(0, 1).position, 0.5);

    ASSERT_TRUE(controller.SetAnimationSet(0, 0, kRun, 2.0f, 0.8f, true, false));
    EXPECT_EQ(SetOn(0, 0), "Run");
    EXPECT_TRUE(Track(0, 0).enable);
    // Run fades in on track 0 towards 0.8 while Idle fades from 1 towards 0.1. At 0.025 s both are
    // halfway, 0.4 and 0.55, so the fade lasts 0.05 s.
    controller.Update(0, 0.025);
    EXPECT_NEAR(Track(0, 0).weight, 0.4f, 1e-4f);
    EXPECT_NEAR(Track(0, 1).weight, 0.55f, 1e-4f);
    controller.Update(0, 0.025);
    EXPECT_FLOAT_EQ(Track(0, 0).weight, 0.8f);
    EXPECT_FLOAT_EQ(Track(0, 1).weight, 0.1f);
    // At the end of the fade the outgoing track is switched off, keeping its final weight of 0.1.
    EXPECT_FALSE(Track(0, 1).enable);
    EXPECT_FALSE(controller.IsFinished(0));
}

TEST_F(Animation, InstancesShareWhichTrackIsActive) {
    int first = -1, second = -1;
    // Clones are numbered after the original instance 0.
    ASSERT_TRUE(controller.Clone(first));
    ASSERT_TRUE(controller.Clone(second));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    ASSERT_TRUE(controller.SetAnimationSet(first, 0, kRun, 1, 1, true, true));
    ASSERT_TRUE(controller.SetAnimationSet(second, 0, kRun, 1, 1, true, true));
    // The first instance's switch takes track 1, so the second's goes to track 0: which track
    // comes next is shared by all instances, not kept per instance.
    EXPECT_EQ(SetOn(first, 1), "Run");
    EXPECT_EQ(SetOn(second, 0), "Run");
    EXPECT_EQ(SetOn(second, 1), "");
}

TEST_F(Animation, PlayedOnceGivesWayToTheDefault) {
    // The fields are channel, set, weight and speed, matching the switch below, so the return to
    // the default is easy to recognise.
    controller.Default(0) = {0, kIdle, 0.7f, 1.5f};
    ASSERT_TRUE(controller.SetAnimationSet(0, 0, kIdle, 1.5f, 0.7f, true, true));
    // Two sets played once in a row: each ends and the default returns.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(controller.SetAnimationSet(0, 0, kThrow, 0.5f, 1.0f, false, false));
        for (int second = 0; second < 3; ++second) {
            controller.Update(0, 1.0);
            EXPECT_FALSE(controller.IsFinished(0)) << round << " " << second;
        }
        // Period 2 s at speed 0.5: switched off 4 s after the switch.
        controller.Update(0, 1.0);
        // The default may come back on either track, so the test first finds the track that holds
        // an enabled Idle.
        unsigned idle = SetOn(0, 0) == "Idle" && Track(0, 0).enable ? 0 : 1;
        ASSERT_EQ(SetOn(0, idle), "Idle") << round;
        EXPECT_TRUE(Track(0, idle).enable);
        EXPECT_FLOAT_EQ(Track(0, idle).weight, 0.7f);
        EXPECT_FLOAT_EQ(Track(0, idle).speed, 1.5f);
        EXPECT_DOUBLE_EQ(Track(0, idle).position, 1.5);  // started at 0, then one more second
        EXPECT_FALSE(Track(0, 1 - idle).enable);
        EXPECT_FALSE(controller.IsFinished(0));
    }
}

TEST_F(Animation, UnwrittenDefaultRestartsTheFirstSetStill) {
    int instance = -1;
    ASSERT_TRUE(controller.Clone(instance));
    // A fresh clone has nothing playing, and IsFinished does not count that as finished.
    EXPECT_FALSE(controller.IsFinished(instance));  // all off, no weight
    // Run lasts 0.5 s at speed 1, so the one-second update runs past its end.
    ASSERT_TRUE(controller.SetAnimationSet(instance, 0, kRun, 1.0f, 1.0f, false, false));
    controller.Update(instance, 1.0);
    unsigned track = SetOn(instance, 0) == "Idle" ? 0 : 1;
    // With no default written, the first set, Idle, comes back enabled but with zero weight and
    // zero speed.
    ASSERT_EQ(SetOn(instance, track), "Idle");
    EXPECT_TRUE(Track(instance, track).enable);
    EXPECT_FLOAT_EQ(Track(instance, track).weight, 0.0f);
    EXPECT_FLOAT_EQ(Track(instance, track).speed, 0.0f);
}

TEST_F(Animation, FinishedInstanceWithABadDefaultStaysFinished) {
    // The default names set 7, which is not registered, so the fall-back fails and the instance is
    // left finished.
    controller.Default(0) = {0, 7, 1.0f, 1.0f};
    ASSERT_TRUE(controller.SetAnimationSet(0, 0, kRun, 1.0f, 1.0f, false, false));
    controller.Update(0, 1.0);
    EXPECT_TRUE(controller.IsFinished(0));

    // A set that does not move is never switched off.
    ASSERT_TRUE(controller.SetAnimationSet(0, 0, kRun, 0.0f, 1.0f, false, false));
    controller.Update(0, 100.0);
    EXPECT_FALSE(controller.IsFinished(0));
}

TEST_F(Animation, FailedCloneIsLoggedAndLeavesTheIndexAlone) {
    // With no loaded controller to copy, Clone fails, leaves the index untouched and logs an
    // error.
    controller.Init(nullptr, 1);
    int index = 42;
    EXPECT_FALSE(controller.Clone(index));
    EXPECT_EQ(index, 42);
    int row = FindLog("AnimationController::Clone: Animation controller could not be cloned");
    ASSERT_GE(row, 0);
    EXPECT_EQ(LogRows()[row].level, Utility::LOG_ERROR);
}

}  // namespace
