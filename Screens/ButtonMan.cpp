/*
 * Owns a screen's buttons and groups. Load reads a screen ini into them. Update runs every frame
 * to lay buttons out again, track the cursor and keep one current button raised above any other
 * under the cursor. OnEvent turns mouse presses and releases into drags and clicks. Drag
 * permission is one process-wide flag, read from the config file on first use and changeable
 * through SetAllowDrag; buttons also consult it in their destructor.
 */
#include "Screens/ButtonMan.h"

#include <algorithm>

#include "INI/IniFile.h"
#include "Screens/ScreenActions.h"
#include "events/InputEvents.h"
#include "input/MouseCursor.h"

namespace GameLogicView {

namespace {

constexpr const char* kConfigPath = "Config/Config.ini";
constexpr float kDepthStep = 0.001f;

bool& DragFlag() {
    // Initialised once, on the first call; a missing key leaves it false.
    static bool allow = [] {
        bool value = false;
        Utility::IniFile(kConfigPath).GetValue("MISC", "AllowButtonDrag", value);
        return value;
    }();
    return allow;
}

// The action name of an input event, or null for other events.
const std::string* InputAction(const EventSystem::IEvent& event) {
    // Both pressed and released events carry this data type; any other event gives null.
    if (const auto* data = event.GetDataAs<Input::EventIsPressedData>()) return &data->action;
    return nullptr;
}

}  // namespace

bool ButtonMan::AllowDrag() {
    return DragFlag();
}
void ButtonMan::SetAllowDrag(bool allow) {
    DragFlag() = allow;
}

Geometry::Vector2 ButtonMan::CursorPosition() {
    // Without a cursor (no view yet) nothing is under it.
    const Input::MouseCursor* cursor = Input::MouseCursor::Get();
    return cursor ? Geometry::Vector2{cursor->x, cursor->y} : Geometry::Vector2{-1.0f, -1.0f};
}

ButtonMan::~ButtonMan() {
    // Renumbers depths in their current order, 0.001 apart starting at 0.001, before the buttons
    // are released, so a button whose destructor writes its position back records its rank as z.
    // Example: z 0.3, 0.1, 0.2 become 0.003, 0.001, 0.002.
    std::vector<std::shared_ptr<Button>> byDepth = buttons;
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& a, const auto& b) { return a->GetZ() < b->GetZ(); });
    float z = 0.0f;
    for (const std::shared_ptr<Button>& button : byDepth) {
        z += kDepthStep;
        button->SetDepth(z);
    }
    current.reset();
    buttons.clear();
    groups.clear();
}

void ButtonMan::Load(const std::string& iniPath) {
    const Utility::IniFile ini(iniPath);
    // Read before any section, since every button and group takes this depth.
    ini.GetValue("CONFIG", "depth", depth);
    for (const std::string& section : ini.GetSectionNames()) {
        if (section == "CONFIG") continue;
        if (section.compare(0, 5, "GROUP") == 0) {
            std::string groupFile;
            ini.GetValue(section, "groupfile", groupFile);
            // The group name is the section name after "GROUP", e.g. "GROUPSide" gives "Side".
            auto group = std::make_shared<ButtonGroup>(section.substr(5), groupFile, depth);
            groups.push_back(group);
            for (const std::shared_ptr<Button>& button : group->GetButtons()) {
                buttons.push_back(button);
            }
            // Shows the first option at once; an empty group keeps whatever its buttons read from
            // the file.
            if (!group->GetOptions().empty()) group->Select();
            continue;
        }
        // Plain buttons keep the screen file as theirs, so dragged positions are written back
        // there.
        buttons.push_back(std::make_shared<Button>(section, iniPath, ini, true, depth, nullptr));
    }
    // An offset set before Load reaches the new buttons too.
    if (depthOffset != 0.0f) SetDepthOffset(depthOffset);
}

void ButtonMan::AddButton(std::shared_ptr<Button> button) {
    if (!button) return;
    if (depthOffset != 0.0f) button->SetDepthOffset(depthOffset);
    buttons.push_back(std::move(button));
}

void ButtonMan::SetDepthOffset(float offset) {
    depthOffset = offset;
    for (const std::shared_ptr<Button>& button : buttons) button->SetDepthOffset(offset);
}

void ButtonMan::Update() {
    const Geometry::Vector2 cursor = CursorPosition();
    Update(cursor.x, cursor.y);
}

void ButtonMan::Update(float cursorX, float cursorY) {
    // Layout comes first so the hover tests below use the current window shape.
    for (const std::shared_ptr<Button>& button : buttons) button->FollowWindow();
    // The current button stays current while dragged or hovered; otherwise it is searched again,
    // and the first button in list order that reports true wins.
    if (current && !current->UpdateUnderCursor(cursorX, cursorY)) current.reset();
    if (!current) {
        for (const std::shared_ptr<Button>& button : buttons) {
            if (button->UpdateUnderCursor(cursorX, cursorY)) {
                current = button;
                break;
            }
        }
        if (!current) return;
    }
    // Every button gets the hover test, which also lights or unlights it. Example: a current
    // button at z 0.1 under a hovered button at 0.2 moves to 0.201.
    for (const std::shared_ptr<Button>& button : buttons) {
        if (button->OnMouseOver(cursorX, cursorY) && button != current &&
            button->GetZ() >= current->GetZ()) {
            current->SetDepth(button->GetZ() + kDepthStep);
        }
    }
}

bool ButtonMan::OnEvent(const EventSystem::IEvent& event) {
    const std::string* action = InputAction(event);
    // Returns true for every event, input or not.
    if (action == nullptr) return true;
    const uint32_t type = event.GetId();
    if (type == Input::EventIsPressed::StaticType().id && *action == "RIGHTCLICK") {
        for (const std::shared_ptr<Button>& button : buttons) {
            // Only the first hovered button in list order starts dragging.
            if (button->IsHovered()) {
                button->SetDragged(true);
                break;
            }
        }
    } else if (type == Input::EventIsReleased::StaticType().id && *action == "LEFTCLICK") {
        for (const std::shared_ptr<Button>& button : buttons) {
            if (!button->IsHovered() || button->IsStatic()) continue;
            // The click may replace this screen; keep the button alive through it.
            const std::shared_ptr<Button> clicked = button;
            // Group buttons only step or refresh their group; their own action is never run.
            if (ButtonGroup* group = clicked->GetGroup()) {
                group->OnArrowClick(*clicked);
            } else {
                const std::string& name = clicked->GetAction();
                if (name == "StartGame" || name == "StartGameEndGameScreen" || name == "JoinGame") {
                    // Group choices are dispatched before the start action itself.
                    ApplyGroupChoices();
                }
                clicked->Click();
            }
            break;
        }
    } else if (type == Input::EventIsReleased::StaticType().id && *action == "RIGHTCLICK") {
        for (const std::shared_ptr<Button>& button : buttons) {
            if (button->IsDragged()) {
                button->SetDragged(false);
                break;
            }
        }
    }
    return true;
}

void ButtonMan::ApplyGroupChoices() {
    for (const std::shared_ptr<ButtonGroup>& group : groups) {
        if (const ButtonGroupOption* option = group->GetSelected()) {
            // Groups without a selected option are skipped.
            ScreenActions::Dispatch(option->action);
        }
    }
}

std::shared_ptr<Button> ButtonMan::FindButton(const std::string& name) const {
    for (const std::shared_ptr<Button>& button : buttons) {
        if (button->GetName() == name) return button;
    }
    return nullptr;
}

ButtonGroup* ButtonMan::FindGroup(const std::string& name) const {
    for (const std::shared_ptr<ButtonGroup>& group : groups) {
        // The pointer is owned by the groups list and lasts while the manager holds it.
        if (group->GetName() == name) return group.get();
    }
    return nullptr;
}

}  // namespace GameLogicView
