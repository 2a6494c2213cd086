// What the unattended network player says about a game, as the scripts that
// wait for its lines read it: a join whose game never starts is a failure,
// the game behind the menus that starts after it is not the joined one, and
// a won game says which team won after how long.
#include "app/NetAutoplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "tests/util/ScopedTempDir.h"

namespace {

using GameLogicView::NetAutoplay;

TEST(NetAutoplayTest, SaysAJoinFailedWhenItsGameEndsBeforeItStartsAndWhoWonAPlayedGame) {
    // Events as the game sends them: a game view with the local player is a
    // network game being set up, one without is the game behind the menus.
    const auto realView = [] {
        return std::make_shared<EventTypes::EventUpdateInitializeGameView>(0);
    };
    const auto backdropView = [] {
        return std::make_shared<EventTypes::EventUpdateInitializeGameView>(1);
    };
    const auto start = [] { return std::make_shared<EventTypes::EventUpdateStartGame>(); };
    const auto over = [] { return std::make_shared<EventTypes::EventUpdateGameOver>(0xFF, 0); };
    const auto won = [] { return std::make_shared<EventTypes::EventUpdateTeamVictory>(1); };
    struct Case {
        const char* what;
        NetAutoplay::Role role;
        std::vector<EventSystem::IEventPtr> events;
        std::vector<std::string> said;
        std::vector<std::string> notSaid;
    };
    const Case cases[] = {
        {"a join that plays", NetAutoplay::Role::Join, {realView(), start()},
         {"game started"}, {"join failed"}},
        {"the host silent before the game started", NetAutoplay::Role::Join,
         {realView(), over(), backdropView(), start()}, {"join failed"}, {"game started"}},
        {"a game that ends after it started", NetAutoplay::Role::Join,
         {realView(), start(), over(), backdropView(), start()}, {"game started", "game over"},
         {"join failed"}},
        {"a host's game set up and ended", NetAutoplay::Role::Host, {realView(), over()}, {},
         {"join failed"}},
        {"a host's game won", NetAutoplay::Role::Host, {realView(), start(), won(), over()},
         {"team 1 won after 0 s of play"}, {}},
        {"the game behind the menus won", NetAutoplay::Role::Host, {backdropView(), start(), won()},
         {}, {"won after"}},
    };
    TestSupport::ScopedTempDir folder;
    for (const Case& c : cases) {
        NetAutoplay autoplay(c.role, folder.File("actors.txt"), folder.File("holdings.txt"));
        testing::internal::CaptureStdout();
        for (const auto& event : c.events) EventSystem::EventManager::Get().TriggerEvent(*event);
        const std::string said = testing::internal::GetCapturedStdout();
        for (const std::string& line : c.said) {
            EXPECT_NE(said.find("autoplay: " + line), std::string::npos) << c.what << ": " << said;
        }
        for (const std::string& line : c.notSaid) {
            EXPECT_EQ(said.find("autoplay: " + line), std::string::npos) << c.what << ": " << said;
        }
    }
}

}  // namespace
