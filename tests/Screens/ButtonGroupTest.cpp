// Button groups: options read from a group file (levels from levels.ini),
// the arrows stepping round the list, and the choices applied before a game.
#include <gtest/gtest.h>

#include "INI/IniFile.h"
#include "Screens/ButtonMan.h"
#include "tests/Screens/ScreenTestSupport.h"

using namespace GameLogicView;
using namespace ScreenTests;

namespace {

// The four buttons every group file carries; the options text is appended after them. The Text
// caption "-" and the OptionButton image 5 are their own look, which only an empty group keeps.
const char* kGroupButtons = R"(
[Text]
caption = -
state = 1
x = 0.5
y = 0.3
extX = 0.1
extY = 0.02
[ArrowLeft]
state = 1
x = 0.3
y = 0.4
extX = 0.02
extY = 0.02
up = 20
over = 21
[ArrowRight]
state = 1
x = 0.7
y = 0.4
extX = 0.02
extY = 0.02
up = 22
over = 23
[OptionButton]
state = 1
x = 0.5
y = 0.4
extX = 0.1
extY = 0.05
static = 1
image = 5
)";

// Groups are built from scratch files, so each test writes its own screen and group files.
class ButtonGroupTest : public CleanFlowTest {
protected:
    // A screen file with one group per options text, named by the suffixes.
    std::unique_ptr<ButtonMan> Load(const std::vector<std::pair<std::string, std::string>>& groups,
                                    const std::string& extra = "") {
        // The screen has one [GROUP<suffix>] section per group; its groupfile value points at that
        // group's scratch file, written in the form GroupFileValue gives.
        std::string screen = "[CONFIG]\ndepth = 1\n";
        for (const auto& [suffix, options] : groups) {
            const std::string file =
                WriteScratch("group" + suffix, std::string(kGroupButtons) + options);
            screen += "[GROUP" + suffix + "]\ngroupfile = " + GroupFileValue(file) + "\n";
        }
        auto man = std::make_unique<ButtonMan>();
        // extra goes after the groups; the start test uses it to add a Start button to the same
        // screen.
        man->Load(WriteScratch("screen", screen + extra));
        return man;
    }

    // index follows the order of GetButtons, which is ArrowLeft, ArrowRight, OptionButton, Text.
    // The cursor is moved onto the button's centre, then a left release clicks it.
    static void ClickArrow(ButtonMan& man, ButtonGroup& group, int index) {
        const Button& arrow = *group.GetButtons()[index];
        man.Update(arrow.GetX(), arrow.GetY());
        man.OnEvent(*Released("LEFTCLICK"));
    }
};

// Three options: the [CONFIG] section of a group file is read as an ordinary option.
const char* kThreeTeams = R"(
[A]
action = teamAngels
caption = Vadid Ediz
image = 94
[B]
action = teamDemons
caption = Vize Vodidar
image = 96
[CONFIG]
action = none
caption = nobody
image = 1
)";

TEST_F(ButtonGroupTest, GroupsAreNamedBySectionSuffixAndListTheirButtons) {
    // The S2 group has no options. Twelve buttons means each of the three groups adds its own
    // four.
    auto man = Load({{"side", kThreeTeams}, {"", kThreeTeams}, {"S2", ""}});
    ASSERT_EQ(man->GetGroups().size(), 3u);
    EXPECT_EQ(man->FindGroup("side"), man->GetGroups()[0].get());
    EXPECT_EQ(man->FindGroup(""), man->GetGroups()[1].get());
    EXPECT_EQ(man->FindGroup("S2"), man->GetGroups()[2].get());
    EXPECT_EQ(man->FindGroup("nothing"), nullptr);
    ASSERT_EQ(man->GetButtons().size(), 12u);
    // The order differs from the group file, which lists Text first.
    const std::vector<std::string> order = {"ArrowLeft", "ArrowRight", "OptionButton", "Text"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(man->GetButtons()[i]->GetName(), order[i]);

    ButtonGroup& side = *man->FindGroup("side");
    ASSERT_EQ(side.GetOptions().size(), 3u);  // [CONFIG] in a group file is an option
    EXPECT_EQ(side.GetOptions()[2].caption, "nobody");
    // Loading shows option 0.
    EXPECT_EQ(side.GetText()->GetCaption(), "Vadid Ediz");
    EXPECT_EQ(side.GetOptionButton()->GetUpImage(), 94);
    EXPECT_EQ(side.GetOptionButton()->GetOverImage(), 94);
}

// Trace from option 0 with three options: left wraps to 2, right wraps to 0, then 1, 2, wraps to
// 0, then left wraps to 2 and goes down to 1.
TEST_F(ButtonGroupTest, ArrowsWrapRoundTheList) {
    auto man = Load({{"side", kThreeTeams}});
    ButtonGroup& group = *man->FindGroup("side");
    struct Step {
        int arrow;  // 0 left, 1 right, 2 option button, 3 text
        uint32_t selected;
    };
    FlowRecorder recorder;
    for (const Step& step :
         {Step{0, 2}, Step{1, 0}, Step{1, 1}, Step{1, 2}, Step{1, 0}, Step{0, 2}, Step{0, 1}}) {
        ClickArrow(*man, group, step.arrow);
        EXPECT_EQ(group.GetSelectedIndex(), step.selected);
        EXPECT_EQ(group.GetText()->GetCaption(), group.GetOptions()[step.selected].caption);
        EXPECT_EQ(group.GetOptionButton()->GetUpImage(), group.GetOptions()[step.selected].image);
    }
    const auto seen = recorder.Flush();
    // One click sound per arrow press, seven in all.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "VtVCreateEffect UIMouseClick"), 7);
}

// With one option both arrows keep index 0 and still play the click. With no options GetSelected
// is null and the arrows play nothing.
TEST_F(ButtonGroupTest, OneOptionStaysButStillClicksAndAnEmptyGroupIsSilent) {
    auto man = Load({{"one", "[Only]\naction = modeCTF\ncaption = Flags\nimage = 3\n"}});
    ButtonGroup& one = *man->FindGroup("one");
    FlowRecorder recorder;
    ClickArrow(*man, one, 0);
    EXPECT_EQ(one.GetSelectedIndex(), 0u);
    ClickArrow(*man, one, 1);
    EXPECT_EQ(one.GetSelectedIndex(), 0u);
    auto seen = recorder.Flush();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "VtVCreateEffect UIMouseClick"), 2);

    auto emptyMan = Load({{"empty", ""}});
    ButtonGroup& empty = *emptyMan->FindGroup("empty");
    EXPECT_EQ(empty.GetSelected(), nullptr);
    ClickArrow(*emptyMan, empty, 0);
    ClickArrow(*emptyMan, empty, 1);
    seen = recorder.Flush();
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "VtVCreateEffect UIMouseClick"), 0);
    EXPECT_EQ(empty.GetText()->GetCaption(), "-");  // the buttons keep their own look
    EXPECT_EQ(empty.GetOptionButton()->GetUpImage(), 5);
    // Applying the choices skips the empty group.
    emptyMan->ApplyGroupChoices();
}

TEST_F(ButtonGroupTest, LevelOptionsTakeNameAndPictureFromTheLevelsFile) {
    // The caption and image written here are replaced: action level3 names the levels.ini section,
    // its loadLevel value becomes the caption, and that name's screenshot value becomes the image.
    auto man = Load({{"level", "[x]\naction = level3\ncaption = ignored\nimage = 1\n"}});
    const ButtonGroupOption& option = man->FindGroup("level")->GetOptions()[0];
    const Utility::IniFile levels(ButtonGroup::kLevelsPath);
    const std::string name = levels.GetString("level3", "loadLevel");
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(option.caption, name);
    int screenshot = -1;
    ASSERT_TRUE(levels.GetValue(name, "screenshot", screenshot));
    EXPECT_EQ(option.image, screenshot);
}

// The Start button sits at 0.9, 0.9 and its action is StartGame. The net group is left on option
// 0, netSingle.
TEST_F(ButtonGroupTest, StartGameAppliesEveryGroupsChoiceFirst) {
    auto man = Load({{"side", kThreeTeams},
                     {"net", "[a]\naction = netSingle\n[b]\naction = netMulti\n"},
                     {"level", "[a]\naction = level1\n[b]\naction = level4\n"}},
                    "[Start]\nstate = 1\nx = 0.9\ny = 0.9\nextX = 0.05\nextY = 0.05\n"
                    "action = StartGame\n");
    man->FindGroup("side")->SetSelected(1);
    man->FindGroup("level")->SetSelected(1);
    GlobalGameState& state = *GlobalGameState::Instance();
    // Set beforehand so the test can show the net group's netSingle choice clearing it.
    state.SetFlag(FLAG_MULTIPLAYER, 1);

    FlowRecorder recorder;
    // Runs at the game-over event and checks that team and level have already been applied by
    // then: option 1 of side and level4.
    recorder.onEvent = [&](const EventSystem::IEvent& event) {
        if (event.GetId() == EventTypes::EventUpdateGameOver::StaticType().id) {
            EXPECT_EQ(state.GetFlagValue(FLAG_TEAM), 1);
            EXPECT_EQ(state.GetFlagValue(FLAG_LEVEL), 4);
        }
    };
    man->Update(0.9f, 0.9f);
    man->OnEvent(*Released("LEFTCLICK"));
    // The flow is the hover sound, the click sound, the game-over event and then game logic
    // initialisation.
    EXPECT_EQ(recorder.Flush(), (std::vector<std::string>{
                                    "VtVCreateEffect UIMouseOver", "VtVCreateEffect UIMouseClick",
                                    "LtVGameOver 255 0", "VtLInitializeGameLogic 0"}));
    // netSingle, the net group's default option, has reset the multiplayer flag.
    EXPECT_EQ(state.GetFlagValue(FLAG_MULTIPLAYER), 0);
}

// SelectAction matches an option's action text; on no match it returns false and the current
// selection stays.
TEST_F(ButtonGroupTest, SelectActionFindsAnOptionOrKeepsTheSelection) {
    auto man = Load({{"side", kThreeTeams}});
    ButtonGroup& group = *man->FindGroup("side");
    EXPECT_TRUE(group.SelectAction("teamDemons"));
    EXPECT_EQ(group.GetSelectedIndex(), 1u);
    EXPECT_EQ(group.GetText()->GetCaption(), "Vize Vodidar");
    EXPECT_FALSE(group.SelectAction("teamNobody"));
    EXPECT_EQ(group.GetSelectedIndex(), 1u);
}

}  // namespace
