// The options screen: it opens on the current settings, lists the display
// modes, and on leaving saves the choices and switches the display only when
// the size or the antialiasing changed.
#include <gtest/gtest.h>

#include "Gfx/gfx_gfxengine.h"
#include "INI/IniFile.h"
#include "Screens/OptionsScreen.h"
#include "tests/Gfx/NullCore.h"
#include "tests/Screens/ScreenTestSupport.h"

using namespace GameLogicView;
using namespace ScreenTests;

namespace {

// Each test starts from known settings (800x600, no antialiasing, invert on, tutorial not skipped,
// low detail on). TearDown destroys any engine a test created, then restores the saved settings,
// saves them and re-applies the option flags.
class OptionsScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        DrainEvents();
        saved = settings;
        settings.width = 800;
        settings.height = 600;
        settings.antialiasing = 0;
        settings.inverty = true;
        settings.skiptutorial = false;
        settings.lowdetail = true;
    }
    void TearDown() override {
        // Only tests that call StartGraphics create the engine, so it is destroyed only when it
        // exists.
        if (Gfx::GfxEngine::Instance()) Gfx::GfxEngine::Destroy();
        settings = saved;
        settings.Save();
        GlobalGameState::Instance()->ApplyOptionFlags();
        DrainEvents();
    }

    // The engine runs on the null core at 800x600 with antialiasing 0, which matches the settings
    // from SetUp. A screen left without changes therefore has no display change to make.
    void StartGraphics() {
        Gfx::GfxEngine::Create(null.Services());
        ASSERT_TRUE(Gfx::GfxEngine::Instance()->Initialize(
            nullptr, Gfx::DisplaySettings{800, 600, 0, true}));
    }
    // Reads the core's present parameters, so a test can check the back-buffer size after the
    // display switches.
    const Platform::PresentParameters& Params() {
        return Gfx::GfxEngine::Instance()->GetCore()->GetParams();
    }

    UserSettings& settings = GlobalGameState::Instance()->GetUserSettings();
    UserSettings saved = settings;
    // The null core's adapter supplies the listed display modes and records the calls made to it.
    TestSupport::NullCore null;
};

TEST_F(OptionsScreenTest, OpensOnTheCurrentSettingsAndListsTheModes) {
    OptionsScreen screen({{640, 480}, {800, 600}, {1024, 768}});
    const ButtonMan& man = screen.GetButtonMan();
    // Each option group opens on the current setting, selected by its action string: "0" or "1"
    // for on/off settings, "0" for antialiasing.
    EXPECT_EQ(man.FindGroup("antialiasing")->GetSelected()->action, "0");
    EXPECT_EQ(man.FindGroup("inverty")->GetSelected()->action, "1");
    EXPECT_EQ(man.FindGroup("skiptutorial")->GetSelected()->action, "0");
    EXPECT_EQ(man.FindGroup("lowdetail")->GetSelected()->action, "1");
    const ButtonGroup& resolution = *man.FindGroup("resolution");
    ASSERT_EQ(resolution.GetOptions().size(), 3u);
    EXPECT_EQ(resolution.GetOptions()[2].caption, "1024x768");
    // A resolution option's action is its index as a string, so the third size has action "2".
    EXPECT_EQ(resolution.GetOptions()[2].action, "2");
    EXPECT_EQ(resolution.GetSelectedIndex(), 1u);
    EXPECT_EQ(resolution.GetText()->GetCaption(), "800x600");
}

TEST_F(OptionsScreenTest, TheCurrentSizeIsAlwaysOffered) {
    OptionsScreen screen({{640, 480}});
    const ButtonGroup& resolution = *screen.GetButtonMan().FindGroup("resolution");
    // The current size 800x600 is added when the given list lacks it, and 1024x768 is added as
    // well, giving 640x480, 800x600 and 1024x768.
    ASSERT_EQ(screen.GetModes().size(), 3u);  // with 1024x768
    EXPECT_EQ(resolution.GetOptions()[1].caption, "800x600");
    EXPECT_EQ(resolution.GetSelectedIndex(), 1u);
}

TEST(OptionsResolutionChoices, TheDevicesSizesWith1024By768AndTheCurrentSize) {
    struct Case {
        const char* what;
        std::vector<DisplaySize> device;
        DisplaySize current;
        std::vector<DisplaySize> offered;
    } cases[] = {
        {"one listed mode, the game at 1024x768", {{1920, 1080}}, {1024, 768},
         {{1920, 1080}, {1024, 768}}},
        {"one listed mode, the game at it", {{1920, 1080}}, {1920, 1080},
         {{1920, 1080}, {1024, 768}}},
        {"a list from large to small stays in order",
         {{1920, 1080}, {1280, 720}, {800, 600}},
         {1600, 900},
         {{1920, 1080}, {1600, 900}, {1280, 720}, {1024, 768}, {800, 600}}},
        {"equal widths go by height", {{1280, 1024}, {1280, 720}}, {1280, 800},
         {{1280, 1024}, {1280, 800}, {1280, 720}, {1024, 768}}},
        {"a list from small to large keeps its order", {{800, 600}, {1024, 768}, {1280, 1024}},
         {800, 600}, {{800, 600}, {1024, 768}, {1280, 1024}}},
        {"smaller than every listed size: at the end", {{800, 600}}, {640, 480},
         {{1024, 768}, {800, 600}, {640, 480}}},
        {"nothing listed", {}, {1024, 768}, {{1024, 768}}},
    };
    for (const Case& c : cases) {
        // In the large-to-small case, 1600x900 goes between 1920x1080 and 1280x720, and 1024x768
        // goes between 1280x720 and 800x600. When a list already holds both sizes, it is returned
        // unchanged. An empty list gives the current size alone.
        EXPECT_EQ(OptionsScreen::ResolutionChoices(c.device, c.current), c.offered) << c.what;
    }
}

// A display that lists only its own size: 1024x768, once left, can be chosen
// again.
TEST_F(OptionsScreenTest, ASizeLeftCanBeChosenAgain) {
    // The game is at 1920x1080, so the options offer 1920x1080 and the added 1024x768.
    StartGraphics();
    settings.width = 1920;
    settings.height = 1080;
    {
        OptionsScreen screen({{1920, 1080}});
        ButtonGroup& resolution = *screen.GetButtonMan().FindGroup("resolution");
        // Action "1" is index 1, which is 1024x768. Leaving the scope destroys the screen, and
        // that saves the choice.
        ASSERT_TRUE(resolution.SelectAction("1"));
        EXPECT_EQ(resolution.GetText()->GetCaption(), "1024x768");
    }
    EXPECT_EQ(settings.width, 1024u);
    EXPECT_EQ(settings.height, 768u);
    // Now 1024x768 is current, so it is still offered and selected, even though the device lists
    // only 1920x1080.
    OptionsScreen again({{1920, 1080}});
    const std::vector<DisplaySize> offered{{1920, 1080}, {1024, 768}};
    EXPECT_EQ(again.GetModes(), offered);
    EXPECT_EQ(again.GetButtonMan().FindGroup("resolution")->GetSelectedIndex(), 1u);
}

TEST_F(OptionsScreenTest, ListsTheDevicesDisplaySizesOnceEachInItsOrder) {
    using Platform::DisplayMode;
    using Platform::Format;
    // 1024x768 is listed twice at different refresh rates. Sizes are taken once each in first-seen
    // order, and since the current 800x600 is present, nothing is added.
    null.adapter->modes = {{1024, 768, 60, Format::X8R8G8B8},
                           {800, 600, 60, Format::X8R8G8B8},
                           {1024, 768, 75, Format::X8R8G8B8},
                           {1280, 1024, 60, Format::X8R8G8B8}};
    StartGraphics();
    OptionsScreen screen;
    const std::vector<DisplaySize> expected{{1024, 768}, {800, 600}, {1280, 1024}};
    EXPECT_EQ(screen.GetModes(), expected);
    const ButtonGroup& resolution = *screen.GetButtonMan().FindGroup("resolution");
    ASSERT_EQ(resolution.GetOptions().size(), 3u);
    EXPECT_EQ(resolution.GetSelectedIndex(), 1u);  // the current 800x600
    EXPECT_EQ(resolution.GetOptions()[2].caption, "1280x1024");
}

TEST_F(OptionsScreenTest, LeavingSavesTheChoicesAndSwitchesTheDisplay) {
    StartGraphics();
    {
        // The screen saves on destruction at the end of this block, so the checks below see what
        // leaving wrote.
        OptionsScreen screen({{800, 600}, {1024, 768}});
        ButtonMan& man = screen.GetButtonMan();
        man.FindGroup("resolution")->SetSelected(1);
        man.FindGroup("antialiasing")->SelectAction("4");
        man.FindGroup("inverty")->SelectAction("0");
        man.FindGroup("skiptutorial")->SelectAction("1");
    }
    EXPECT_EQ(settings.width, 1024u);
    EXPECT_EQ(settings.height, 768u);
    EXPECT_EQ(settings.antialiasing, 4u);
    EXPECT_FALSE(settings.inverty);
    EXPECT_TRUE(settings.skiptutorial);
    // Low detail was not touched, so it keeps the true set in SetUp.
    EXPECT_TRUE(settings.lowdetail);
    GlobalGameState& state = *GlobalGameState::Instance();
    EXPECT_FALSE(state.GetFlag(FLAG_INVERT_MOUSE_Y));
    EXPECT_TRUE(state.GetFlag(FLAG_SKIP_TUTORIAL));
    const Utility::IniFile file(settings.file);
    // The new size is written to the settings file's UserConfig section as well as to the
    // in-memory settings.
    EXPECT_EQ(file.GetString("UserConfig", "width"), "1024");
    EXPECT_EQ(file.GetString("UserConfig", "height"), "768");
    // The back buffer switched to the chosen 1024x768.
    EXPECT_EQ(Params().backBufferWidth, 1024);
    EXPECT_EQ(Params().backBufferHeight, 768);
}

TEST_F(OptionsScreenTest, LeavingWithoutAChangeSavesButKeepsTheDisplay) {
    StartGraphics();
    settings.antialiasing = 8;  // more than the device gives: it runs with fewer
    // Counting the adapter calls first means only calls made by the screen are checked below.
    const auto resetsBefore = null.adapter->calls.size();
    { OptionsScreen screen({{800, 600}}); }
    EXPECT_EQ(settings.width, 800u);
    EXPECT_EQ(settings.antialiasing, 8u);
    const auto& calls = null.adapter->calls;
    // rfind with position 0 is a prefix test, so this counts the calls whose names begin with
    // "Reset"; none may follow an unchanged screen.
    EXPECT_EQ(std::count_if(calls.begin() + resetsBefore, calls.end(),
                            [](const std::string& call) { return call.rfind("Reset", 0) == 0; }),
              0);
    // The requested 8 is still saved, even though the display is not switched.
    EXPECT_EQ(Utility::IniFile(settings.file).GetString("UserConfig", "antialiasing"), "8");
}

}  // namespace
