// The unattended host of the whole game clicks through the start menu in a
// window of any shape as a person would: it picks the level it was told with
// the level group's arrow, wherever the window's shape puts it, and hosts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/NetAutoplay.h"
#include "app/core/GlobalGameState.h"
#include "tests/TempPath.h"
#include "tests/support/ScriptedPlay.h"

namespace {

using namespace GameLogicView;
using TestSupport::ScriptedPlay;

constexpr int kLevel = 2;
constexpr int kFrameLimit = 3000;

struct Shape {
    int width, height;
};

class AutoplayMenus : public ::testing::TestWithParam<Shape> {};

TEST_P(AutoplayMenus, TheHostPicksItsLevelAndHosts) {
    ScriptedPlay::Options options;
    options.behindMenu = true;
    options.skipTutorial = true;
    options.width = GetParam().width;
    options.height = GetParam().height;
    ScriptedPlay play(options);
    ASSERT_TRUE(play.IsUp());
    const std::string stem = TestSupport::UniqueTempPath("autoplay_menus", "");
    auto autoplay = std::make_unique<NetAutoplay>(NetAutoplay::Role::Host, stem + "actors.txt",
                                                  stem + "holdings.txt");
    autoplay->ChooseLevel(kLevel);
    play.Runner().SetAutoplay(std::move(autoplay));
    ASSERT_TRUE(play.FramesUntil(
        [&] {
            return play.Runner().HasServerView() && play.View().IsGameRunning() &&
                   !play.View().IsMenuMode();
        },
        kFrameLimit))
        << "the hosted game did not start";
    EXPECT_EQ(GlobalGameState::Instance()->GetFlagValue(FLAG_LEVEL), kLevel);
}

INSTANTIATE_TEST_SUITE_P(WindowShapes, AutoplayMenus,
                         ::testing::Values(Shape{640, 480}, Shape{854, 480}),
                         [](const ::testing::TestParamInfo<Shape>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

}  // namespace
