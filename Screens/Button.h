#pragma once
// One element of a menu or the HUD: a flat textured quad in the screen-space
// layer, optionally carrying a caption, that lights up under the mouse cursor
// and runs its named action when clicked. Read from one section of a menu
// file:
//
//   [StartButton]
//   state = 100          object state of the quad; 0 or absent: no quad
//   x = 0.5  y = 0.4  z = 0.1  extX = 0.12  extY = 0.04
//   action = mainMenuStart   up = 300   over = 301
//   static = 1  image = 302  (decoration: one image, no action)
//   anchor = left               (centre, left, right or window: see
//                                ScreenLayout; centre when absent)
//
// Places and sizes are laid out for a 4:3 window; the quad, its caption and
// the hover test follow the window's shape through ScreenLayout.
//
// Sections named "Text..." also read `color` (index of the caption colour)
// and `font`, and draw their caption at the button's centre.
#include <array>
#include <cstdint>
#include <string>

#include "INI/IniFile.h"
#include "Screens/ScreenLayout.h"
#include "gameviews/TextObj.h"

namespace GameLogicView {

class ButtonGroup;

class Button {
public:
    // Reads the section and, with a non-zero state, creates the quad in the
    // draw screen's UI layer (when there is a draw screen).
    Button(const std::string& section, const std::string& file, const Utility::IniFile& ini,
           bool persistent, int depthBase, ButtonGroup* group);
    // Writes a dragged position back into the file (see ButtonMan), then
    // removes the quad and the caption.
    ~Button();
    Button(const Button&) = delete;
    Button& operator=(const Button&) = delete;

    // Hover test with a small tolerance around the edges, lighting and
    // sounds; true while the cursor is over a button that is not static.
    bool OnMouseOver(float cursorX, float cursorY);
    // Follows the cursor while dragged (when dragging is allowed) and then
    // reports true; otherwise the hover test.
    bool UpdateUnderCursor(float cursorX, float cursorY);
    // Plays the click sound and runs the action; nothing for a static button.
    void Click();

    // over -1 means the same image as up. The up image shows at once.
    void SetImages(int up, int over);
    void SetPosition(float x, float y);
    void SetDepth(float z);
    // The screen's depth band (ScreenDepth.h): added to z, and where the
    // caption stands.
    void SetDepthOffset(float offset);
    float GetDepthOffset() const { return depthOffset; }
    void SetSize(float width, float height);
    void SetAnchor(Anchor value);
    // Lays the quad and the caption out again when the window changed shape.
    void FollowWindow();
    // Below 1.0 a faded look is put over the quad; 1.0 takes it away.
    void SetAlpha(float alpha);
    void SetVisible(bool visible) { SetAlpha(visible ? 1.0f : 0.0f); }
    // (Re)builds the caption of a text button; update picks the effect that
    // refreshes a caption over the one that introduces it.
    void ShowText(bool update);
    void SetCaption(const std::string& newCaption);
    // Makes the button carry a caption in that colour, text button or not.
    void ShowTextAs(const std::string& newCaption, const std::array<float, 4>& textColour);
    void SetAction(const std::string& newAction) { action = newAction; }
    // A static button neither lights up nor clicks; it keeps its action for
    // when it is made clickable again.
    void SetStatic(bool value);
    void SetDragged(bool value) { dragged = value; }
    void ClearHover() { hovered = false; }

    // The size of captions in a window of the current height.
    static float CaptionScale();
    // The caption colour of a `color` index.
    static std::array<float, 4> CaptionColour(unsigned short index);

    uint32_t GetId() const { return id; }
    const std::string& GetName() const { return name; }
    const std::string& GetAction() const { return action; }
    const std::string& GetCaption() const { return caption; }
    float GetX() const { return x; }
    float GetY() const { return y; }
    float GetZ() const { return z; }
    float GetExtX() const { return extX; }
    float GetExtY() const { return extY; }
    Anchor GetAnchor() const { return anchor; }
    // The centre and the half-width where the window shows them.
    Geometry::Vector2 GetWindowCentre() const;
    float GetWindowExtX() const;
    int GetUpImage() const { return upImage; }
    int GetOverImage() const { return overImage; }
    int GetState() const { return state; }
    bool IsHovered() const { return hovered; }
    bool IsDragged() const { return dragged; }
    bool IsStatic() const { return isStatic; }
    bool IsShown() const { return shown; }
    bool HasText() const { return hasText; }
    ButtonGroup* GetGroup() const { return group; }
    const std::array<float, 4>& GetColour() const { return colour; }
    // The caption's own alpha (0 hides it); 1.0 when there is no caption.
    float GetTextAlpha() const;
    void SetTextAlpha(float alpha);
    const TextObjPtr& GetText() const { return text; }
    // The text effect last run on the caption ("" when none ran).
    const std::string& GetTextEffect() const { return textEffect; }

private:
    void PushTransform();
    void ShowImage(int image);
    void WriteBackPosition() const;
    // Stops the caption's effect and lets the caption go.
    void DropText();

    uint32_t id;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float homeX = 0.0f, homeY = 0.0f, homeZ = 0.0f;
    float extX = 0.0f, extY = 0.0f;
    Anchor anchor = Anchor::Centre;
    // The window aspect the quad and the caption were last placed for.
    float laidOutAspect = 0.0f;
    std::string name;
    std::string file;
    int state = 0;
    int upImage = 0, overImage = 0, thirdImage = 0;
    std::string action;
    bool hovered = false;
    bool dragged = false;
    int depthBase = 0;
    float depthOffset = 0.0f;
    bool isStatic = false;
    bool persistent = false;
    bool shown = true;
    ButtonGroup* group = nullptr;
    std::string caption;
    unsigned short font = 0;
    bool hasText = false;
    std::array<float, 4> colour{};
    TextObjPtr text;
    std::string textEffect;
};

}  // namespace GameLogicView
