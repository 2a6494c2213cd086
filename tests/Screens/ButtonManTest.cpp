// Buttons and their manager: reading a menu file, the hover test and its
// tolerance, which button wins under the cursor, clicks and drags.
#include <gtest/gtest.h>

#include "INI/IniFile.h"
#include "Screens/ButtonMan.h"
#include "tests/Screens/ScreenTestSupport.h"

using namespace GameLogicView;
using namespace ScreenTests;

namespace {

// SetAllowDrag is static, so it is reset before and after each test; otherwise one test's setting
// would carry into the next.
class ButtonManTest : public ::testing::Test {
protected:
    void SetUp() override {
        DrainEvents();
        ClearFlags();
        ButtonMan::SetAllowDrag(false);
    }
    void TearDown() override {
        DrainEvents();
        ButtonMan::SetAllowDrag(false);
    }

    // The path is kept so the drag test can reread the file after the manager is gone.
    std::unique_ptr<ButtonMan> Load(const std::string& text) {
        path = WriteScratch("menu", text);
        auto man = std::make_unique<ButtonMan>();
        man->Load(path);
        return man;
    }

    std::string path;
};

// Two buttons on the same rectangle, x 0.25..0.75 and y 0.375..0.625. First comes earlier in the
// file with the lower z, 0.1 against 0.3.
const char* kTwoOverlapping = R"(
[CONFIG]
depth = 2
[First]
state = 1
x = 0.5
y = 0.5
z = 0.1
extX = 0.25
extY = 0.125
action = mainMenuStart
up = 10
over = 11
[Second]
state = 1
x = 0.5
y = 0.5
z = 0.3
extX = 0.25
extY = 0.125
action = mainMenuCredits
up = 12
over = 13
)";

TEST_F(ButtonManTest, ReadsButtonsInFileOrderWithDefaultsForMissingKeys) {
    auto man = Load(std::string(kTwoOverlapping) + R"(
[Bare]
caption = just a name
[Config]
state = 1
)");
    // The four buttons are First, Second, Bare and Config: only the exact upper-case [CONFIG] is
    // the settings section.
    ASSERT_EQ(man->GetButtons().size(), 4u);  // [Config] in another case is a button
    EXPECT_EQ(man->GetDepth(), 2);
    const auto first = man->FindButton("First");
    EXPECT_EQ(first->GetAction(), "mainMenuStart");
    EXPECT_EQ(first->GetUpImage(), 10);
    EXPECT_EQ(first->GetOverImage(), 11);
    EXPECT_FLOAT_EQ(first->GetExtX(), 0.25f);
    const auto bare = man->FindButton("Bare");
    // Keys missing from the file give 0 for numbers and an empty action.
    EXPECT_EQ(bare->GetState(), 0);
    EXPECT_EQ(bare->GetCaption(), "just a name");
    EXPECT_EQ(bare->GetAction(), "");
    const auto config = man->FindButton("Config");
    EXPECT_FLOAT_EQ(config->GetX(), 0.0f);
    EXPECT_FLOAT_EQ(config->GetExtY(), 0.0f);
    EXPECT_EQ(config->GetUpImage(), 0);
    EXPECT_EQ(man->FindButton("missing"), nullptr);
}

// With x 0.5 and extX 0.25 the right edge is 0.75: 0.751 still counts as inside, 0.7515 does not.
// The same holds for the bottom edge and the left edge, 0.249.
TEST_F(ButtonManTest, HoverCountsTheToleranceAsInside) {
    auto man = Load(kTwoOverlapping);
    Button& b = *man->FindButton("First");
    const float right = b.GetX() + b.GetExtX() + 0.001f;
    const float bottom = b.GetY() + b.GetExtY() + 0.001f;
    EXPECT_TRUE(b.OnMouseOver(right, b.GetY()));
    EXPECT_TRUE(b.OnMouseOver(b.GetX(), bottom));
    EXPECT_FALSE(b.OnMouseOver(right + 0.0005f, b.GetY()));
    EXPECT_FALSE(b.IsHovered());
    const float left = b.GetX() - b.GetExtX() - 0.001f;
    EXPECT_TRUE(b.OnMouseOver(left, b.GetY()));
    EXPECT_FALSE(b.OnMouseOver(left - 0.0005f, b.GetY()));
}

// The sounds play only on a change of hover state: two calls inside give one over sound and two
// outside give one out sound.
TEST_F(ButtonManTest, HoverPlaysOverAndOutOnceForAButtonAndNeverForDecoration) {
    auto man = Load(std::string(kTwoOverlapping) + R"(
[Decor]
state = 1
x = 0.1
y = 0.1
extX = 0.05
extY = 0.05
static = 1
image = 7
action = mainMenuExit
)");
    FlowRecorder recorder;
    Button& b = *man->FindButton("First");
    b.OnMouseOver(0.5f, 0.5f);
    b.OnMouseOver(0.5f, 0.5f);
    b.OnMouseOver(0.0f, 0.0f);
    b.OnMouseOver(0.0f, 0.0f);
    EXPECT_EQ(recorder.Flush(), (std::vector<std::string>{"VtVCreateEffect UIMouseOver",
                                                          "VtVCreateEffect UIMouseOut"}));
    Button& decor = *man->FindButton("Decor");
    // A static button's action becomes "none" and its over image is its image, 7.
    EXPECT_EQ(decor.GetAction(), "none");
    EXPECT_EQ(decor.GetOverImage(), 7);
    // The decoration tracks hovering, but OnMouseOver still returns false for it and it plays no
    // sound.
    EXPECT_FALSE(decor.OnMouseOver(0.1f, 0.1f));
    EXPECT_TRUE(decor.IsHovered());
    EXPECT_FALSE(decor.OnMouseOver(0.1f, 0.1f));
    decor.OnMouseOver(0.9f, 0.9f);
    EXPECT_TRUE(recorder.Flush().empty());
}

// Both buttons are under the cursor; the earlier one becomes current and its z is raised to 0.301,
// just above Second's 0.3.
TEST_F(ButtonManTest, OverlappingButtonsTheEarlierWinsAndRisesAboveTheLaterOne) {
    auto man = Load(kTwoOverlapping);
    man->Update(0.5f, 0.5f);
    ASSERT_EQ(man->GetCurrent(), man->FindButton("First"));
    EXPECT_FLOAT_EQ(man->FindButton("First")->GetZ(), 0.3f + 0.001f);

    FlowRecorder recorder;
    man->OnEvent(*Released("LEFTCLICK"));
    const auto seen = recorder.Flush();
    // First's action, mainMenuStart, spawns the start game menu after the click sound.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"VtVCreateEffect UIMouseClick", "VtVSpawnStartGameMenu"}));

    // Away from both, the current button is dropped.
    man->Update(0.95f, 0.95f);
    EXPECT_EQ(man->GetCurrent(), nullptr);
}

// Back is later but lower, so Front stays current and keeps its z of 0.4 instead of being moved.
TEST_F(ButtonManTest, ALaterButtonBelowTheCurrentOneLeavesItsDepth) {
    auto man = Load(R"(
[Front]
state = 1
x = 0.5
y = 0.5
z = 0.4
extX = 0.1
extY = 0.1
action = none
[Back]
state = 1
x = 0.5
y = 0.5
z = 0.2
extX = 0.1
extY = 0.1
action = none
)");
    man->Update(0.5f, 0.5f);
    EXPECT_FLOAT_EQ(man->FindButton("Front")->GetZ(), 0.4f);
}

// The large static Decor is earlier in the file, yet Exit becomes current, and its mainMenuExit
// action ends the game with code 1.
TEST_F(ButtonManTest, AHoveredDecorationDoesNotBlockAClickOnAButtonBelowIt) {
    auto man = Load(R"(
[Decor]
state = 1
x = 0.5
y = 0.5
extX = 0.4
extY = 0.4
static = 1
[Exit]
state = 1
x = 0.5
y = 0.5
extX = 0.1
extY = 0.1
action = mainMenuExit
)");
    man->Update(0.5f, 0.5f);
    EXPECT_EQ(man->GetCurrent(), man->FindButton("Exit"));
    FlowRecorder recorder;
    EXPECT_TRUE(man->OnEvent(*Released("LEFTCLICK")));
    EXPECT_EQ(recorder.Flush(),
              (std::vector<std::string>{"VtVCreateEffect UIMouseClick", "LtVGameOver 255 1"}));
}

// OnEvent returns true for every event offered, even when it does nothing.
TEST_F(ButtonManTest, ClicksNeedAReleaseOverAButtonAndEveryEventIsHandled) {
    auto man = Load(kTwoOverlapping);
    FlowRecorder recorder;
    EXPECT_TRUE(man->OnEvent(*Released("LEFTCLICK")));  // nothing hovered
    man->Update(0.5f, 0.5f);
    // Discards the hover sound so only what the events below cause is checked.
    recorder.Flush();
    // A press is not a click, and neither is a release of another action or an unrelated event.
    EXPECT_TRUE(man->OnEvent(*Pressed("LEFTCLICK")));
    EXPECT_TRUE(man->OnEvent(*Released("JUMP")));
    EXPECT_TRUE(man->OnEvent(EventTypes::EventCreateMainMenu()));
    EXPECT_TRUE(recorder.Flush().empty());
}

// Runs once with dragging forbidden and once with it allowed.
TEST_F(ButtonManTest, DraggingMovesOnlyWhenAllowedAndWritesThePositionBack) {
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        ButtonMan::SetAllowDrag(allowed);
        auto man = Load(kTwoOverlapping);
        man->Update(0.5f, 0.5f);
        // A right press marks the hovered button as dragged either way; only when dragging is
        // allowed does it follow the cursor.
        man->OnEvent(*Pressed("RIGHTCLICK"));
        Button& first = *man->FindButton("First");
        EXPECT_TRUE(first.IsDragged());
        EXPECT_FALSE(man->FindButton("Second")->IsDragged());
        man->Update(0.25f, 0.75f);
        EXPECT_FLOAT_EQ(first.GetX(), allowed ? 0.25f : 0.5f);
        man->OnEvent(*Released("RIGHTCLICK"));
        EXPECT_FALSE(first.IsDragged());
        // Destroying the manager writes the positions back into the menu file.
        man.reset();

        const Utility::IniFile file(path);
        // A moved value is written with four decimals, such as "0.2500"; an unmoved one keeps its
        // text, "0.5".
        EXPECT_EQ(file.GetString("First", "x"), allowed ? "0.2500" : "0.5");
        EXPECT_EQ(file.GetString("First", "y"), allowed ? "0.7500" : "0.5");
        // The depth written back is the one the closing screen gave it.
        EXPECT_EQ(file.GetString("First", "z").size(), allowed ? 6u : 3u);
        EXPECT_EQ(file.GetString("Second", "x"), "0.5");
        EXPECT_EQ(file.GetString("CONFIG", "depth"), "2");
    }
}

// On close the depths are renumbered from the lowest z in steps of 0.001: Second at 0.3 gets
// 0.001, and First, raised to 0.9, gets 0.002.
TEST_F(ButtonManTest, DepthsAreNormalisedInOrderWhenTheScreenCloses) {
    auto man = Load(kTwoOverlapping);
    auto first = man->FindButton("First");
    auto second = man->FindButton("Second");
    first->SetDepth(0.9f);
    man.reset();
    EXPECT_FLOAT_EQ(second->GetZ(), 0.001f);
    EXPECT_FLOAT_EQ(first->GetZ(), 0.002f);
}

TEST_F(ButtonManTest, CaptionColoursAndTextEffects) {
    struct ColourCase {
        unsigned short index;
        std::array<float, 4> colour;
    };
    for (const ColourCase& c :
         {ColourCase{0, {0.51f, 0.85f, 0.42f, 1.0f}}, ColourCase{1, {0.75f, 0.24f, 0.24f, 1.0f}},
          ColourCase{2, {0.839f, 0.325f, 0.325f, 1.0f}},
          ColourCase{3, {0.345f, 0.624f, 0.796f, 1.0f}}, ColourCase{4, {1.0f, 0.68f, 0.0f, 1.0f}},
          ColourCase{9, {0.345f, 0.624f, 0.796f, 1.0f}}}) {
        EXPECT_EQ(Button::CaptionColour(c.index), c.colour) << c.index;
    }
    // TextTitle and TextLoading are the only buttons here that are both named with the Text prefix
    // and have state 1, and only they have text.
    auto man = Load(R"(
[TextTitle]
caption = Hello
state = 1
color = 1
font = 2
[TextLoading]
caption = Loading
state = 1
[TextNoQuad]
caption = never drawn
[Plain]
caption = not a text
state = 1
)");
    const auto title = man->FindButton("TextTitle");
    EXPECT_TRUE(title->HasText());
    EXPECT_EQ(title->GetColour(), Button::CaptionColour(1));
    // The effect name starts as "MenuEffectNew" and becomes "MenuEffectUpdate" after
    // ShowText(true); a text with no font set has no effect name.
    EXPECT_EQ(title->GetTextEffect(), "MenuEffectNew");
    title->ShowText(true);
    EXPECT_EQ(title->GetTextEffect(), "MenuEffectUpdate");
    EXPECT_EQ(man->FindButton("TextLoading")->GetTextEffect(), "");
    EXPECT_FALSE(man->FindButton("TextNoQuad")->HasText());
    EXPECT_FALSE(man->FindButton("Plain")->HasText());
}

}  // namespace
