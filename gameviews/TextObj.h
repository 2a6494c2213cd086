#pragma once
// One piece of on-screen text with an optional drop shadow, drawn by the
// graphics engine's text manager. Positions are fractions of the window.
// Text effects drive its alpha, position, scale, rotation and colour; the
// colour's own alpha is separate and is what hides and shows a text.
//
// Every setter pushes its value to the graphics texts at once; the string and
// the font reach the screen at the next Build.
//
// Its depth places it among the screens' quads (Screens/ScreenDepth.h): a
// text of the game stands over the HUD and under any screen above it.
#include <memory>
#include <string>

#include "Screens/ScreenDepth.h"
#include "util/GeometryVector.h"

namespace Gfx {
class Text;
class TextMan;
}  // namespace Gfx

namespace GameLogicView {

class TextEffectSystemRunner;

struct TextColour {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

class TextObj {
public:
    static constexpr unsigned kDefaultFormat = 0x100;  // DT_NOCLIP

    TextObj() = default;
    ~TextObj();
    TextObj(const TextObj&) = delete;
    TextObj& operator=(const TextObj&) = delete;

    // The draw screen's text manager, or null while there is no graphics.
    static Gfx::TextMan* GraphicsTexts();

    float GetAlpha() const { return alpha; }
    const TextColour& GetColour() const { return colour; }
    float GetColourAlpha() const { return colour.a; }
    const TextColour& GetShadowColour() const { return shadowColour; }
    const Geometry::Vector2& GetPosition() const { return position; }
    const Geometry::Vector2& GetOrigin() const { return origin; }
    const Geometry::Vector2& GetScale() const { return scale; }
    float GetRotation() const { return rotation; }
    const std::string& GetText() const { return text; }
    int GetFontId() const { return fontId; }
    unsigned GetFormat() const { return format; }
    int GetGroupId() const { return groupId; }
    float GetDepth() const { return depth; }
    // The graphics texts of the last Build; null when not drawn.
    const Gfx::Text* GetTextSprite() const { return textSprite; }
    const Gfx::Text* GetShadowSprite() const { return shadowSprite; }

    void SetText(const std::string& value) { text = value; }
    void SetFontId(int id) { fontId = id; }
    void SetFormat(unsigned flags) { format = flags; }
    void AddFormat(unsigned flags) { format |= flags; }
    void SetBaseScale(const Geometry::Vector2& value) { baseScale = value; }

    void SetAlpha(float value);
    void SetColourAlpha(float value);
    void SetColour(const TextColour& value);
    void SetShadowColour(const TextColour& value);
    void SetPosition(const Geometry::Vector2& value);
    void SetOrigin(const Geometry::Vector2& value);
    void SetShadowOffset(const Geometry::Vector2& value);
    void SetScale(const Geometry::Vector2& value);
    void SetRotation(float value);
    // Wraps the text in a box of this size (fractions of the window).
    void SetRectSize(float width, float height);
    void SetDepth(float value);

    // (Re)makes the graphics texts; a text without a font (id -1) is not drawn.
    void Build();
    // Stops the effect running on this text, if any; values stay where they are.
    void StopRunner();

    // The text-effect manager's link to the runner of this text.
    const std::shared_ptr<TextEffectSystemRunner>& GetRunner() const { return runner; }
    void SetRunner(std::shared_ptr<TextEffectSystemRunner> value) { runner = std::move(value); }

    void PushColours();
    void PushPositions();
    void PushScale();
    void PushRotation();
    void PushRect();

private:
    void ReleaseGraphics();

    std::string text;
    int fontId = -1;
    Gfx::Text* textSprite = nullptr;
    int groupId = 0;
    unsigned format = kDefaultFormat;
    Gfx::Text* shadowSprite = nullptr;
    Geometry::Vector2 origin;
    Geometry::Vector2 shadowOffset;
    Geometry::Vector2 position;
    TextColour colour;
    TextColour shadowColour;
    float alpha = 1.0f;
    Geometry::Vector2 baseScale{1.0f, 1.0f};
    Geometry::Vector2 scale{1.0f, 1.0f};
    Geometry::Vector2 rectSize;
    bool rectSet = false;
    float rotation = 0.0f;
    float depth = ScreenDepth::kGameTexts;
    std::shared_ptr<TextEffectSystemRunner> runner;
};

using TextObjPtr = std::shared_ptr<TextObj>;

}  // namespace GameLogicView
