// What a player sees of the game in windows of any shape, in the game as a
// player starts it: the scene widens with the window instead of stretching
// (a block seen face-on stays square), and the respawn countdown plays its
// text effect in the middle of the window. Set VUMBA_WRITE_REFERENCE=1 to
// write new reference pictures (after the shipped art changed) instead of
// comparing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawobj.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_spatial.h"
#include "gamelogic/Player.h"
#include "gamelogic/PlayerManager.h"
#include "tests/Gfx/ReferenceImage.h"
#include "tests/support/ScriptedPlay.h"

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

using Geometry::Vector3;
using TestSupport::ScriptedPlay;

struct Frame {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;

    const uint8_t* At(int x, int y) const {
        return &pixels[(static_cast<size_t>(y) * width + x) * 4];
    }
    // The middle part of the frame, as a picture of its own.
    Frame Crop(int x0, int y0, int w, int h) const {
        Frame out;
        out.width = w;
        out.height = h;
        for (int y = y0; y < y0 + h; ++y) {
            const uint8_t* row = At(x0, y);
            out.pixels.insert(out.pixels.end(), row, row + static_cast<size_t>(w) * 4);
        }
        return out;
    }
};

Frame Read(const ScriptedPlay& play) {
    Frame frame;
    frame.pixels = play.ReadFrame(frame.width, frame.height);
    return frame;
}

ScriptedPlay::Options Window(int width, int height) {
    ScriptedPlay::Options options;
    options.width = width;
    options.height = height;
    options.skipTutorial = true;
    return options;
}

// ---- a block seen face-on ------------------------------------------------------

struct Shape {
    int width, height;
    const char* reference;
};

class SquareBlock : public ::testing::TestWithParam<Shape> {};

// The game's block, alone high above the level, seen from straight below
// against the plain top of the sky: its face is a square on the screen.
TEST_P(SquareBlock, StaysSquareInTheWindow) {
    const Shape shape = GetParam();
    ScriptedPlay play(Window(shape.width, shape.height));
    ASSERT_TRUE(play.IsUp());
    ASSERT_TRUE(play.WaitForLocalPlayer());
    play.Frames(20);

    const Vector3 block{0.0f, 90.0f, 0.0f};
    Gfx::GfxState look;
    ASSERT_TRUE(Gfx::GfxEngine::Instance()->RequestState(0, look));
    std::shared_ptr<Gfx::IDrawObj> object;
    Gfx::Spatial::CreateObjectOriented(*Gfx::DrawScreen::Instance(), object, 60000, block,
                                       Geometry::IdentityQuaternion, {1.0f, 1.0f, 1.0f}, look);
    const std::shared_ptr<Gfx::Camera> camera = play.Camera();
    ASSERT_NE(camera, nullptr);
    camera->LookAtPoint(block);
    camera->SetEye({block.x, block.y - 4.0f, block.z - 0.02f});
    play.Frames(3);
    const Frame frame = Read(play);
    ASSERT_EQ(frame.width, shape.width);
    ASSERT_EQ(frame.height, shape.height);

    // The block's extent in the middle of the window, against the sky there.
    const int x0 = frame.width / 4, x1 = frame.width * 3 / 4;
    const int y0 = frame.height / 4, y1 = frame.height * 3 / 4;
    const uint8_t* sky = frame.At(x0, y0);
    int left = x1, right = x0 - 1, top = y1, bottom = y0 - 1;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = frame.At(x, y);
            const int difference =
                std::abs(p[0] - sky[0]) + std::abs(p[1] - sky[1]) + std::abs(p[2] - sky[2]);
            if (difference < 60) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    const int width = right - left + 1, height = bottom - top + 1;
    // One unit seen from 3.5 units (the face's distance) through the player
    // camera's 45 degree field of view (Config/Graphics/gfxGameAssets.ini).
    const float expected = shape.height / (2.0f * 3.5f * 0.414214f);
    EXPECT_NEAR(height, expected, 3.0f);
    EXPECT_NEAR(width, height, 2.0f) << "the block's face is " << width << " x " << height;
    TestSupport::ExpectMatchesReference(
        frame.Crop(x0, y0, x1 - x0, y1 - y0).pixels, x1 - x0, y1 - y0,
        std::string("tests/gameviews/data/") + shape.reference, 24, shape.reference);
    Gfx::DrawScreen::Instance()->GetSpatial()->DestroyObject(60000);
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, SquareBlock,
                         ::testing::Values(Shape{320, 240, "square_block_4x3.png"},
                                           Shape{480, 270, "square_block_16x9.png"},
                                           Shape{320, 160, "square_block_2x1.png"}));

// ---- the respawn countdown --------------------------------------------------------

bool Gold(const uint8_t* p) {
    return p[0] > 190 && p[1] > 130 && p[2] < 110 && p[0] > p[2] + 100;
}
int Brightness(const uint8_t* p) {
    return p[0] + p[1] + p[2];
}

// The middle of the window and below it, where the countdown stands.
struct Middle {
    int x0, x1, y0, y1;
    explicit Middle(const Frame& frame)
        : x0(frame.width * 3 / 10),
          x1(frame.width * 7 / 10),
          y0(frame.height * 2 / 10),
          y1(frame.height * 8 / 10) {}
};

int GoldPixels(const Frame& frame) {
    const Middle m(frame);
    int count = 0;
    for (int y = m.y0; y < m.y1; ++y) {
        for (int x = m.x0; x < m.x1; ++x) count += Gold(frame.At(x, y)) ? 1 : 0;
    }
    return count;
}

// Pixels just right of and below the number that are not the number and are
// darker than once the number is gone: its shadow.
int ShadowPixels(const Frame& shown, const Frame& gone) {
    const Middle m(shown);
    int count = 0;
    for (int y = m.y0; y < m.y1; ++y) {
        for (int x = m.x0; x < m.x1; ++x) {
            if (Gold(shown.At(x, y))) continue;
            bool besideTheNumber = false;
            for (int d = 1; d <= 3 && !besideTheNumber; ++d) {
                besideTheNumber = Gold(shown.At(x - d, y - d)) || Gold(shown.At(x - d, y)) ||
                                  Gold(shown.At(x, y - d));
            }
            if (besideTheNumber && Brightness(shown.At(x, y)) + 60 < Brightness(gone.At(x, y))) {
                ++count;
            }
        }
    }
    return count;
}

// After a death each whole second left shows as a golden number with a dark
// shadow that comes in, holds and fades away before the next one, so the
// middle of the window pulses once a second.
TEST(RespawnCountdown, EachSecondPulsesInTheMiddleOfAWideWindow) {
    ScriptedPlay play(Window(480, 270));
    ASSERT_TRUE(play.IsUp());
    ASSERT_TRUE(play.WaitForLocalPlayer());
    play.Frames(20);
    const int before = GoldPixels(Read(play));

    const uint16_t me = play.View().GetLocalPlayerId();
    GameLogicView::PlayerManager& players = play.Logic()->GetPlayerManager();
    GameLogicView::Player* player = players.GetPlayer(me);
    ASSERT_NE(player, nullptr);
    player->Kill({0.0f, 0.0f, 1.0f}, play.LocalActor()->GetPosition(), players, me, 1.0f);

    // 16 ms frames for 2.5 s: the first numbers come and go.
    std::vector<int> gold;
    Frame brightest;
    int most = 0, pulses = 0;
    bool shown = false;
    int shadow = -1;
    for (int i = 0; i < 156; ++i) {
        play.Frame();
        Frame frame = Read(play);
        const int count = GoldPixels(frame) - before;
        if (count > most) {
            most = count;
            brightest = frame;
        }
        if (!shown && count > 150) {
            shown = true;
            ++pulses;
        } else if (shown && count < 20) {
            shown = false;
            if (shadow < 0) shadow = ShadowPixels(brightest, frame);
        }
        if (std::getenv("VUMBA_COUNTDOWN_PICTURE") && i == 80) {
            play.SaveFrame(std::getenv("VUMBA_COUNTDOWN_PICTURE"));
        }
    }
    EXPECT_GT(most, 150) << "no golden number in the middle";
    // Shown, faded out, shown again: a bare number would stay.
    EXPECT_GE(pulses, 2);
    EXPECT_GT(shadow, most / 6) << "the number has no shadow";
}

}  // namespace
