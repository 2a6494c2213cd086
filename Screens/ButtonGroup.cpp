/*
 * Builds a chooser from a group file: four fixed buttons, each tied back to this group, and an
 * ordered list of options taken from the remaining sections. Select shows the option at selected
 * on the option button and the caption. OnArrowClick moves selected with wrap-around before
 * showing it.
 */
#include "Screens/ButtonGroup.h"

#include "Screens/ScreenActions.h"

namespace GameLogicView {

ButtonGroup::ButtonGroup(const std::string& name, const std::string& groupFile, int depth)
    : name(name) {
    const std::string path = std::string(kMenuFolder) + groupFile;
    const Utility::IniFile ini(path);
    // Each button gets this group, which is how the manager sends its clicks to OnArrowClick
    // instead of to its own action.
    text = std::make_shared<Button>("Text", path, ini, true, depth, this);
    arrowLeft = std::make_shared<Button>("ArrowLeft", path, ini, true, depth, this);
    arrowRight = std::make_shared<Button>("ArrowRight", path, ini, true, depth, this);
    optionButton = std::make_shared<Button>("OptionButton", path, ini, true, depth, this);
    for (const std::string& section : ini.GetSectionNames()) {
        if (section == "Text" || section == "OptionButton" || section == "ArrowLeft" ||
            section == "ArrowRight") {
            continue;
        }
        // Options keep the order GetSectionNames returns.
        options.push_back(AddOption(section, ini));
    }
}

ButtonGroupOption ButtonGroup::AddOption(const std::string& section, const Utility::IniFile& ini) {
    ButtonGroupOption option;
    ini.GetValue(section, "action", option.action);
    if (option.action.compare(0, 5, "level") == 0) {
        const Utility::IniFile levels(kLevelsPath);
        // The action names a section of the levels file whose loadLevel becomes the caption, and
        // that caption names the section holding the screenshot image.
        levels.GetValue(option.action, "loadLevel", option.caption);
        levels.GetValue(option.caption, "screenshot", option.image);
    } else {
        ini.GetValue(section, "caption", option.caption);
        ini.GetValue(section, "image", option.image);
    }
    return option;
}

const ButtonGroupOption* ButtonGroup::GetSelected() const {
    // Null with no options, or after SetSelected past the end.
    return selected < options.size() ? &options[selected] : nullptr;
}

void ButtonGroup::Select() {
    const ButtonGroupOption* option = GetSelected();
    if (option == nullptr) return;
    optionButton->SetImages(option->image, -1);
    text->SetCaption(option->caption);
}

bool ButtonGroup::SelectAction(const std::string& action) {
    for (uint32_t i = 0; i < options.size(); ++i) {
        if (options[i].action == action) {
            selected = i;
            Select();
            return true;
        }
    }
    return false;
}

void ButtonGroup::OnArrowClick(const Button& button) {
    if (options.empty()) return;
    const auto count = static_cast<uint32_t>(options.size());
    if (&button == arrowLeft.get()) {
        ScreenActions::QueueUiEffect("UIMouseClick");
        // Wraps both ways: with three options, left from 0 gives 2 and right from 2 gives 0.
        selected = selected == 0 ? count - 1 : selected - 1;
    } else if (&button == arrowRight.get()) {
        ScreenActions::QueueUiEffect("UIMouseClick");
        selected = selected + 1 >= count ? 0 : selected + 1;
    }
    Select();
}

}  // namespace GameLogicView
