#pragma once
// Markers that follow things of the 3D scene on the HUD: a flag icon over each
// flag, a goal marker over each capture point of the local side, a marker
// over a teammate that follows the local player. A marker in view floats
// above its object, larger the nearer the object is to the local player; one
// out of view sits on a circle around the screen centre, on the side towards
// the object.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "util/GeometryVector.h"

namespace GameLogicView {

class Button;

struct WorldMarker {
    std::shared_ptr<Button> button;
    Geometry::Vector3 position;
    Geometry::Vector3 halfExtents;
    uint8_t team = 0;
};

// What placing a marker needs of the active camera.
struct MarkerView {
    // Whether the sphere passes the camera's frustum test.
    std::function<bool(const Geometry::Vector3& centre, float radius)> inView;
    // A world point in screen fractions.
    std::function<Geometry::Vector2(const Geometry::Vector3& point)> project;
    // The camera's viewing axis (only x and z are used).
    Geometry::Vector3 heading{0.0f, 0.0f, 1.0f};
    // The window's width over its height: markers stay square in any window.
    float aspect = 4.0f / 3.0f;

    // The draw screen's active camera; nothing is in view without one.
    static MarkerView FromActiveCamera();
};

struct MarkerPlacement {
    Geometry::Vector2 point;
    float width = 0.0f;
    float height = 0.0f;
    bool inView = false;
};

// The radius of the circle out-of-view markers sit on.
inline constexpr float kOffScreenRadius = 0.484f;

MarkerPlacement PlaceMarker(const Geometry::Vector3& position, const Geometry::Vector3& halfExtents,
                            const Geometry::Vector3& localPlayer, float sizeFactor,
                            const MarkerView& view);

// A rectangle of the window (fractions) that the HUD keeps for itself.
struct ScreenArea {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;

    bool Overlaps(const ScreenArea& other) const {
        return left < other.right && other.left < right && top < other.bottom &&
               other.top < bottom;
    }
    // The smallest area holding both.
    ScreenArea Joined(const ScreenArea& other) const;
};

// An out-of-view marker of that size at `point` on the circle, moved along
// the circle by the least angle, either way, so that it overlaps none of the
// areas (the score, the pouch, the battery); unmoved when no place is free.
Geometry::Vector2 KeepOffAreas(const Geometry::Vector2& point, float width, float height,
                               const std::vector<ScreenArea>& areas);

}  // namespace GameLogicView
