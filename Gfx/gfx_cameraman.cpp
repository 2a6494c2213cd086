/*
 * Keeps cameras in a map by tag and hands them out as shared pointers. It also tracks one active
 * camera and the window aspect. SetAspect stores the aspect and pushes it into each existing
 * camera's frustum. LoadCamera applies the stored aspect to each later camera, so every camera
 * ends up with the window aspect whichever call comes first.
 */
#include "Gfx/gfx_cameraman.h"

#include "util/HtmlLog.h"

namespace Gfx {

CameraMan::CameraMan() {
    Utility::GfxLog().Write(Utility::LOG_ALLOC, "Camera Manager class created");
}

CameraMan::~CameraMan() {
    Utility::GfxLog().Write(Utility::LOG_RELEASE, "Camera Manager class destroyed");
    // Only the manager's own references are dropped; a camera still held through GetCamera or
    // GetActiveCamera stays alive.
    active.reset();
    cameras.clear();
}

void CameraMan::LoadCamera(int32_t tag, const Geometry::Vector3& eye,
                           const Geometry::Vector3& target, const Geometry::Vector3& up,
                           float pitchDivisorMin, float pitchDivisorMax, float minDistance,
                           float maxDistance, std::shared_ptr<Frustum> frustum) {
    // An aspect of 0 means no window aspect was given yet, so the frustum keeps the aspect it
    // arrived with.
    if (frustum && aspect > 0.0f) frustum->SetAspect(aspect);
    // Assigning by tag replaces an earlier camera of the same tag; if that camera was active,
    // active still holds the old object until SetActiveCamera runs again.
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

void CameraMan::SetAspect(float widthOverHeight) {
    // The negated test also turns away NaN, which fails every comparison; an unchanged aspect
    // skips the loop over all cameras.
    if (!(widthOverHeight > 0.0f) || widthOverHeight == aspect) return;
    aspect = widthOverHeight;
    for (const auto& entry : cameras) {
        // Cameras without a frustum are left untouched; the others get the aspect and then
        // UpdateView.
        if (!entry.second->GetFrustum()) continue;
        entry.second->GetFrustum()->SetAspect(aspect);
        entry.second->UpdateView();
    }
}

std::shared_ptr<Camera> CameraMan::GetCamera(int32_t tag) const {
    const auto found = cameras.find(tag);
    return found == cameras.end() ? nullptr : found->second;
}

}  // namespace Gfx
