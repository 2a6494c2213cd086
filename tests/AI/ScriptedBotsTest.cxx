// The bots in the game a player starts (the App window, GameRunner, the
// game's logic and human view with the shipped Config/): they fill both
// teams and play, and in a new player's first game one of them comes over
// and teaches the game lesson by lesson.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/HumanMember.h"
#include "AI/SML/statemch.h"
#include "AI/TeamMan.h"
#include "AI/Tutorial.h"
#include "Screens/GameScreen.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/EventRegistry.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/Player.h"
#include "gamelogic/PlayerManager.h"
#include "tests/support/ScriptedPlay.h"

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

using TestSupport::ScriptedPlay;

// Counts the events of the given names that the bots' actors (or anyone)
// cause, by name.
class EventCounter {
public:
    explicit EventCounter(const std::vector<const char*>& names) {
        for (const char* name : names) {
            EventSystem::EventManager::Get().AddListener(EventSystem::EventType(name), &registry,
                                                         [this](const EventSystem::IEvent& event) {
                                                             ++counts[event.GetName()];
                                                             if (onEvent) onEvent(event);
                                                             return false;
                                                         });
        }
    }
    std::size_t Count(const std::string& name) const {
        const auto found = counts.find(name);
        return found != counts.end() ? found->second : 0;
    }
    std::function<void(const EventSystem::IEvent&)> onEvent;

private:
    std::map<std::string, std::size_t> counts;
    EventSystem::EventRegistry registry;
};

ScriptedPlay::Options Start(bool skipTutorial) {
    ScriptedPlay::Options options;
    options.skipTutorial = skipTutorial;
    return options;
}

}  // namespace

namespace {

std::vector<std::shared_ptr<AI::BotGameView>> AllBots() {
    std::vector<std::shared_ptr<AI::BotGameView>> bots;
    if (AI::AIMan* ai = AI::AIMan::Get()) {
        for (const auto& team : ai->GetTeams()) {
            bots.insert(bots.end(), team->GetBots().begin(), team->GetBots().end());
        }
    }
    return bots;
}

float Distance(const Geometry::Vector3& a, const Geometry::Vector3& b) {
    return Geometry::Length(Geometry::Subtract(a, b));
}

TEST(ScriptedBots, BothTeamsPlayInTheGameAPlayerStarts) {
    ScriptedPlay play(Start(/*skipTutorial*/ true));
    ASSERT_TRUE(play.IsUp());
    ASSERT_TRUE(play.WaitForLocalPlayer());
    std::map<std::uint16_t, std::size_t> throwsBy;
    EventCounter events({"LtoVUpdateThrowBlock"});
    events.onEvent = [&](const EventSystem::IEvent& event) {
        if (const auto* t = event.GetDataAs<EventTypes::EventUpdateThrowBlockData>()) {
            ++throwsBy[t->throwerId];
        }
    };
    const auto bots = AllBots();
    ASSERT_GE(bots.size(), 6u);
    std::map<std::uint16_t, Geometry::Vector3> start;
    for (const auto& bot : bots) start[bot->GetActorId()] = bot->GetPlayer()->GetPosition();

    std::set<std::string> goals;
    for (int frame = 0; frame < 300; ++frame) {
        play.Frame(33);
        for (const auto& bot : bots) goals.insert(bot->GetGoalName());
    }
    // Every team has its bots; they spread out from their spawn points,
    // guard and attack, and throw at each other.
    std::size_t moved = 0, threw = 0;
    for (const auto& bot : bots) {
        if (Distance(start[bot->GetActorId()], bot->GetPlayer()->GetPosition()) > 3.0f) ++moved;
        if (throwsBy[bot->GetActorId()] > 0) ++threw;
    }
    EXPECT_GE(moved, bots.size() / 2) << "bots that moved";
    EXPECT_GE(threw, 2u) << "bots that threw";
    EXPECT_TRUE(goals.count("GUARD")) << "no bot guarded";
    EXPECT_TRUE(goals.count("STRATEGY") || goals.count("ATTACK")) << "no bot attacked";
}

// Steps: the flags stand on plateaus six blocks high at either end, reached by
// staircases of one-block steps. In the game a player starts, the bots climb
// the other team's staircase.
TEST(ScriptedBots, OnStepsBotsClimbTheOtherTeamsStaircase) {
    ScriptedPlay::Options options = Start(/*skipTutorial*/ true);
    options.level = 3;
    ScriptedPlay play(options);
    ASSERT_TRUE(play.IsUp());
    ASSERT_TRUE(play.WaitForLocalPlayer());
    const auto bots = AllBots();
    ASSERT_GE(bots.size(), 6u);
    // A plateau's top is 6 above the ground and its edge 44 from the middle;
    // team 0 holds the west (x < 0).
    const auto onTheOtherPlateau = [](const AI::BotGameView& bot) {
        const GameLogicView::Player* player = bot.GetPlayer();
        if (player == nullptr || player->IsDead()) return false;
        const Geometry::Vector3 p = player->GetPosition();
        const float side = bot.GetTeam() == 0 ? 1.0f : -1.0f;
        return p.y > 6.5f && p.x * side > 44.0f;
    };
    EXPECT_TRUE(play.FramesUntil(
        [&] {
            for (const auto& bot : bots) {
                if (onTheOtherPlateau(*bot)) return true;
            }
            return false;
        },
        3600, 33))
        << "no bot came up the other team's plateau within two minutes";
}

// Waits for the bot that takes up the local player's tutorial.
void WaitForTutor(ScriptedPlay& play, AI::BotGameView*& tutor, AI::HumanMember*& pupil) {
    ASSERT_TRUE(play.WaitForLocalPlayer());
    const std::uint16_t me = play.View().GetLocalPlayerId();
    ASSERT_TRUE(play.FramesUntil(
        [&] {
            for (const auto& bot : AllBots()) {
                if (bot->GetGoalName() != "TUTORIAL") continue;
                tutor = bot.get();
                pupil = bot->GetTeamMan()->FindHuman(me);
            }
            return tutor != nullptr;
        },
        300, 33));
    ASSERT_NE(pupil, nullptr);
}

// A new player's game, once a bot has taken up the player's tutorial.
class ScriptedTutorial : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play.IsUp());
        WaitForTutor(play, tutor, pupil);
    }

    ScriptedPlay play{Start(/*skipTutorial*/ false)};
    AI::HumanMember* pupil = nullptr;
    AI::BotGameView* tutor = nullptr;
};

TEST_F(ScriptedTutorial, ANewPlayersTutorWalksUpAndTeachesEveryLessonInTurn) {
    EXPECT_EQ(pupil->tutor, tutor->GetActorId());
    std::vector<std::string> lines;
    EventCounter bubbles({"LtVCreateSpeechBubble"});
    bubbles.onEvent = [&](const EventSystem::IEvent& event) {
        const auto* line = event.GetDataAs<EventTypes::EventCommandCreateSpeechBubbleData>();
        if (line != nullptr && line->actorId == tutor->GetActorId() && line->tutorial == 1) {
            lines.push_back(line->text);
        }
    };
    ASSERT_TRUE(play.FramesUntil(
        [&] {
            const AI::StateMachine* top = tutor->GetStateMachine();
            return top != nullptr && top->GetName() == "Tutorial";
        },
        600, 33))
        << "the tutor did not arrive";
    // It stops within 4 units (the last frame's step may carry it a little
    // further in), facing the player, and starts with the intro.
    play.Frames(30, 33);
    EXPECT_LE(Distance(tutor->GetPlayer()->GetPosition(), play.LocalActor()->GetPosition()), 4.0f);
    ASSERT_EQ(tutor->GetStateMachine()->GetName(), "Tutorial");
    EXPECT_GE(lines.size(), 1u) << "no intro line";
    // The tutor's machine stays the tutorial until the lessons are over.
    const auto reaches = [&](int substate, int frames) {
        return play.FramesUntil(
            [&] {
                const AI::StateMachine* lesson = tutor->GetStateMachine();
                return lesson != nullptr && lesson->GetName() == "Tutorial" &&
                       lesson->GetSubstate() == substate;
            },
            frames, 33);
    };

    // Throwing: the left button.
    ASSERT_TRUE(reaches(AI::Tutorial::THROW, 150));
    play.MouseButton(SDL_BUTTON_LEFT, true);
    play.Frames(2, 33);
    play.MouseButton(SDL_BUTTON_LEFT, false);
    ASSERT_TRUE(play.FramesUntil([&] { return pupil->hasThrown; }, 30, 33));
    ASSERT_TRUE(reaches(AI::Tutorial::PICK_UP, 10));
    EXPECT_FALSE(pupil->tutorialDone);

    // Picking up: E on a block in reach. One is dropped just ahead, so that
    // the lesson goes on where the tutor stands. A dropped block is a bomb,
    // which sets off in a random direction: this one is held still.
    const Geometry::Vector3 facing = GameLogicView::GameScreen::Facing(*play.Camera());
    Geometry::Vector3 ahead{facing.x, 0.0f, facing.z};
    ASSERT_TRUE(Geometry::TryNormalize(ahead));
    const Geometry::Vector3 here = play.LocalActor()->GetPosition();
    const Geometry::Vector3 drop{here.x + 2.0f * ahead.x, here.y, here.z + 2.0f * ahead.z};
    EventSystem::SafeQueueEvent(new EventTypes::EventCommandCreateBlock(drop));
    GameLogicView::ActorPtr dropped;
    ASSERT_TRUE(play.FramesUntil(
        [&] {
            for (const auto& [id, block] : play.Logic()->GetBlockMan()->GetAllBlocks()) {
                if (block->GetActor() && Distance(block->GetActor()->GetPosition(), drop) < 1.0f) {
                    dropped = block->GetActor();
                }
            }
            return dropped != nullptr;
        },
        5, 33));
    dropped->SetPosition(drop);
    dropped->SetVelocity(Geometry::Vector3{0.0f, 0.0f, 0.0f});
    play.Frames(20, 33);
    ASSERT_TRUE(play.FramesUntil(
        [&] {
            play.Tap(SDL_SCANCODE_E);
            return pupil->holdsBlock;
        },
        15))
        << "the block was not picked up";
    ASSERT_TRUE(reaches(AI::Tutorial::FORM_SQUAD, 10));

    // A squad: the whistle (H) calls bots of the team to follow, and a
    // second whistle sends them off again.
    play.Tap(SDL_SCANCODE_H);
    ASSERT_TRUE(play.FramesUntil([&] { return pupil->whistled; }, 10, 33)) << "no squad formed";
    ASSERT_TRUE(reaches(AI::Tutorial::RELEASE_SQUAD, 10));
    play.Tap(SDL_SCANCODE_H);
    ASSERT_TRUE(play.FramesUntil([&] { return pupil->dismissed; }, 10, 33))
        << "the squad was not released";

    // Last the flag: the tutorial is done, and after its line the tutor goes
    // back to the game.
    ASSERT_TRUE(reaches(AI::Tutorial::FLAG, 10));
    EXPECT_TRUE(pupil->tutorialDone);
    EXPECT_TRUE(play.FramesUntil([&] { return tutor->GetGoalName() != "TUTORIAL"; }, 400, 33))
        << "the tutor stayed after the last lesson";
    // The AI manager sees it at its next update.
    EXPECT_TRUE(play.FramesUntil([] { return !AI::AIMan::Get()->IsTutorialRunning(); }, 2, 33));
    EXPECT_GE(lines.size(), 6u) << "a lesson went without its line";
}

// A player who walks off from the lesson cancels it: the tutor gives up, the
// tutorial counts as done, and the bots go back to the game.
TEST_F(ScriptedTutorial, WalkingOffCancelsTheTutorial) {
    ASSERT_TRUE(play.FramesUntil(
        [&] {
            const AI::StateMachine* top = tutor->GetStateMachine();
            return top != nullptr && top->GetName() == "Tutorial" &&
                   top->GetSubstate() == AI::Tutorial::THROW;
        },
        750, 33))
        << "the throw lesson did not start";

    // Walk off along the first direction that carries the player away, then
    // also sideways along the field, until the tutor gives up.
    bool walked = false;
    for (SDL_Scancode key : {SDL_SCANCODE_W, SDL_SCANCODE_S}) {
        const Geometry::Vector3 from = play.LocalActor()->GetPosition();
        play.Key(key, true);
        play.Frames(30, 33);
        if (Distance(from, play.LocalActor()->GetPosition()) > 3.0f) {
            walked = true;
            for (SDL_Scancode side : {SDL_SCANCODE_D, SDL_SCANCODE_A}) {
                play.Key(side, true);
                play.FramesUntil([&] { return pupil->tutorialDone; }, 450, 33);
                play.Key(side, false);
                if (pupil->tutorialDone) break;
            }
        }
        play.Key(key, false);
        play.Frames(2, 33);
        if (walked) break;
    }
    ASSERT_TRUE(walked) << "the player could not walk";
    EXPECT_TRUE(pupil->tutorialDone) << "the tutor did not give up";
    EXPECT_TRUE(play.FramesUntil([&] { return tutor->GetGoalName() != "TUTORIAL"; }, 60, 33));
    EXPECT_FALSE(AI::AIMan::Get()->IsTutorialRunning());
}

}  // namespace
