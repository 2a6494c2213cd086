/*
 * Draws one screen text through a sprite. The setters store position, scale, rotation or a
 * wrapping box and mark the layout rectangle or the transform as stale. Draw packs the float
 * colour into a device colour and reworks the rectangle only when it is marked. It rebuilds the
 * transform on every call, sets it on the sprite and draws the string into the rectangle. The
 * rectangle lies in pixels around the origin, and the transform moves that origin to position
 * times the back-buffer size.
 */
#include "Gfx/gfx_text.h"

#include <cmath>

#include "Gfx/gfx_transforms.h"
#include "util/GeometryMatrix.h"

namespace Gfx {

namespace {

// A channel of 0 to 1 as a byte, truncated. Values outside are held at the
// ends, so that one channel never spills into the next.
uint32_t Channel(float value) {
    // Written as a negated comparison so that NaN, which fails every comparison, also gives 0.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    // Truncation: 0.5 gives 127.5, stored as 127.
    return static_cast<uint32_t>(value * 255.0f);
}

}  // namespace

// Starts as the identity, passed through the same conversion as every later transform.
Text::Text() : transform(Transforms::ToD3DXMatrix(Geometry::Matrix4x4::Identity())) {}

void Text::SetPosition(const Geometry::Vector2& p) {
    position = p;
    transformDirty = true;
}

void Text::SetScale(const Geometry::Vector2& s) {
    scale = s;
    transformDirty = true;
}

void Text::SetRotation(float radians) {
    rotation = radians;
    transformDirty = true;
}

void Text::SetBox(const Geometry::Vector2& fractions) {
    box = fractions;
    // Nothing here clears these bits, so they stay in the format after a later SetBox.
    format |= Platform::DT_WORDBREAK | Platform::DT_VCENTER;
    hasBox = true;
    rectDirty = true;
}

uint32_t Text::DeviceColour() const {
    // For example a=1, r=1, g=0.5, b=0 gives 0xFF, 0xFF, 127 and 0, so 0xFFFF7F00.
    return Channel(a) << 24 | Channel(r) << 16 | Channel(g) << 8 | Channel(b);
}

void Text::Draw(int w, int h, Sprite& sprite) {
    // When nothing can be drawn, both dirty flags keep their values for the next call.
    if (a == 0.0f || !font || !font->GetFont() || !sprite.GetSprite()) return;
    uint32_t colour = DeviceColour();
    // The rectangle uses w and h only when marked, so a new back-buffer size reaches it only after
    // something sets rectDirty again.
    if (rectDirty) {
        UpdateRect(w, h, sprite);
        rectDirty = false;
    }
    // Rebuilt whatever transformDirty says, so a position in fractions always follows the current
    // w and h.
    UpdateTransform(w, h);
    transformDirty = false;
    sprite.GetSprite()->SetTransform(transform);
    font->GetFont()->DrawText(sprite.GetSprite().get(), text.c_str(), static_cast<int>(text.size()),
                              &rect, format, colour);
}

void Text::UpdateRect(int w, int h, Sprite& sprite) {
    if (hasBox) {
        int boxWidth = static_cast<int>(box.x * static_cast<float>(w));
        int boxHeight = static_cast<int>(box.y * static_cast<float>(h));
        // A box of 0.5 by 0.25 on 800 x 600 is 400 x 150 pixels, giving the rectangle -200, -75,
        // 200, 75.
        rect = Platform::Rect{-(boxWidth / 2), -(boxHeight / 2), boxWidth / 2, boxHeight / 2};
        return;
    }
    // Measured from the origin, then centred on it vertically, and across
    // too for a centred text.
    rect = Platform::Rect();
    // With the calc-rect bit the call only measures, stretching the empty rectangle to the text's
    // extent. A missing font leaves it empty.
    if (font && font->GetFont())
        font->GetFont()->DrawText(sprite.GetSprite().get(), text.c_str(),
                                  static_cast<int>(text.size()), &rect,
                                  format | Platform::DT_CALCRECT, 0);
    // A height of 20 gives top -10 and bottom 10. A height of 21 gives -10 and 11.
    int half = (rect.bottom - rect.top) / 2;
    rect.top -= half;
    rect.bottom -= half;
    if (format & Platform::DT_CENTER) {
        const int halfWidth = (rect.right - rect.left) / 2;
        rect.left -= halfWidth;
        rect.right -= halfWidth;
    }
}

void Text::UpdateTransform(int w, int h) {
    Geometry::Matrix4x4 translation = Geometry::Matrix4x4::MakeTranslation(Geometry::Vector3{
        position.x * static_cast<float>(w), position.y * static_cast<float>(h), 0.0f});
    Geometry::Matrix4x4 rotate = Geometry::RotationMatrix2D(rotation);
    Geometry::Matrix4x4 scaling =
        Geometry::Matrix4x4::MakeScale(Geometry::Vector3{scale.x, scale.y, 1.0f});
    // With column vectors, scaling applies first, then rotation, then the move to the origin
    // point.
    transform = Transforms::ToD3DXMatrix(translation.Multiply(rotate).Multiply(scaling));
}

}  // namespace Gfx
