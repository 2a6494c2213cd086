/*
 * Collects the flag and capture points the level reports and re-aims the driven camera whenever a
 * point arrives or a camera is given. Apply looks at the second capture point and sets the eye at
 * a fixed offset from the first flag, doing each only once that point is known.
 */
#include "gameviews/CameraPoints.h"

#include "Gfx/gfx_camera.h"

namespace GameLogicView {

void CameraPoints::Start(std::shared_ptr<Gfx::Camera> driven) {
    camera = std::move(driven);
    active = true;
    Apply();
}

void CameraPoints::AddFlagPoint(const Geometry::Vector3& position) {
    flagPoints.push_back(position);
    active = true;
    Apply();
}

void CameraPoints::AddCapturePoint(const Geometry::Vector3& position) {
    capturePoints.push_back(position);
    active = true;
    Apply();
}

void CameraPoints::LookAt(const Geometry::Vector3& point) {
    if (camera) camera->LookAtPoint(point);
}

void CameraPoints::Apply() {
    if (capturePoints.size() >= 2 && camera) camera->LookAtPoint(capturePoints[1]);
    if (!flagPoints.empty() && camera) {
        const Geometry::Vector3& flag = flagPoints[0];
        // Set, not moved: the same place on every re-apply, in any camera mode.
        camera->SetEye({flag.x + kStandOffX, flag.y + kStandOffY, flag.z + kStandOffZ});
    }
    active = false;
}

}  // namespace GameLogicView
