/*
 * Places HUD markers. PlaceMarker sizes a marker by its squared distance from the local player. It
 * either projects the marker above its object or puts it on a circle around the screen centre, on
 * the side toward the object. MarkerView wraps the active camera's frustum test, projection and
 * heading as functions, so placement also runs without a camera. KeepOffAreas then slides an
 * out-of-view marker along that circle off the reserved HUD areas.
 */
#include "Screens/HudMarkers.h"

#include <algorithm>
#include <cmath>

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_frustum.h"
#include "Screens/ScreenLayout.h"

namespace GameLogicView {

namespace {

// Squared distances are clamped to [2, 10000], that is, distances from about 1.41 to 100.
constexpr float kNearest = 2.0f;  // squared distances
constexpr float kFarthest = 10000.0f;
constexpr float kFarSize = 0.06f;
constexpr float kNearGrowth = 0.05f;
constexpr float kHeightPerWidth = 4.0f / 3.0f;  // of a 4:3 window
constexpr float kPi = 3.14159265f;
constexpr int kAvoidSteps = 180;  // one degree each, either way

// A rectangle of that size centred on the point.
ScreenArea MarkerArea(const Geometry::Vector2& at, float width, float height) {
    return {at.x - width / 2.0f, at.y - height / 2.0f, at.x + width / 2.0f, at.y + height / 2.0f};
}

// True when there are no areas. Edges that only touch do not overlap, since Overlaps is strict.
bool IsFree(const ScreenArea& marker, const std::vector<ScreenArea>& areas) {
    return std::none_of(areas.begin(), areas.end(),
                        [&marker](const ScreenArea& area) { return area.Overlaps(marker); });
}

}  // namespace

MarkerView MarkerView::FromActiveCamera() {
    MarkerView view;
    view.aspect = ScreenLayout::Current().GetAspect();
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    const std::shared_ptr<Gfx::Camera> camera = screen ? screen->GetActiveCamera() : nullptr;
    if (!camera) {
        // Without a camera every marker is out of view, and the heading stays +z.
        view.inView = [](const Geometry::Vector3&, float) { return false; };
        view.project = [](const Geometry::Vector3&) { return Geometry::Vector2{0.5f, 0.5f}; };
        return view;
    }
    const std::shared_ptr<Gfx::Frustum> frustum = camera->GetFrustum();
    view.inView = [frustum](const Geometry::Vector3& centre, float radius) {
        return frustum && frustum->TestSphere(centre, radius) != Gfx::Frustum::OUTSIDE;
    };
    view.project = [screen](const Geometry::Vector3& point) {
        Geometry::Vector2 out;
        return screen->ProjectToScreen(point, out);
    };
    view.heading = Geometry::NegateVector3(camera->GetBack());
    return view;
}

MarkerPlacement PlaceMarker(const Geometry::Vector3& position, const Geometry::Vector3& halfExtents,
                            const Geometry::Vector3& localPlayer, float sizeFactor,
                            const MarkerView& view) {
    MarkerPlacement placement;
    const float radius = Geometry::Length(halfExtents);
    // An empty inView function counts as out of view.
    placement.inView = view.inView && view.inView(position, radius);

    const Geometry::Vector3 d = Geometry::Subtract(position, localPlayer);
    float q = Geometry::LengthSquared(d);
    // A non-finite distance counts as farthest.
    q = std::isfinite(q) ? std::clamp(q, kNearest, kFarthest) : kFarthest;
    const float nearness = 1.0f - (q - kNearest) / (kFarthest - kNearest);
    // Example: q = 5001 gives a nearness of 0.5 and a factor of 0.085. The factor ranges from 0.06
    // far away to 0.11 nearest.
    const float factor = kFarSize + kNearGrowth * nearness;

    if (placement.inView && view.project) {
        // The marker is raised by half the object's height above its centre, up to twice that when
        // nearest.
        placement.point =
            view.project({position.x, position.y + halfExtents.y * (1.0f + nearness), position.z});
    } else {
        // Across the viewing axis (positive to the right) and along it
        // (positive ahead); ahead is up the screen.
        const float hx = view.heading.x, hz = view.heading.z;
        const float across = -d.x * hz + d.z * hx;
        const float along = d.x * hx + d.z * hz;
        // Example with heading +z: an object straight ahead gives along > 0, u = (0, 1) and the
        // point (0.5, 0.016) at the top centre. An object at the local player, or a heading with
        // no ground part, leaves u zero and the point at the centre.
        Geometry::Vector2 u{-across, along};
        const float length = std::hypot(u.x, u.y);
        if (length > 0.0f && std::isfinite(length)) u = {u.x / length, u.y / length};
        placement.point = {0.5f - kOffScreenRadius * u.x, 0.5f - kOffScreenRadius * u.y};
    }
    // Sized by the window's height, square on the screen.
    placement.height = factor * sizeFactor * kHeightPerWidth;
    // Example: a height of 0.1133 in a 16:9 window gives a width of about 0.064, the same size in
    // pixels.
    placement.width = view.aspect > 0.0f ? placement.height / view.aspect : placement.height;
    return placement;
}

}  // namespace GameLogicView

namespace GameLogicView {

// The bounding box of both areas.
ScreenArea ScreenArea::Joined(const ScreenArea& other) const {
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

Geometry::Vector2 KeepOffAreas(const Geometry::Vector2& point, float width, float height,
                               const std::vector<ScreenArea>& areas) {
    // A free point is returned as it is, even when it is not on the circle.
    if (IsFree(MarkerArea(point, width, height), areas)) return point;
    // Example: (0.5, 0.016) starts at -90 degrees, and the search tries -89, -91, -88 and -92
    // degrees and so on, on the circle of radius 0.484.
    const float start = std::atan2(point.y - 0.5f, point.x - 0.5f);
    for (int step = 1; step <= kAvoidSteps; ++step) {
        for (const int sign : {1, -1}) {
            const float angle = start + static_cast<float>(sign * step) * kPi / 180.0f;
            const Geometry::Vector2 moved{0.5f + kOffScreenRadius * std::cos(angle),
                                          0.5f + kOffScreenRadius * std::sin(angle)};
            if (IsFree(MarkerArea(moved, width, height), areas)) return moved;
        }
    }
    // When all 360 tries overlap an area, the original point is kept.
    return point;
}

}  // namespace GameLogicView
