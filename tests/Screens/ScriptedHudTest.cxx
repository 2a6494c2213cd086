// The HUD in the game as a player starts it (the real App, view and the
// shipped Config/ on SDL's offscreen driver): it stands above the game screen
// in a single-player game, its score slots are drawn into the frame, and a
// capture by the local side puts a gold star on a slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Screens/HudScreen.h"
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
