#pragma once
// One screen text of the text manager: string, font, colour, format, and where
// it stands: origin as fractions of the back buffer, rotation, scale, and an
// optional wrapping box. Its layout rectangle and sprite transform are worked
// out when it is drawn.
#include <cstdint>
#include <memory>
#include <string>

#include "Gfx/gfx_coretypes.h"
#include "platform/gfx/Fonts.h"
#include "util/GeometryVector.h"

namespace Gfx {

class Text {
public:
    Text();

    // Set the value and mark the transform for renewal.
    void SetPosition(const Geometry::Vector2& position);
    void SetScale(const Geometry::Vector2& scale);
    void SetRotation(float rotation);
    // Wraps the text in a box of these fractions of the back buffer, centred on
    // the origin: words break to its width and the lines centre in its height.
    void SetBox(const Geometry::Vector2& fractions);

    // Draws through the sprite on a back buffer of w x h pixels.
    void Draw(int w, int h, Sprite& sprite);
    void UpdateRect(int w, int h, Sprite& sprite);
    void UpdateTransform(int w, int h);

    // The colour as the device takes it: a << 24 | r << 16 | g << 8 | b.
    uint32_t DeviceColour() const;

    unsigned format = 0;  // Platform::DT_ bits
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
    std::shared_ptr<Font> font;
    bool rectDirty = true;
    bool hasBox = false;
    Geometry::Vector2 box;  // fractions of the back buffer
    Platform::Rect rect;    // pixels, around the origin
    bool transformDirty = true;
    Platform::DeviceMatrix transform;
    std::string text;
    Geometry::Vector2 position;  // fractions of the back buffer, 0 to 1 across and down
    float rotation = 0.0f;       // radians
    Geometry::Vector2 scale{1.0f, 1.0f};
};

}  // namespace Gfx
