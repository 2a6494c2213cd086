/*
 * Keeps the placement, state stack and cached world matrix that every drawable shares. PushState
 * fills a new state's empty fields from the current top and refits the bounding box when the state
 * brings a model. The setters mark the matrix dirty, so GetWorldMatrix recomposes it only on its
 * next call. Subclasses call SetPerObjectParameters while drawing, after the top state has been
 * applied. It hands the effect the world matrix, the active camera's matrices, the radius and a
 * texture lookup through the state manager.
 */
#include "Gfx/gfx_drawobj.h"

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_stateman.h"

namespace Gfx {

void ScaleBoundingBox(BoundingBox& box, const Geometry::Vector3& scale) {
    box.min = Geometry::MultiplyElements(box.min, scale);
    box.max = Geometry::NegateVector3(box.min);
    // Example: a min of (-1,-2,-2) scaled by (2,1,1) gives min (-2,-2,-2), max (2,2,2) and radius
    // sqrt(48), about 6.93.
    box.radius = Geometry::Length(Geometry::Subtract(box.max, box.min));
}

Geometry::Vector3 GetHalfExtents(const BoundingBox& box) {
    return Geometry::Scale(Geometry::Subtract(box.max, box.min), 0.5f);
}

IDrawObj::IDrawObj(int32_t id, const Geometry::Vector3& position,
                   const Geometry::Quaternion& orientation, const Geometry::Vector3& scale,
                   const GfxState& state)
    : id(id), position(position), orientation(orientation), scale(scale) {
    // scale is already set by the initializer list, so the first state's box is scaled by it.
    PushState(state);
}

void IDrawObj::PushState(const GfxState& state) {
    // A copy, so the caller's state is left as given. The box refit uses only the model the caller
    // passed, so a state that merely inherits its model keeps the current box.
    GfxState completed = state;
    if (completed.model) {
        boundingBox = completed.model->GetBox();
        ScaleBoundingBox(boundingBox, scale);
    }
    if (!states.empty()) {
        const GfxState& top = states.back();
        if (!completed.material) completed.material = top.material;
        if (!completed.model) completed.model = top.model;
        if (!completed.effect) completed.effect = top.effect;
        if (!completed.texture) completed.texture = top.texture;
        if (completed.technique.empty()) completed.technique = top.technique;
        completed.flags |= top.flags;
    }
    states.push_back(std::move(completed));
}

void IDrawObj::PopState() {
    // The drawn state must never vanish: an extra pop keeps the last one.
    if (states.size() > 1) {
        states.pop_back();
    }
}

const Geometry::Matrix4x4& IDrawObj::GetWorldMatrix() {
    // dirty starts true, so the first call always composes the matrix.
    if (dirty) {
        world = Geometry::ComposeTransformB(orientation, scale, position);
        dirty = false;
    }
    return world;
}

void IDrawObj::SetScale(const Geometry::Vector3& newScale) {
    scale = newScale;
    dirty = true;
    ScaleBoundingBox(boundingBox, newScale);
}

void IDrawObj::SetPosition(const Geometry::Vector3& newPosition) {
    position = newPosition;
    dirty = true;
}

void IDrawObj::SetOrientation(const Geometry::Quaternion& newOrientation) {
    orientation = newOrientation;
    dirty = true;
}

void IDrawObj::SetPerObjectParameters(StateMan& stateMan) {
    const GfxState& state = TopState();
    ObjectTransforms transforms;
    transforms.world = GetWorldMatrix();
    DrawScreen* screen = DrawScreen::Instance();
    // Without a draw screen or an active camera, view and view-projection stay as ObjectTransforms
    // constructs them.
    if (std::shared_ptr<Camera> camera = screen ? screen->GetActiveCamera() : nullptr) {
        transforms.viewProjection = camera->GetViewProjection();
        transforms.view = camera->GetView();
    }
    transforms.radius = GetRadius();
    // The lookup turns a texture tag into the state manager's texture for it. The lambda holds
    // stateMan by reference, so it is only good while that object lives.
    Effect::SetPerObject(state.effect, transforms, [&stateMan](int tag) {
        std::shared_ptr<Texture> texture;
        stateMan.RequestTexture(tag, texture);
        return texture;
    });
}

}  // namespace Gfx
