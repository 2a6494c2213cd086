// Menu actions: each action name against the set-up flags it leaves and the
// events it sends, in order.
#include <gtest/gtest.h>

#include <map>

#include "INI/IniFile.h"
#include "Screens/ScreenActions.h"
#include "tests/Screens/ScreenTestSupport.h"

using namespace GameLogicView;
using namespace ScreenTests;

namespace {

// One case gives the flags to set before the action, the flag values expected after it, and the
// event names expected in order.
struct ActionCase {
    std::string action;
    std::map<GameFlag, uint8_t> before;
    std::map<GameFlag, uint8_t> after;  // flags not named stay as before
    std::vector<std::string> events;
};

// Test names and failures show the action, not the bytes of the case.
void PrintTo(const ActionCase& c, std::ostream* out) {
    *out << '"' << c.action << '"';
}

class ScreenActionsTest : public CleanFlowTest, public ::testing::WithParamInterface<ActionCase> {
protected:
};

// Sets the case's starting flags, takes a snapshot of every flag, overlays the expected changes
// and dispatches the action. It then compares the sent events and each flag in turn, so any flag
// the case does not name must be unchanged.
TEST_P(ScreenActionsTest, LeavesFlagsAndSendsEvents) {
    const ActionCase& c = GetParam();
    GlobalGameState& state = *GlobalGameState::Instance();
    for (const auto& [flag, value] : c.before) state.SetFlag(flag, value);
    std::vector<uint8_t> expected(FLAG_COUNT);
    // The snapshot is taken after the starting flags are applied, so whatever state came before
    // the test counts as the baseline.
    for (std::size_t i = 0; i < FLAG_COUNT; ++i) expected[i] = state.GetFlagValue(i);
    for (const auto& [flag, value] : c.after) expected[flag] = value;

    FlowRecorder recorder;
    ScreenActions::Dispatch(c.action);
    EXPECT_EQ(recorder.Flush(), c.events);
    for (std::size_t i = 0; i < FLAG_COUNT; ++i) {
        EXPECT_EQ(state.GetFlagValue(i), expected[i]) << "flag " << i;
    }
}

const std::string kOver0 = "LtVGameOver 255 0";

// "GoBack" and "StopPlaying" shut down the net logic when the client flag is set and the net view
// when it is not, and both clear multiplayer. "StartGame" sends the game over first in both cases.
// "Level3" with a capital L is not a known name and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    EveryAction, ScreenActionsTest,
    ::testing::Values(
        ActionCase{"closescreen", {}, {}, {"VtVCloseScreen"}},
        ActionCase{"mainMenuStart", {}, {}, {"VtVSpawnStartGameMenu"}},
        ActionCase{"mainMenuJoin",
                   {},
                   {{FLAG_MULTIPLAYER, 1}, {FLAG_CLIENT, 1}},
                   {"VtLSetupMultiPlayer", "VtVSpawnJoinGameMenu"}},
        ActionCase{"mainMenuExit", {}, {}, {"LtVGameOver 255 1"}},
        ActionCase{"mainMenuOptions", {}, {}, {"VtVSpawnOptionsMenu"}},
        ActionCase{"mainMenuCredits", {}, {}, {"VtVSpawnCreditsMenu"}},
        ActionCase{"StartGameEndGameScreen", {}, {}, {"VtLInitializeGameLogic 0"}},
        ActionCase{"StartGameEndGameScreen", {{FLAG_MULTIPLAYER, 1}}, {}, {"VtLSetupMultiPlayer"}},
        ActionCase{"StartGame", {}, {}, {kOver0, "VtLInitializeGameLogic 0"}},
        ActionCase{"StartGame", {{FLAG_MULTIPLAYER, 1}}, {}, {kOver0, "VtLSetupMultiPlayer"}},
        ActionCase{"GoBack", {}, {}, {"VtVSpawnMainMenu"}},
        ActionCase{"GoBack",
                   {{FLAG_MULTIPLAYER, 1}, {FLAG_CLIENT, 1}},
                   {{FLAG_MULTIPLAYER, 0}},
                   {"VtLShutDownNetLogic", "VtVSpawnMainMenu"}},
        ActionCase{"GoBack",
                   {{FLAG_MULTIPLAYER, 1}},
                   {{FLAG_MULTIPLAYER, 0}},
                   {"VtLShutDownNetView", "VtVSpawnMainMenu"}},
        ActionCase{"KeepPlaying", {}, {}, {"VtVPlayerDoesntWantToStopPlayingEvenThoughTheyPaused"}},
        ActionCase{"StopPlaying", {}, {}, {kOver0}},
        ActionCase{"StopPlaying",
                   {{FLAG_MULTIPLAYER, 1}, {FLAG_CLIENT, 1}},
                   {{FLAG_MULTIPLAYER, 0}},
                   {"VtLShutDownNetLogic", kOver0}},
        ActionCase{"StopPlaying",
                   {{FLAG_MULTIPLAYER, 1}},
                   {{FLAG_MULTIPLAYER, 0}},
                   {"VtLShutDownNetView", kOver0}},
        ActionCase{"teamAngels", {{FLAG_TEAM, 1}}, {{FLAG_TEAM, 0}}, {}},
        ActionCase{"teamDemons", {}, {{FLAG_TEAM, 1}}, {}},
        ActionCase{"level0", {{FLAG_LEVEL, 3}}, {{FLAG_LEVEL, 0}}, {}},
        ActionCase{"level1", {}, {{FLAG_LEVEL, 1}}, {}},
        ActionCase{"level2", {}, {{FLAG_LEVEL, 2}}, {}},
        ActionCase{"level3", {}, {{FLAG_LEVEL, 3}}, {}},
        ActionCase{"level4", {}, {{FLAG_LEVEL, 4}}, {}},
        ActionCase{"modeCTF", {{FLAG_MODE, 1}}, {{FLAG_MODE, 0}}, {}},
        ActionCase{"modeSandbox", {}, {{FLAG_MODE, 1}}, {}},
        ActionCase{"netSingle", {{FLAG_MULTIPLAYER, 1}}, {{FLAG_MULTIPLAYER, 0}}, {}},
        ActionCase{"netMulti", {{FLAG_CLIENT, 1}}, {{FLAG_MULTIPLAYER, 1}, {FLAG_CLIENT, 0}}, {}},
        // Unknown names, including the decoration's "none", change nothing.
        ActionCase{"none", {{FLAG_TEAM, 1}}, {}, {}}, ActionCase{"Level3", {}, {}, {}},
        ActionCase{"", {}, {}, {}}),
    [](const ::testing::TestParamInfo<ActionCase>& info) {
        // Names combine the action and the case index, so the repeated actions get distinct names.
        // An empty action is named "empty" because gtest does not accept an empty name.
        std::string name = info.param.action.empty() ? "empty" : info.param.action;
        return name + "_" + std::to_string(info.index);
    });

TEST(ScreenActionsJoin, DeliversTheJoinRequestAtOnceAfterQueueingTheGameOver) {
    DrainEvents();
    FlowRecorder recorder;
    // After the dispatch, the recorder has seen only the join request. Flush then also brings the
    // queued game over, after the join.
    ScreenActions::Dispatch("JoinGame");
    // The join request is delivered during the dispatch; the game over waits for the tick.
    EXPECT_EQ(recorder.names, std::vector<std::string>{"VtVJoinSelectedGame"});
    EXPECT_EQ(recorder.Flush(), (std::vector<std::string>{"VtVJoinSelectedGame", kOver0}));
}

TEST(ScreenActionsInvert, WritesTheUserSettingAtOnceAndCopiesItIntoTheFlags) {
    DrainEvents();
    GlobalGameState& state = *GlobalGameState::Instance();
    UserSettings& settings = state.GetUserSettings();
    // The check below reads the saved value back from this file, so a settings file path is
    // required.
    ASSERT_FALSE(settings.file.empty());
    const bool was = settings.inverty;

    // "invertOn" sets the flag and writes true to UserConfig's inverty entry at once; "invertOff"
    // does the same with false.
    ScreenActions::Dispatch("invertOn");
    EXPECT_TRUE(state.GetFlag(FLAG_INVERT_MOUSE_Y));
    bool saved = false;
    EXPECT_TRUE(Utility::IniFile(settings.file).GetValue("UserConfig", "inverty", saved));
    EXPECT_TRUE(saved);

    ScreenActions::Dispatch("invertOff");
    EXPECT_FALSE(state.GetFlag(FLAG_INVERT_MOUSE_Y));
    EXPECT_TRUE(Utility::IniFile(settings.file).GetValue("UserConfig", "inverty", saved));
    EXPECT_FALSE(saved);

    // Restores the earlier value in memory, in the settings file and in the flags.
    settings.inverty = was;
    settings.Save();
    state.ApplyOptionFlags();
}

}  // namespace
