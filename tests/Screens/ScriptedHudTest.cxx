// The HUD in the game as a player starts it (the real App, view and the
// shipped Config/ on SDL's offscreen driver): it stands above the game screen
// in a single-player game, its score slots are drawn into the frame, a
// capture by the local side puts a gold star on a slot that stays, and the
// menus pushed above the HUD cover it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "Screens/HudScreen.h"
#include "Screens/InGameMenu.h"
#include "Screens/LevelFailedScreen.h"
#include "gamelogic/PlayerManager.h"
#include "gameviews/SceneViews.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewPlayer.h"
#include "gameviews/ViewPlayerMan.h"
#include "gamelogic/Player.h"
#include "input/MouseCursor.h"
#include "app/core/GlobalGameState.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "tests/support/ScriptedPlay.h"

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

using GameLogicView::HudScreen;
using TestSupport::ScriptedPlay;

struct Box {
    float x, y, halfWidth, halfHeight;  // window fractions
};

// How many pixels of the box pass the test.
template <class Test>
int Count(const std::vector<uint8_t>& pixels, int width, int height, const Box& box, Test test) {
    int count = 0;
    const int x0 = std::max(0, static_cast<int>((box.x - box.halfWidth) * width));
    const int x1 = std::min(width - 1, static_cast<int>((box.x + box.halfWidth) * width));
    const int y0 = std::max(0, static_cast<int>((box.y - box.halfHeight) * height));
    const int y1 = std::min(height - 1, static_cast<int>((box.y + box.halfHeight) * height));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            if (test(p[0], p[1], p[2])) ++count;
        }
    }
    return count;
}

bool Red(int r, int g, int b) {
    return r > 170 && g < 120 && b < 120;
}
bool White(int r, int g, int b) {
    return r > 215 && g > 215 && b > 215;
}
bool Gold(int r, int g, int b) {
    return r > 200 && g > 150 && b < 110;
}

// The slot's box where the window shows it.
Box SlotIn(ScriptedPlay& game, const std::string& section) {
    const auto button = game.View().GetHud()->GetButtons().FindButton(section);
    EXPECT_NE(button, nullptr) << section;
    if (!button) return {};
    const Geometry::Vector2 centre = button->GetWindowCentre();
    return {centre.x, centre.y, button->GetWindowExtX(), button->GetExtY()};
}

class ScriptedHudTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play.IsUp());
        ASSERT_TRUE(play.WaitForLocalPlayer()) << "no local player after 200 frames";
        play.Frames(10);
    }

    Box Slot(const std::string& section) { return SlotIn(play, section); }

    ScriptedPlay play;
};

TEST_F(ScriptedHudTest, TheHudStandsAboveTheGameAndDrawsTheScore) {
    HudScreen* hud = play.View().GetHud();
    ASSERT_NE(hud, nullptr) << "[VIEW] HudEnable is on in the shipped Config.ini";
    const auto& screens = play.View().GetScreens();
    ASSERT_GE(screens.size(), 2u);
    EXPECT_EQ(screens[1].get(), hud);
    EXPECT_FALSE(hud->IsModal());

    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = play.ReadFrame(width, height);
    ASSERT_FALSE(pixels.empty());
    // The Angel slots hold the red Demon flags the Angels are after.
    for (const char* slot : {"AngelMarker1Flag", "AngelMarker2Flag", "AngelMarker3Flag"}) {
        EXPECT_GT(Count(pixels, width, height, Slot(slot), Red), 2) << slot;
    }
    // The sky beside them has none.
    EXPECT_EQ(Count(pixels, width, height, {0.5f, 0.05f, 0.02f, 0.027f}, Red), 0);
}

TEST_F(ScriptedHudTest, ThePouchBlocksWearTheirTeamsColour) {
    HudScreen* hud = play.View().GetHud();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(play.FramesUntil([&] { return !hud->GetPouch().GetBlocks().empty(); }, 60));
    play.Frames(60);  // the blocks settle along the curve
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = play.ReadFrame(width, height);
    ASSERT_FALSE(pixels.empty());
    // The local player is an Angel: its blocks are tinted blue, not grey.
    const auto& newest = hud->GetPouch().GetBlocks().back();
    const Box box{newest.screen.x, newest.screen.y, 0.02f, 0.025f};
    const auto blue = [](int r, int, int b) { return b > r + 40; };
    const auto grey = [](int r, int g, int b) {
        return std::abs(r - g) < 12 && std::abs(g - b) < 12 && r > 90;
    };
    EXPECT_GT(Count(pixels, width, height, box, blue), 20);
    EXPECT_LT(Count(pixels, width, height, box, grey), Count(pixels, width, height, box, blue));
}

TEST_F(ScriptedHudTest, ACaptureByTheLocalSideChangesItsSlot) {
    const uint8_t team = play.View().GetLocalTeam();
    ASSERT_LE(team, 1);
    const Box box = Slot(team == 0 ? "AngelMarker1Flag" : "DemonMarker1Flag");
    int width = 0, height = 0;
    const std::vector<uint8_t> before = play.ReadFrame(width, height);

    // The other team's flag, taken and brought home by the local player.
    const uint8_t flagTeam = team == 0 ? 1 : 0;
    const uint16_t me = play.View().GetLocalPlayerId();
    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateFlagGrabbed(me, 900, team, flagTeam));
    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateFlagCaptured(me, flagTeam == 0 ? 1 : 0,
                                                                        flagTeam, 900, {0, 0, 0}));
    play.Frames(3);

    const auto& marker = play.View().GetHud()->GetScore().GetMarkers()[team == 0 ? 0 : 3];
    EXPECT_EQ(marker.state, GameLogicView::HUD_FLAG_CAPTURED);
    EXPECT_EQ(marker.player, me);
    EXPECT_EQ(marker.icon->GetUpImage(), GameLogicView::HudScoreMan::kOwnCaptureImage);
    const std::vector<uint8_t> after = play.ReadFrame(width, height);
    if (const char* out = std::getenv("VUMBA_HUD_PICTURE")) play.SaveFrame(out);
    ASSERT_EQ(after.size(), before.size());
    // The slot's flag fades and the gold star shows over it.
    int changed = 0;
    const int x0 = static_cast<int>((box.x - box.halfWidth) * width);
    const int x1 = static_cast<int>((box.x + box.halfWidth) * width);
    const int y0 = static_cast<int>((box.y - box.halfHeight) * height);
    const int y1 = static_cast<int>((box.y + box.halfHeight) * height);
    for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y) {
        for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x) {
            const size_t i = (static_cast<size_t>(y) * width + x) * 4;
            int difference = 0;
            for (int c = 0; c < 3; ++c) difference += std::abs(after[i + c] - before[i + c]);
            if (difference > 60) ++changed;
        }
    }
    EXPECT_GT(changed, 10) << "the slot looks as before";
    EXPECT_GT(Count(after, width, height, box, Gold), Count(before, width, height, box, Gold));
}

// The local player's respawn countdown, golden below the middle of the window.
const Box kCountdown{0.5f, 0.6f, 0.1f, 0.08f};
// Inside the menus' panels.
const Box kPanel{0.5f, 0.5f, 0.47f, 0.47f};

// A menu pushed above the HUD in a game: its veil and panel lie over the
// score's red flags, the red flag markers and the golden countdown of a
// player who just died, so none of them shows bright through.
TEST_F(ScriptedHudTest, MenusAboveTheHudCoverItsSlotsMarkersAndTexts) {
    using GameLogicView::InGameMenu;
    using GameLogicView::LevelFailedScreen;
    const struct {
        const char* what;
        std::function<void()> open;
        std::function<bool()> isOpen;
    } menus[] = {
        {"the pause menu", [&] { play.Tap(SDL_SCANCODE_ESCAPE); },
         [&] {
             return dynamic_cast<InGameMenu*>(play.View().GetScreens().back().get()) != nullptr;
         }},
        {"the level-failed panel",
         [&] {
             EventSystem::SafeQueueEvent(
                 new EventTypes::EventUpdateLevelFailed("Levels/made-up.bmp"));
         },
         [&] {
             return dynamic_cast<LevelFailedScreen*>(play.View().GetScreens().back().get()) !=
                    nullptr;
         }},
    };
    const uint16_t me = play.View().GetLocalPlayerId();
    for (const auto& menu : menus) {
        GameLogicView::PlayerManager& players = play.Logic()->GetPlayerManager();
        ASSERT_TRUE(play.FramesUntil([&] { return !players.GetPlayer(me)->IsDead(); }, 600))
            << menu.what << ": the player is not back";
        players.GetPlayer(me)->Kill({1, 0, 0}, play.LocalActor()->GetPosition(), players, 0xFFFF,
                                    0.0f);
        play.Frames(12);  // the first number drops in
        int width = 0, height = 0;
        std::vector<uint8_t> pixels = play.ReadFrame(width, height);
        ASSERT_GT(Count(pixels, width, height, kCountdown, Gold), 20)
            << menu.what << ": no countdown to cover";
        if (const char* out = std::getenv("VUMBA_HUD_PICTURE")) {
            play.SaveFrame(std::string(out) + "-before-" + std::to_string(&menu - menus) + ".png");
        }
        ASSERT_GT(Count(pixels, width, height, kPanel, Red), 5)
            << menu.what << ": no red flags to cover";

        menu.open();
        ASSERT_TRUE(play.FramesUntil(menu.isOpen, 10)) << menu.what;
        play.Frame();
        pixels = play.ReadFrame(width, height);
        if (const char* out = std::getenv("VUMBA_HUD_PICTURE")) {
            play.SaveFrame(std::string(out) + "-" + std::to_string(&menu - menus) + ".png");
        }
        EXPECT_EQ(Count(pixels, width, height, kPanel, Red), 0) << menu.what;
        EXPECT_EQ(Count(pixels, width, height, kCountdown, Gold), 0) << menu.what;
        // Nor do the glows of the scene's and the pouch's particles; only
        // the cursor is white.
        const Input::MouseCursor* cursor = Input::MouseCursor::Get();
        ASSERT_NE(cursor, nullptr);
        const Box pointer{cursor->x, cursor->y, 0.06f, 0.08f};
        EXPECT_EQ(Count(pixels, width, height, kPanel, White),
                  Count(pixels, width, height, pointer, White))
            << menu.what;

        // Back to the game: the HUD shows again.
        if (&menu == menus) {
            play.Tap(SDL_SCANCODE_ESCAPE);
            ASSERT_TRUE(play.FramesUntil([&] { return !menu.isOpen(); }, 10));
            play.Frame();
            pixels = play.ReadFrame(width, height);
            EXPECT_GT(Count(pixels, width, height, kPanel, Red), 5) << "the HUD after the menu";
        }
    }
}

// A bot that scored and goes for the next flag keeps its capture on the
// score: the star stays while the bot carries, drops and loses that flag.
TEST_F(ScriptedHudTest, ACaptureMarkStaysWhenItsScorerTakesTheNextFlag) {
    const uint8_t team = play.View().GetLocalTeam();
    ASSERT_LE(team, 1);
    const uint8_t flagTeam = team == 0 ? 1 : 0;
    // A teammate of the local player, as the logic has them.
    uint16_t bot = 0xFFFF;
    for (const auto& [id, player] : play.View().GetScene()->GetPlayers().GetPlayers()) {
        if (id != play.View().GetLocalPlayerId() && player->GetActor() &&
            player->GetActor()->GetTeam() == team) {
            bot = id;
        }
    }
    ASSERT_NE(bot, 0xFFFF);
    const Box slot = Slot(team == 0 ? "AngelMarker1Flag" : "DemonMarker1Flag");
    const auto& markers = play.View().GetHud()->GetScore().GetMarkers();
    const size_t first = team == 0 ? 0 : 3;
    int width = 0, height = 0;
    const auto goldInSlot = [&] {
        const std::vector<uint8_t> pixels = play.ReadFrame(width, height);
        return Count(pixels, width, height, slot, Gold);
    };
    const int before = goldInSlot();

    using namespace EventTypes;
    const uint8_t capturing = flagTeam == 0 ? 1 : 0;
    EventSystem::SafeQueueEvent(new EventUpdateFlagGrabbed(bot, 901, team, flagTeam));
    EventSystem::SafeQueueEvent(new EventUpdateFlagCaptured(bot, capturing, flagTeam, 901, {}));
    play.Frames(3);
    ASSERT_EQ(markers[first].state, GameLogicView::HUD_FLAG_CAPTURED);
    const int star = goldInSlot();
    ASSERT_GT(star, before) << "no star for the capture";

    const struct {
        const char* what;
        std::function<void()> send;
    } next[] = {
        {"grabs the next flag",
         [&] { EventSystem::SafeQueueEvent(new EventUpdateFlagGrabbed(bot, 902, team, flagTeam)); }},
        {"drops it",
         [&] { EventSystem::SafeQueueEvent(new EventUpdateFlagDropped(bot, 902, team, flagTeam)); }},
        {"hears late of the first flag's drop",
         [&] { EventSystem::SafeQueueEvent(new EventUpdateFlagDropped(bot, 901, team, flagTeam)); }},
        {"sees the next flag go home",
         [&] {
             EventSystem::SafeQueueEvent(new EventUpdateFlagRecovered(902, flagTeam, 0xFFFF, {}, {}));
         }},
    };
    for (const auto& step : next) {
        step.send();
        play.Frames(3);
        EXPECT_EQ(markers[first].state, GameLogicView::HUD_FLAG_CAPTURED) << step.what;
        EXPECT_EQ(goldInSlot(), star) << step.what;
    }
    EXPECT_EQ(play.View().GetHud()->GetScore().GetCaptures(team), 1);
}

// In a 2:1 window (as 1280 x 640) the score keeps to the left edge at its own shape:
// the slots stand where a 4:3 window has them, measured in pixels from the
// left edge and the top, and their flag icons are as wide as they are high.
TEST(ScriptedWideHudTest, TheScoreKeepsToTheLeftEdgeAtItsShape) {
    ScriptedPlay::Options wide;
    wide.width = 480;
    wide.height = 240;
    ScriptedPlay game(wide);
    ASSERT_TRUE(game.IsUp());
    ASSERT_TRUE(game.WaitForLocalPlayer());
    game.Frames(10);
    ASSERT_NE(game.View().GetHud(), nullptr);
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = game.ReadFrame(width, height);
    ASSERT_EQ(width, 480);
    for (const char* section : {"AngelMarker1Flag", "AngelMarker3Flag"}) {
        const Box slot = SlotIn(game, section);
        const auto button = game.View().GetHud()->GetButtons().FindButton(section);
        // As far from the left edge, in pixels, as in a 320 x 240 window.
        EXPECT_NEAR(slot.x * width, button->GetX() * 320.0f, 1.0f) << section;
        EXPECT_NEAR(slot.halfWidth * width, slot.halfHeight * height, 0.5f) << section;
        EXPECT_GT(Count(pixels, width, height, slot, Red), 2) << section;
    }
}

}  // namespace
