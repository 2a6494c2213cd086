// The tutorial a bot gives a person of its team: skipping what the person
// already knows, and giving up when they walk off or out of reach.
#include <gtest/gtest.h>

#include "AI/HumanMember.h"
#include "AI/Tutorial.h"
#include "tests/AI/BotCommandLog.h"
#include "tests/AI/BotScene.h"

namespace AI {
namespace {

using Testing::BotCommandLog;
using Testing::BotScene;

// The person stands 6 units from the bot along z on the same level. The stack is cleared so that
// only the tutorial under test drives the bot, and the log is cleared so commands sent during
// setup do not count.
class TutorialTest : public ::testing::Test {
protected:
    void SetUp() override {
        humanId = scene.AddHuman(0, {0.5f, 1.5f, 6.5f});
        botId = scene.AddBot(0, {0.5f, 1.5f, 0.5f});
        scene.Place(humanId, {0.5f, 1.5f, 6.5f});
        scene.Place(botId, {0.5f, 1.5f, 0.5f});
        bot().ClearStack();
        scene.View().Listen("LtVCreateSpeechBubble");
        log.Clear();
        // The team's record of the person; the tests set its flags directly to stand for what the
        // person has done.
        pupil = scene.Team(0).FindHuman(humanId);
        ASSERT_NE(pupil, nullptr);
    }

    BotGameView& bot() { return scene.Bot(botId); }

    // Ends the INTRO step by dispatching the attack-delay-over message straight to the tutorial,
    // without going through a queue.
    void IntroOver(Tutorial& tutorial) {
        Msg over;
        over.id = MSG_ATTACK_DELAY_OVER;
        over.receiver = botId;
        tutorial.Dispatch(EVENT_MESSAGE, &over);
    }

    BotScene scene;
    BotCommandLog log{scene};
    uint16_t humanId = 0;
    uint16_t botId = 0;
    HumanMember* pupil = nullptr;
};

// When both lessons are already known, Initialize marks the tutorial done and asks for the default
// goal without starting a lesson.
TEST_F(TutorialTest, APersonWhoThrewAndPickedUpGetsNoTutorial) {
    pupil->hasThrown = true;
    pupil->holdsBlock = true;
    Tutorial tutorial(&bot(), pupil);
    tutorial.Initialize();
    EXPECT_TRUE(pupil->tutorialDone);
    EXPECT_EQ(bot().GetPendingRequest(), REQUEST_DEFAULT_GOAL);
}

// With throwing known, INTRO leads to PICK_UP instead of THROW. Holding a block and having
// whistled skips ahead to RELEASE_SQUAD, and dismissing leads to FLAG, which already counts as
// done.
TEST_F(TutorialTest, LessonsAlreadyLearntAreSkippedOnEntry) {
    pupil->hasThrown = true;
    Tutorial tutorial(&bot(), pupil);
    tutorial.Initialize();
    EXPECT_EQ(tutorial.GetSubstate(), Tutorial::INTRO);
    IntroOver(tutorial);
    EXPECT_EQ(tutorial.GetSubstate(), Tutorial::PICK_UP);
    pupil->holdsBlock = true;
    pupil->whistled = true;
    tutorial.Update();
    EXPECT_EQ(tutorial.GetSubstate(), Tutorial::RELEASE_SQUAD);
    EXPECT_FALSE(pupil->tutorialDone);
    pupil->dismissed = true;
    tutorial.Update();
    EXPECT_EQ(tutorial.GetSubstate(), Tutorial::FLAG);
    EXPECT_TRUE(pupil->tutorialDone);
}

TEST_F(TutorialTest, TheBotGivesUpWhenLedAwayOrCutOff) {
    struct Case {
        Geometry::Vector3 bot, person;
        bool saysCancel;
        bool done;
    };
    // Led 30 units from where the lesson began, or the person on another level.
    for (const Case& c : {Case{{0.5f, 1.5f, 30.5f}, {0.5f, 1.5f, 36.5f}, true, true},
                          Case{{0.5f, 1.5f, 0.5f}, {0.5f, 5.5f, 6.5f}, false, false}}) {
        // Each case resets positions, the stack and tutorialDone, so the cases do not depend on
        // each other.
        bot().ClearStack();
        scene.Place(botId, {0.5f, 1.5f, 0.5f});
        scene.Place(humanId, {0.5f, 1.5f, 6.5f});
        pupil->tutorialDone = false;
        Tutorial tutorial(&bot(), pupil);
        tutorial.Initialize();
        IntroOver(tutorial);
        // With nothing learnt yet, the intro leads straight to THROW.
        ASSERT_EQ(tutorial.GetSubstate(), Tutorial::THROW);
        // Commands sent while the lesson starts are delivered and then dropped, so only the
        // reaction to the move is checked.
        log.Deliver();
        log.Clear();
        scene.Place(botId, c.bot);
        scene.Place(humanId, c.person);
        tutorial.Update();
        log.Deliver();
        EXPECT_EQ(bot().GetPendingRequest(), REQUEST_DEFAULT_GOAL);
        // Both cases end with the default goal requested. Only the led-away case says a cancel
        // line and marks the tutorial done; the person on another level leaves tutorialDone false.
        EXPECT_EQ(scene.View().Count("LtVCreateSpeechBubble"), c.saysCancel ? 1u : 0u);
        EXPECT_EQ(pupil->tutorialDone, c.done);
    }
}

// Six units off, the bot walks straight at the person along +z at full botSpeed. Placed 3 units
// off, it stops moving and turns to face them.
TEST_F(TutorialTest, TheBotWalksUpToThePersonAndStandsNearThem) {
    Tutorial tutorial(&bot(), pupil);
    tutorial.Initialize();
    tutorial.Update();
    log.Deliver();
    ASSERT_FALSE(log.Moves().empty());
    EXPECT_NEAR(log.Moves().back()->direction.z, scene.Ai().GetSettings().botSpeed, 1e-4f);
    log.Clear();
    scene.Place(botId, {0.5f, 1.5f, 3.5f});
    tutorial.Update();
    log.Deliver();
    ASSERT_FALSE(log.Moves().empty());
    EXPECT_FLOAT_EQ(log.Moves().back()->direction.z, 0.0f);
    EXPECT_FALSE(log.Turns().empty());
}

}  // namespace
}  // namespace AI
