#pragma once
// The buttons and button groups of one screen: built from the screen's menu
// file, lit under the cursor each frame, and clicked on release of the left
// mouse button. The first button in file order wins both searches.
//
// The menu file's [CONFIG] section gives the screen `depth`; a section named
// "GROUP<name>" builds the group <name> from its `groupfile`; every other
// section is one button. With [MISC] AllowButtonDrag in Config/Config.ini a
// button can be dragged with the right mouse button and its new position is
// written back into its file when the screen closes.
#include <memory>
#include <string>
#include <vector>

#include "Screens/Button.h"
#include "Screens/ButtonGroup.h"
#include "events/IEvent.h"
#include "util/GeometryVector.h"

namespace GameLogicView {

class ButtonMan {
public:
    ButtonMan() = default;
    // Gives the buttons consecutive depths in their current order, then
    // releases them.
    virtual ~ButtonMan();
    ButtonMan(const ButtonMan&) = delete;
    ButtonMan& operator=(const ButtonMan&) = delete;

    void Load(const std::string& iniPath);
    // For screens that build their own buttons (the HUD); the button takes
    // the screen's depth band.
    void AddButton(std::shared_ptr<Button> button);
    // Moves every button into the screen's depth band (ScreenDepth.h).
    void SetDepthOffset(float offset);
    float GetDepthOffset() const { return depthOffset; }

    // The hover pass at the menu cursor's position, after the buttons
    // followed a change of the window's shape.
    void Update();
    void Update(float cursorX, float cursorY);
    // Clicks and drags; every event counts as handled.
    bool OnEvent(const EventSystem::IEvent& event);
    // Runs the selected option's action of every group, in load order.
    void ApplyGroupChoices();

    // The first button with that section name, or null.
    std::shared_ptr<Button> FindButton(const std::string& name) const;
    // The group declared as [GROUP<name>], or null.
    ButtonGroup* FindGroup(const std::string& name) const;
    const std::vector<std::shared_ptr<Button>>& GetButtons() const { return buttons; }
    const std::vector<std::shared_ptr<ButtonGroup>>& GetGroups() const { return groups; }
    const std::shared_ptr<Button>& GetCurrent() const { return current; }
    int GetDepth() const { return depth; }

    // [MISC] AllowButtonDrag of Config/Config.ini, read once.
    static bool AllowDrag();
    static void SetAllowDrag(bool allow);
    // Where the menu cursor stands, in fractions of the window.
    static Geometry::Vector2 CursorPosition();

private:
    std::vector<std::shared_ptr<Button>> buttons;
    std::vector<std::shared_ptr<ButtonGroup>> groups;
    std::shared_ptr<Button> current;
    int depth = 0;
    float depthOffset = 0.0f;
};

}  // namespace GameLogicView
