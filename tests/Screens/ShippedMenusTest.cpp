// The menu files the game ships: every screen loads with the buttons and
// groups its code looks up, and every picture they name is a registered
// texture.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "Screens/ButtonMan.h"
#include "tests/Screens/ScreenTestSupport.h"

using namespace GameLogicView;

namespace {

// Texture tags registered by the two asset lists.
std::set<int> TextureTags() {
    // Gathers texture tags from both asset lists; a list that fails to open reads no lines and
    // adds no tags.
    std::set<int> tags;
    for (const char* path :
         {"Config/Graphics/gfxLoadingAssets.ini", "Config/Graphics/gfxGameAssets.ini"}) {
        std::ifstream file(path);
        std::string line;
        bool inside = false;
        while (std::getline(file, line)) {
            // rfind at position 0 tests whether the line starts with the marker; only lines
            // between TEXTURES_START and TEXTURES_END are entries.
            if (line.rfind("TEXTURES_START", 0) == 0) {
                inside = true;
            } else if (line.rfind("TEXTURES_END", 0) == 0) {
                inside = false;
            } else if (inside && !line.empty() && line[0] != '#') {
                std::istringstream words(line);
                std::string label;
                int tag = -1;
                // A tag is kept only when a word and then an integer both parse: "Sky 94" adds 94,
                // while "Sky abc" adds nothing.
                if (words >> label >> tag) tags.insert(tag);
            }
        }
    }
    return tags;
}

// One shipped menu file under Config/menus, with the button names and group names that must be
// found in it.
struct MenuCase {
    std::string file;
    std::vector<std::string> buttons;
    std::vector<std::string> groups;
};

TEST(ShippedMenus, LoadWithTheButtonsAndGroupsTheirScreensUse) {
    const std::set<int> textures = TextureTags();
    for (const MenuCase& c : std::vector<MenuCase>{
             {"mainmenu.ini",
              {"TextStart", "TextJoin", "TextOptions", "TextCredits", "TextExit"},
              {}},
             {"startgamemenu.ini", {"TextStartGame", "TextBack"}, {"side", "level", "mode", "net"}},
             {"creditsmenu.ini", {"TextBack"}, {}},
             {"joingamemenu.ini", {"ServerBG", "ServerSelect", "JoinGame", "TextBack"}, {"side"}},
             {"ingamemenu.ini", {"TextResume", "OptionInvert", "TextQuit"}, {}},
             {"loadingMenu.ini", {"TextLoading"}, {}},
             {"closingScreen.ini", {}, {}},
             {"optionsmenu.ini",
              {"TextBack"},
              {"antialiasing", "inverty", "skiptutorial", "lowdetail", "resolution"}},
             {"endgamemenu.ini",
              {"TextTitle", "TeamPic", "AngelScore", "DemonScore", "OptionButton", "TextCountdown"},
              {"next"}}}) {
        SCOPED_TRACE(c.file);
        const std::string path = "Config/menus/" + c.file;
        // An ASSERT here ends the whole test, not just this case, so every menu after a file that
        // fails to load goes unchecked.
        ASSERT_TRUE(Utility::IniFile(path).IsLoaded());
        ButtonMan man;
        man.Load(path);
        for (const std::string& name : c.buttons) EXPECT_NE(man.FindButton(name), nullptr) << name;
        for (const std::string& name : c.groups) {
            const ButtonGroup* group = man.FindGroup(name);
            ASSERT_NE(group, nullptr) << name;
            // The resolution group is the only group allowed to have no options.
            if (name != "resolution") {
                EXPECT_FALSE(group->GetOptions().empty()) << name;
            }
            for (const ButtonGroupOption& option : group->GetOptions()) {
                EXPECT_FALSE(option.caption.empty()) << option.action;
                // Option images are checked against the texture tags only when the group's option
                // button has a nonzero state, matching the skip applied to buttons below.
                if (group->GetOptionButton()->GetState() != 0) {
                    EXPECT_TRUE(textures.count(option.image)) << option.action;
                }
            }
        }
        for (const auto& button : man.GetButtons()) {
            if (button->GetState() == 0) continue;
            // Both the up and the over image are checked; 0 means no picture and is not looked up.
            for (int image : {button->GetUpImage(), button->GetOverImage()}) {
                if (image != 0) {
                    EXPECT_TRUE(textures.count(image)) << button->GetName();
                }
            }
        }
    }
    // The in-game menu's invert button swaps between these pictures.
    for (int tag : {275, 276, 277, 278, 94, 96}) EXPECT_TRUE(textures.count(tag)) << tag;
}

}  // namespace
