// Menu files (buttons, groups, the HUD's layout) and group files: the input
// is a menu file, optionally followed by a group file after a separator line.
// The menu is read as a screen reads it, hovered at a few cursor places and
// its group choices applied; the group file is read as a group.
#include <cstdint>
#include <filesystem>
#include <string>

#include "Screens/ButtonGroup.h"
#include "Screens/ButtonMan.h"
#include "events/EventManager.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace GameLogicView;
    const std::vector<std::string> parts = FuzzSupport::SplitParts(data, size, 2);
    const std::string& menu = parts[0];
    const std::string& group = parts[1];
    {
        const std::string menuPath = FuzzSupport::WriteScratch(
            "menu", reinterpret_cast<const uint8_t*>(menu.data()), menu.size());
        ButtonMan buttons;
        buttons.Load(menuPath);
        for (float at : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) buttons.Update(at, 1.0f - at);
        buttons.ApplyGroupChoices();
    }
    {
        const std::string groupPath = FuzzSupport::WriteScratch(
            "group", reinterpret_cast<const uint8_t*>(group.data()), group.size());
        std::error_code error;
        const std::string fromMenus =
            std::filesystem::relative(groupPath, ButtonGroup::kMenuFolder, error).string();
        ButtonGroup chooser("Fuzz", fromMenus, 2);
        chooser.Select();
    }
    EventSystem::SafeTickEventManager();
    return 0;
}
