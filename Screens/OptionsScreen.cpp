/*
 * Builds the resolution list from the graphics core's display modes, and selects the current user
 * settings in the menu's button groups when the screen opens. When the screen is destroyed, it
 * writes the chosen options back into UserSettings, saves them and switches the display if the
 * size or antialiasing changed. The constructor records the size and sample count at opening, and
 * ApplyChoices compares against them. The modes vector fixes what each resolution option's index
 * action means, so it stays the same from selecting to applying.
 */
#include "Screens/OptionsScreen.h"

#include <algorithm>

#include "Gfx/gfx_d3d9core.h"
#include "Gfx/gfx_gfxengine.h"
#include "INI/IniFile.h"
#include "app/core/GlobalGameState.h"

namespace GameLogicView {

namespace {

constexpr const char* kConfigPath = "Config/Config.ini";

const char* BoolText(bool value) {
    return value ? "1" : "0";
}

bool Windowed() {
    // Read on the first call only and cached for the rest of the run.
    static const bool windowed = [] {
        bool value = false;
        Utility::IniFile(kConfigPath).GetValue("Engine", "windowed", value);
        return value;
    }();
    return windowed;
}

Gfx::D3D9Core* Core() {
    Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance();
    // Null when no engine exists, in which case callers skip all device work.
    return engine ? engine->GetCore() : nullptr;
}

DisplaySize CurrentSize() {
    // Reads the settings on each call, so once ApplyChoices has written them it reports the newly
    // chosen size.
    const UserSettings& settings = GlobalGameState::Instance()->GetUserSettings();
    return {settings.width, settings.height};
}

}  // namespace

std::vector<DisplaySize> OptionsScreen::DeviceModes() {
    std::vector<DisplaySize> list;
    Gfx::D3D9Core* core = Core();
    if (core == nullptr) return list;
    // The device lists a size once per refresh rate; the player picks sizes.
    for (const Platform::DisplayMode& mode : core->GetDisplayModes()) {
        // Modes with a non-positive side are dropped, and duplicate sizes are removed by a linear
        // search that keeps the first one's position.
        if (mode.width <= 0 || mode.height <= 0) continue;
        const DisplaySize size{static_cast<uint32_t>(mode.width),
                               static_cast<uint32_t>(mode.height)};
        if (std::find(list.begin(), list.end(), size) == list.end()) list.push_back(size);
    }
    // With no usable mode the back buffer's size is the only choice, so the list is never empty
    // when a core exists.
    if (list.empty()) {
        const Platform::PresentParameters& params = core->GetParams();
        list.push_back({static_cast<uint32_t>(params.backBufferWidth),
                        static_cast<uint32_t>(params.backBufferHeight)});
    }
    return list;
}

std::vector<DisplaySize> OptionsScreen::ResolutionChoices(std::vector<DisplaySize> sizes,
                                                         const DisplaySize& current) {
    // Orders by width, then height: 1280x720 counts as larger than 1024x768.
    const auto smaller = [](const DisplaySize& a, const DisplaySize& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    };
    for (const DisplaySize& added : {kStandardSize, current}) {
        if (std::find(sizes.begin(), sizes.end(), added) != sizes.end()) continue;
        // Example: device {1920x1080, 1280x720, 800x600} and current 1600x900. 1024x768 goes in
        // before 800x600, then 1600x900 before 1280x720, giving {1920x1080, 1600x900, 1280x720,
        // 1024x768, 800x600}. With no smaller entry, find_if returns end and the size is appended.
        const auto place = std::find_if(sizes.begin(), sizes.end(), [&](const DisplaySize& listed) {
            return smaller(listed, added);
        });
        sizes.insert(place, added);
    }
    return sizes;
}

OptionsScreen::OptionsScreen() : OptionsScreen(DeviceModes()) {}

OptionsScreen::OptionsScreen(std::vector<DisplaySize> deviceModes)
    : MenuScreen(kIniPath), modes(ResolutionChoices(std::move(deviceModes), CurrentSize())) {
    const DisplaySize current = CurrentSize();
    // openedSize must be set before SelectCurrentSettings, which marks the resolution option equal
    // to it.
    openedSize = current;
    openedAntialiasing = GlobalGameState::Instance()->GetUserSettings().antialiasing;
    SelectCurrentSettings();
}

void OptionsScreen::SelectCurrentSettings() {
    const UserSettings& settings = GlobalGameState::Instance()->GetUserSettings();
    if (ButtonGroup* group = buttons.FindGroup("antialiasing")) {
        group->SelectAction(std::to_string(settings.antialiasing));
    }
    // The boolean groups are selected by the action text "0" or "1".
    const std::pair<const char*, bool> flags[] = {{"inverty", settings.inverty},
                                                  {"skiptutorial", settings.skiptutorial},
                                                  {"lowdetail", settings.lowdetail}};
    for (const auto& [name, value] : flags) {
        if (ButtonGroup* group = buttons.FindGroup(name)) group->SelectAction(BoolText(value));
    }
    ButtonGroup* resolution = buttons.FindGroup("resolution");
    if (resolution == nullptr) return;
    // Each mode becomes an option whose action is its index into modes and whose label is WxH. For
    // example, {1920x1080, 1024x768} give "0"/"1920x1080" and "1"/"1024x768". The option just
    // appended is selected when it equals the opened size, and its index counts any options the
    // group already had.
    for (std::size_t i = 0; i < modes.size(); ++i) {
        resolution->AppendOption(
            {std::to_string(i),
             std::to_string(modes[i].width) + "x" + std::to_string(modes[i].height), 0});
        if (modes[i] == openedSize) {
            resolution->SetSelected(static_cast<uint32_t>(resolution->GetOptions().size() - 1));
            resolution->Select();
        }
    }
}

const std::string* OptionsScreen::Chosen(const char* group) const {
    const ButtonGroup* found = buttons.FindGroup(group);
    const ButtonGroupOption* option = found ? found->GetSelected() : nullptr;
    return option ? &option->action : nullptr;
}

OptionsScreen::~OptionsScreen() {
    // The background is removed first, so the display switch in ApplyChoices runs without it. The
    // choices apply however the screen is left.
    DestroyBackground();
    ApplyChoices();
}

void OptionsScreen::ApplyChoices() {
    GlobalGameState& state = *GlobalGameState::Instance();
    UserSettings& settings = state.GetUserSettings();
    if (const std::string* chosen = Chosen("antialiasing")) {
        Utility::IniFile::ConvertValue(*chosen, settings.antialiasing);
    }
    const std::pair<const char*, bool*> flags[] = {{"inverty", &settings.inverty},
                                                   {"skiptutorial", &settings.skiptutorial},
                                                   {"lowdetail", &settings.lowdetail}};
    for (const auto& [name, target] : flags) {
        if (const std::string* chosen = Chosen(name))
            Utility::IniFile::ConvertValue(*chosen, *target);
    }
    if (const std::string* chosen = Chosen("resolution")) {
        // The index starts one past the list, so the size changes only when the chosen action
        // yields an index into modes.
        unsigned int index = static_cast<unsigned int>(modes.size());
        Utility::IniFile::ConvertValue(*chosen, index);
        if (index < modes.size()) {
            settings.width = modes[index].width;
            settings.height = modes[index].height;
        }
    }
    // Saving and applying the option flags happen even when nothing changed.
    settings.Save();
    state.ApplyOptionFlags();

    // An unchanged choice keeps the display as it is, even where the device
    // runs with fewer samples than were asked for.
    if (CurrentSize() == openedSize && settings.antialiasing == openedAntialiasing) return;
    // CurrentSize now returns the new settings, so the check above compares chosen against opened
    // values. With no core the settings stay saved and only the switch is skipped. Windowed or
    // full screen follows the cached Config.ini flag.
    if (Gfx::D3D9Core* core = Core()) {
        const int width = static_cast<int>(settings.width);
        const int height = static_cast<int>(settings.height);
        const int samples = static_cast<int>(settings.antialiasing);
        if (Windowed()) {
            core->ToWindowed(width, height, samples, false);
        } else {
            core->ToFullScreen(width, height, samples, false);
        }
    }
}

}  // namespace GameLogicView
