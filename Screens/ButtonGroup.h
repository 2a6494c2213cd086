#pragma once
// A one-of-many chooser on a menu: a caption, a picture and two arrows that
// step through a list of options (side, level, mode, settings...). The chosen
// option's action is not run when it is picked, only when the screen applies
// its group choices, just before a game starts.
//
// A group file under Config/menus/ holds the sections [Text], [ArrowLeft],
// [ArrowRight] and [OptionButton] (buttons) and one section per option, in
// order, with `action`, `caption` and `image`. An option whose action begins
// with "level" takes its caption and picture from Levels/levels.ini.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "INI/IniFile.h"
#include "Screens/Button.h"

namespace GameLogicView {

struct ButtonGroupOption {
    std::string action;
    std::string caption;
    int image = 0;
};

class ButtonGroup {
public:
    static constexpr const char* kMenuFolder = "Config/menus/";
    static constexpr const char* kLevelsPath = "Levels/levels.ini";

    // name is the screen file's section suffix after "GROUP"; depth is the
    // screen's [CONFIG] depth.
    ButtonGroup(const std::string& name, const std::string& groupFile, int depth);
    virtual ~ButtonGroup() = default;
    ButtonGroup(const ButtonGroup&) = delete;
    ButtonGroup& operator=(const ButtonGroup&) = delete;

    static ButtonGroupOption AddOption(const std::string& section, const Utility::IniFile& ini);

    // Shows the selected option's picture and caption; nothing without options.
    void Select();
    // An arrow steps the choice round the list; the other two buttons only
    // refresh the display.
    void OnArrowClick(const Button& button);

    // Appends an option; the options screen lists the display modes this way.
    void AppendOption(const ButtonGroupOption& option) { options.push_back(option); }
    // Selects the first option with that action; false (selection kept) when
    // there is none.
    bool SelectAction(const std::string& action);
    void SetSelected(uint32_t index) { selected = index; }
    // The selected option, or null when the group has none.
    const ButtonGroupOption* GetSelected() const;

    const std::string& GetName() const { return name; }
    uint32_t GetSelectedIndex() const { return selected; }
    const std::vector<ButtonGroupOption>& GetOptions() const { return options; }
    // ArrowLeft, ArrowRight, OptionButton, Text: the order a screen lists them.
    std::vector<std::shared_ptr<Button>> GetButtons() const {
        return {arrowLeft, arrowRight, optionButton, text};
    }
    const std::shared_ptr<Button>& GetOptionButton() const { return optionButton; }
    const std::shared_ptr<Button>& GetText() const { return text; }

private:
    std::string name;
    std::shared_ptr<Button> text;
    std::shared_ptr<Button> optionButton;
    std::shared_ptr<Button> arrowLeft;
    std::shared_ptr<Button> arrowRight;
    std::vector<ButtonGroupOption> options;
    uint32_t selected = 0;
};

}  // namespace GameLogicView
