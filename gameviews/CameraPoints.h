#pragma once
// Frames the level for a game behind the main menu: the camera stands off the
// first flag and looks at the second capture point.
#include <memory>
#include <vector>

#include "events/EventRegistry.h"
#include "util/GeometryVector.h"

namespace Gfx {
class Camera;
}

namespace GameLogicView {

class CameraPoints {
public:
    // From the first flag.
    static constexpr float kStandOffX = -25.0f;
    static constexpr float kStandOffY = 15.0f;
    static constexpr float kStandOffZ = -25.0f;

    void Start(std::shared_ptr<Gfx::Camera> driven);
    void AddFlagPoint(const Geometry::Vector3& position);
    void AddCapturePoint(const Geometry::Vector3& position);
    void LookAt(const Geometry::Vector3& point);

    const std::vector<Geometry::Vector3>& GetFlagPoints() const { return flagPoints; }
    const std::vector<Geometry::Vector3>& GetCapturePoints() const { return capturePoints; }

private:
    void Apply();

    std::shared_ptr<Gfx::Camera> camera;
    EventSystem::EventRegistry listeners;
    std::vector<Geometry::Vector3> flagPoints;
    std::vector<Geometry::Vector3> capturePoints;
    bool active = false;
};

}  // namespace GameLogicView
