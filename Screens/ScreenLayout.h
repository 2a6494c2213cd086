#pragma once
// Where the menus and the HUD stand in a window of any shape. Menu files and
// the HUD's give places and sizes for a 4:3 window, in fractions of it. In a
// wider (or narrower) window heights and vertical places stay, widths shrink
// (or grow) so that every picture keeps its shape, and each element keeps
// its distance from its anchor: the window's centre (the default), its left
// or its right edge. Elements anchored to the whole window are stretched
// with it (their places are window fractions already, as for markers that
// follow the scene).
#include <string>

#include "util/GeometryVector.h"

namespace GameLogicView {

enum class Anchor { Centre, Left, Right, Window };

// "left", "right", "window"; anything else is the centre.
Anchor ParseAnchor(const std::string& name);

class ScreenLayout {
public:
    static constexpr float kDesignAspect = 4.0f / 3.0f;

    explicit ScreenLayout(float windowAspect = kDesignAspect);
    // The layout of the device's back buffer; 4:3 without a device.
    static ScreenLayout Current();

    float GetAspect() const { return aspect; }
    // Window fractions per laid-out width fraction.
    float Squeeze() const { return squeeze; }

    float ToWindowX(float x, Anchor anchor) const;
    float ToLayoutX(float windowX, Anchor anchor) const;
    float WidthToWindow(float width, Anchor anchor) const;
    Geometry::Vector2 ToWindow(const Geometry::Vector2& point, Anchor anchor) const {
        return {ToWindowX(point.x, anchor), point.y};
    }

private:
    float aspect;
    float squeeze;
};

}  // namespace GameLogicView
