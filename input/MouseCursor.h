#pragma once
// The game-drawn mouse cursor of the menus: one small screen-space sprite in
// the overlay, moved by mouse deltas, shown or hidden by the screens. There
// is one for the life of the human view, reached through MouseCursor::Get().
#include <cstdint>
#include <string>

namespace Input {

class MouseCursor {
public:
    static constexpr int kObjectState = 17;
    static constexpr float kMaxPosition = 0.99f;
    static constexpr float kDrawOffset = 0.02f;

    // The ini file the cursor reads its [MISC] mouseDepth from.
    static void SetIniPath(const std::string& path);
    // Makes the cursor unless one exists; its overlay object goes into the
    // draw screen's spatial database when there is one.
    static MouseCursor* Create();
    static MouseCursor* Get() { return instance; }
    // Removes the overlay and deletes the cursor.
    static void Destroy();

    // Keeps x and y within [0, 0.99] and moves the sprite there.
    void Place();
    void MoveX(float d);
    void MoveY(float d);
    void Show();
    void Hide();
    void SetVisible(bool show) { show ? Show() : Hide(); }
    bool IsVisible() const { return visible; }

    float x = 0.5f;
    float y = 0.5f;

private:
    MouseCursor();

    int32_t id = 0;
    bool visible = true;
    int32_t depth = 0;

    static MouseCursor* instance;
};

}  // namespace Input
