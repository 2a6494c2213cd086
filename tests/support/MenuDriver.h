#pragma once
// Uses the menus of a scripted game (ScriptedPlay.h) as a player does: the
// mouse moves the game's cursor onto a button and clicks it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Screens/Button.h"
#include "Screens/ButtonGroup.h"
#include "Screens/MenuScreen.h"
#include "input/MouseCursor.h"
#include "tests/support/ScriptedPlay.h"

namespace TestSupport {

class MenuDriver {
public:
    explicit MenuDriver(ScriptedPlay& game) : play(game) {}

    // The top screen as that kind of screen, or null.
    template <class Screen>
    Screen* Top() const {
        const auto& screens = play.View().GetScreens();
        return screens.empty() ? nullptr : dynamic_cast<Screen*>(screens.back().get());
    }
    template <class Screen>
    bool WaitFor(int limit = 300) {
        return play.FramesUntil([this] { return Top<Screen>() != nullptr; }, limit);
    }
    GameLogicView::MenuScreen& TopMenu() const {
        return *dynamic_cast<GameLogicView::MenuScreen*>(play.View().GetScreens().back().get());
    }

    // Moves the menu cursor with the mouse until it stands on the point.
    void MoveCursorTo(float x, float y) {
        const float width = static_cast<float>(play.View().GetScreenWidth());
        const float height = static_cast<float>(play.View().GetScreenHeight());
        for (int i = 0; i < 20; ++i) {
            const Input::MouseCursor* cursor = Input::MouseCursor::Get();
            const int dx = static_cast<int>(std::lround((x - cursor->x) * width));
            const int dy = static_cast<int>(std::lround((y - cursor->y) * height));
            if (dx == 0 && dy == 0) break;
            play.MouseMove(dx, dy);
            play.Frames(2);  // polled in one frame, dispatched in the next
        }
        play.Frame();
    }
    // A press and release of the left button where the cursor stands. The
    // release is polled in the frame after it; it reaches the screens in the
    // frame after that, which the caller runs.
    void ClickHere() {
        play.MouseButton(SDL_BUTTON_LEFT, true);
        play.Frame();
        play.MouseButton(SDL_BUTTON_LEFT, false);
        play.Frame();
    }
    // Onto the button where the window shows it.
    void Click(const GameLogicView::Button& button) {
        const Geometry::Vector2 centre = button.GetWindowCentre();
        MoveCursorTo(centre.x, centre.y);
        ASSERT_TRUE(button.IsHovered()) << button.GetName();
        ClickHere();
    }
    void Click(const std::string& name) {
        const std::shared_ptr<GameLogicView::Button> button =
            TopMenu().GetButtonMan().FindButton(name);
        ASSERT_NE(button, nullptr) << name;
        Click(*button);
    }
    void ClickArrow(const std::string& group, bool right) {
        GameLogicView::ButtonGroup* found = TopMenu().GetButtonMan().FindGroup(group);
        ASSERT_NE(found, nullptr) << group;
        Click(*found->GetButtons()[right ? 1 : 0]);
    }

private:
    ScriptedPlay& play;
};

}  // namespace TestSupport
