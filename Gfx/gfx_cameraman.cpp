#include "Gfx/gfx_cameraman.h"

#include "util/HtmlLog.h"

namespace Gfx {

CameraMan::CameraMan() {
    Utility::GfxLog().Write(Utility::LOG_ALLOC, "Camera Manager class created");
}

CameraMan::~CameraMan() {
    Utility::GfxLog().Write(Utility::LOG_RELEASE, "Camera Manager class destroyed");
    active.reset();
    cameras.clear();
}

void CameraMan::LoadCamera(int32_t tag, const Geometry::Vector3& eye,
                           const Geometry::Vector3& target, const Geometry::Vector3& up,
                           float pitchDivisorMin, float pitchDivisorMax, float minDistance,
                           float maxDistance, std::shared_ptr<Frustum> frustum) {
    cameras[tag] = std::make_shared<Camera>(tag, eye, target, up, pitchDivisorMin, pitchDivisorMax,
                                            minDistance, maxDistance, std::move(frustum));
    Utility::GfxLog().Write(Utility::LOG_INFO,
                            "CameraMan::LoadCamera: %i camera loaded in Free mode", tag);
}

bool CameraMan::SetActiveCamera(int32_t tag) {
    const auto found = cameras.find(tag);
    if (found == cameras.end()) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "CameraMan::SetActiveCamera: Camera %i could not be found", tag);
        return false;
    }
    active = found->second;
    return true;
}

std::shared_ptr<Camera> CameraMan::GetCamera(int32_t tag) const {
    const auto found = cameras.find(tag);
    return found == cameras.end() ? nullptr : found->second;
}

}  // namespace Gfx
