// The game as a player starts it, played from a script: the level is drawn,
// the keyboard and the mouse move the local player and the camera, and Esc
// opens the in-game menu. Set VUMBA_WRITE_REFERENCE=1 to write a new
// reference picture (after the shipped art changed) instead of comparing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Gfx/gfx_camera.h"
#include "Screens/GameScreen.h"
#include "Screens/InGameMenu.h"
#include "app/core/GlobalGameState.h"
#include "tests/Gfx/ReferenceImage.h"
#include "tests/support/ScriptedPlay.h"

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

using Geometry::Vector3;
using TestSupport::ScriptedPlay;

const char* kReference = "tests/gameviews/data/scripted_level.png";

Vector3 Ground(Vector3 v) {
    v.y = 0.0f;
    return v;
}

// Where a horizontal step from a point in front of the camera goes on the
// screen: negative x is to the left.
float ScreenDx(ScriptedPlay& play, const Vector3& step) {
    auto camera = play.Camera();
    const Vector3 ahead = Geometry::Add(
        camera->GetEye(), Geometry::Scale(GameLogicView::GameScreen::Facing(*camera), 10.0f));
    Geometry::Vector2 from, to;
    Gfx::DrawScreen::Instance()->ProjectToScreen(ahead, from);
    Gfx::DrawScreen::Instance()->ProjectToScreen(Geometry::Add(ahead, step), to);
    return to.x - from.x;
}

// Holds a key for some frames and returns how far the local player went.
Vector3 Hold(ScriptedPlay& play, SDL_Scancode key, int frames) {
    const Vector3 start = play.LocalActor()->GetPosition();
    play.Key(key, true);
    play.Frames(frames);
    play.Key(key, false);
    play.Frames(2);
    return Geometry::Subtract(play.LocalActor()->GetPosition(), start);
}

class ScriptedPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play.IsUp());
        ASSERT_TRUE(play.WaitForLocalPlayer()) << "no local player after 200 frames";
        play.Frames(40);  // the player lands
        ASSERT_NE(play.Camera(), nullptr);
    }

    ScriptedPlay play;
};

TEST_F(ScriptedPlayTest, DrawsTheLevelFromThePlayersCamera) {
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = play.ReadFrame(width, height);
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 240);
    std::set<uint32_t> colours;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        colours.insert(pixels[i] << 16 | pixels[i + 1] << 8 | pixels[i + 2]);
    }
    EXPECT_GT(colours.size(), 50u) << "the frame is (nearly) one flat colour";
    EXPECT_EQ(play.Camera()->GetTag(), 0);
    EXPECT_EQ(play.Camera()->GetMode(), Gfx::Camera::MODE_FOLLOW);
    TestSupport::ExpectMatchesReference(pixels, width, height, kReference, 24,
                                        "scripted_level.png");
}

TEST_F(ScriptedPlayTest, WMovesForwardAndAMovesToTheScreensLeft) {
    const Vector3 facing = Ground(GameLogicView::GameScreen::Facing(*play.Camera()));
    const Vector3 forward = Ground(Hold(play, SDL_SCANCODE_W, 30));
    ASSERT_GT(Geometry::Length(forward), 0.5f);
    EXPECT_GT(Geometry::Dot(Geometry::Normalized(forward), Geometry::Normalized(facing)), 0.8f);

    play.Frames(20);  // the run forward comes to rest first
    const Vector3 left = Ground(Hold(play, SDL_SCANCODE_A, 30));
    ASSERT_GT(Geometry::Length(left), 0.5f);
    EXPECT_LT(ScreenDx(play, left), 0.0f) << "LEFT went to the screen's right";
    EXPECT_LT(std::fabs(Geometry::Dot(Geometry::Normalized(left), Geometry::Normalized(facing))),
              0.3f);
}

TEST_F(ScriptedPlayTest, SpaceJumps) {
    const float ground = play.LocalActor()->GetPosition().y;
    play.Key(SDL_SCANCODE_SPACE, true);
    float highest = ground;
    for (int i = 0; i < 20; ++i) {
        play.Frame();
        highest = std::max(highest, play.LocalActor()->GetPosition().y);
    }
    play.Key(SDL_SCANCODE_SPACE, false);
    EXPECT_GT(highest, ground + 0.3f);
}

// Space goes down and up again before the next frame reads the keyboard.
TEST_F(ScriptedPlayTest, ASpaceTapBetweenTwoFramesJumps) {
    const float ground = play.LocalActor()->GetPosition().y;
    play.Key(SDL_SCANCODE_SPACE, true);
    play.Key(SDL_SCANCODE_SPACE, false);
    float highest = ground;
    for (int i = 0; i < 20; ++i) {
        play.Frame();
        highest = std::max(highest, play.LocalActor()->GetPosition().y);
    }
    EXPECT_GT(highest, ground + 0.3f);
}

TEST_F(ScriptedPlayTest, TheMouseTurnsTheViewAndThePlayer) {
    const float yaw = play.Camera()->GetYaw();
    const Geometry::Quaternion before = play.LocalActor()->GetOrientation();
    for (int i = 0; i < 5; ++i) {
        play.MouseMove(60, 0);
        play.Frame();
    }
    play.Frames(3);
    EXPECT_GT(std::fabs(play.Camera()->GetYaw() - yaw), 0.5f);
    const Geometry::Quaternion after = play.LocalActor()->GetOrientation();
    EXPECT_GT(std::fabs(after.w - before.w) + std::fabs(after.y - before.y), 0.05f)
        << "the player did not turn with the view";
}

TEST_F(ScriptedPlayTest, EscOpensAndClosesTheInGameMenu) {
    const auto* state = GameLogicView::GlobalGameState::Instance();
    play.Tap(SDL_SCANCODE_ESCAPE);
    ASSERT_FALSE(play.View().GetScreens().empty());
    EXPECT_NE(dynamic_cast<GameLogicView::InGameMenu*>(play.View().GetScreens().back().get()),
              nullptr);
    EXPECT_TRUE(play.View().IsInGameMenuOpen());
    EXPECT_TRUE(state->GetFlag(GameLogicView::FLAG_PAUSED));

    // The game stands still under the menu: W does not move the player.
    EXPECT_LT(Geometry::Length(Ground(Hold(play, SDL_SCANCODE_W, 10))), 0.01f);

    play.Tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(play.View().IsInGameMenuOpen());
    EXPECT_FALSE(state->GetFlag(GameLogicView::FLAG_PAUSED));
    EXPECT_EQ(dynamic_cast<GameLogicView::InGameMenu*>(play.View().GetScreens().back().get()),
              nullptr);
}

}  // namespace
