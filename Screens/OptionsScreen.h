#pragma once
// The user's settings in five button groups: "antialiasing" (sample count),
// "inverty", "skiptutorial", "lowdetail" ("0"/"1") and "resolution" (filled
// with the display sizes, by index). Opening selects the current values;
// leaving the screen by any way applies them, saves UserConfig.ini and, when
// the size or the antialiasing changed, switches the display.
#include <cstdint>
#include <vector>

#include "Screens/MenuScreen.h"

namespace GameLogicView {

struct DisplaySize {
    uint32_t width = 0;
    uint32_t height = 0;
    bool operator==(const DisplaySize& other) const {
        return width == other.width && height == other.height;
    }
};

class OptionsScreen : public MenuScreen {
public:
    static constexpr const char* kIniPath = "Config/menus/optionsmenu.ini";

    // Always offered, so a player can come back to the size the game starts
    // at, and falls back to, whatever the display lists.
    static constexpr DisplaySize kStandardSize{1024, 768};

    // The device's display modes (see ResolutionChoices).
    OptionsScreen();
    // For tests: the given modes instead of the device's.
    explicit OptionsScreen(std::vector<DisplaySize> modes);
    ~OptionsScreen() override;

    const std::vector<DisplaySize>& GetModes() const { return modes; }

    // The sizes of the device's display modes in its order, each once; the
    // back buffer's size when it lists none.
    static std::vector<DisplaySize> DeviceModes();
    // What the "resolution" group offers: the device's sizes in its order,
    // with kStandardSize and the current size added where the device lists
    // neither; an added size goes in front of the first listed one smaller
    // than it, so a list from large to small stays in order.
    static std::vector<DisplaySize> ResolutionChoices(std::vector<DisplaySize> deviceSizes,
                                                      const DisplaySize& current);

private:
    void SelectCurrentSettings();
    void ApplyChoices();
    // The selected action of a group, or null for a missing or empty group.
    const std::string* Chosen(const char* group) const;

    std::vector<DisplaySize> modes;
    DisplaySize openedSize;
    unsigned int openedAntialiasing = 0;
};

}  // namespace GameLogicView
