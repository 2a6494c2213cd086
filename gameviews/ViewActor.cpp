/*
 * Builds the draw object of one logic actor and keeps it in step with the actor, along with the
 * particle effects that ride on it. The constructor turns the actor's object-state tags into a
 * graphics state and creates the draw object in the spatial database under the actor's id. The
 * destructor removes that object again. Position and orientation are stored in the description and
 * copied to the draw object when one exists, so an actor made without a draw screen still tracks
 * its pose. Attached effects are kept by index in a list that StopEffects and RemoveEffects empty.
 */
#include "gameviews/ViewActor.h"

#include "Gfx/gfx_drawobjactoranimated.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxstate.h"
#include "events/ActorEvents.h"
#include "gameviews/ViewParticles.h"

namespace GameLogicView {

// This fills only the description; nothing is drawn until a ViewActor is made from it.
ViewActorDesc ViewActorDesc::FromEvent(const EventTypes::EventUpdateCreateActorData& data) {
    ViewActorDesc desc;
    desc.id = data.actorId;
    desc.team = data.team;
    desc.position = data.position;
    desc.scale = data.scale;
    desc.orientation = data.orientation;
    desc.tags = data.tags;
    desc.typeId = data.typeId;
    desc.halfExtents = data.halfExtents;
    return desc;
}

ViewActor::ViewActor(const ViewActorDesc& description) : desc(description) {
    Gfx::GfxState state;
    const ObjectStateTags& tags = desc.tags;
    // Each tag is requested only when it is set, so unset tags leave the GfxState's own defaults
    // in place.
    if (tags.modelTag != ObjectStateTags::kUnsetTag) state.RequestModel(tags.modelTag);
    if (tags.materialTag != ObjectStateTags::kUnsetTag) state.RequestMaterial(tags.materialTag);
    if (tags.effectTag != ObjectStateTags::kUnsetTag) state.RequestEffect(tags.effectTag);
    if (tags.textureTag != ObjectStateTags::kUnsetTag) state.RequestTexture(tags.textureTag);
    if (tags.alpha != ObjectStateTags::kUnsetAlpha) state.alpha = tags.alpha;
    if (tags.techniqueTag != ObjectStateTags::kUnsetTag) state.RequestTechnique(tags.techniqueTag);
    state.flags = static_cast<int32_t>(tags.flags);

    // A plane actor is always placed at the world origin, whatever position the event gave. This
    // runs before the draw object is made, so the object is created there.
    if (IsOfType(ActorTypes::Plane())) desc.position = Geometry::Vector3{0.0f, 0.0f, 0.0f};

    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    // Without a draw screen or spatial database, drawObj stays null, and every later setter checks
    // for that.
    if (!screen || !screen->GetSpatial()) return;
    // Effect tag 12 picks the animated object, the only kind GetAnimated and PlayAnimation can
    // use.
    if (tags.effectTag == kAnimatedEffectTag) {
        Gfx::Spatial::CreateAnimatedObject(*screen, drawObj, desc.id, desc.position,
                                           desc.orientation, desc.scale, state);
    } else {
        Gfx::Spatial::CreateObjectOriented(*screen, drawObj, desc.id, desc.position,
                                           desc.orientation, desc.scale, state);
    }
}

ViewActor::~ViewActor() {
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    // Only the object this actor made: a later actor may have taken the id.
    if (screen && screen->GetSpatial() && drawObj &&
        screen->GetSpatial()->FindObject(desc.id) == drawObj) {
        screen->GetSpatial()->DestroyObject(desc.id);
    }
    // Effects are removed through the particle manager, not just dropped from the list.
    RemoveEffects();
    drawObj.reset();
}

bool ViewActor::IsPlayer() const {
    return IsOfType(ActorTypes::Character()) || IsOfType(ActorTypes::Bot());
}

Gfx::DrawObjActorAnimated* ViewActor::GetAnimated() const {
    // The cast gives null both for a draw object that is not animated and when there is no draw
    // object.
    return dynamic_cast<Gfx::DrawObjActorAnimated*>(drawObj.get());
}

void ViewActor::SetPosition(const Geometry::Vector3& position) {
    desc.position = position;
    if (drawObj) drawObj->SetPosition(position);
}

void ViewActor::SetOrientation(const Geometry::Quaternion& orientation) {
    desc.orientation = orientation;
    if (drawObj) drawObj->SetOrientation(orientation);
}

void ViewActor::SetTransform(const Geometry::Vector3& position,
                             const Geometry::Quaternion& orientation, bool moveEffects) {
    SetPosition(position);
    SetOrientation(orientation);
    // Effects move after the new pose is stored, because MoveAttached reads the pose from desc.
    if (!moveEffects) return;
    for (const AttachedEffect& effect : effects) MoveAttached(effect);
}

void ViewActor::MoveAttached(const AttachedEffect& effect) {
    // The offset turns with the actor. At (10,0,0) with identity orientation, an offset of
    // (0,-1,0) lands at (10,-1,0).
    const Geometry::Vector3 at =
        Geometry::Add(desc.position, Geometry::QuatRotateVector(desc.orientation, effect.offset));
    ViewParticles::Move(effect.instance, at, desc.orientation);
}

bool ViewActor::MoveEffect(size_t index, const Geometry::Vector3& position,
                           const Geometry::Quaternion& orientation) {
    // Moves one effect to the pose given by the caller, not the stored one, and leaves the actor
    // where it is.
    if (index >= effects.size()) return false;
    const AttachedEffect& effect = effects[index];
    const Geometry::Vector3 at =
        Geometry::Add(position, Geometry::QuatRotateVector(orientation, effect.offset));
    ViewParticles::Move(effect.instance, at, orientation);
    return true;
}

size_t ViewActor::AttachEffect(int templateId, const Geometry::Vector3& offset,
                               const Geometry::Vector3& direction, uint8_t flag) {
    // At attach time the offset is added without rotation. Later moves through SetTransform rotate
    // it by the actor's orientation.
    const Geometry::Vector3 at = Geometry::Add(desc.position, offset);
    // The new effect always starts with identity orientation.
    const int32_t instance =
        ViewParticles::Add(templateId, at, direction, false, Geometry::IdentityQuaternion);
    effects.push_back({instance, offset, flag});
    // Indices count from 0 in attach order and stay valid until StopEffects or RemoveEffects
    // clears the list.
    return effects.size() - 1;
}

void ViewActor::StopEffects() {
    for (const AttachedEffect& effect : effects) ViewParticles::Stop(effect.instance);
    effects.clear();
}

void ViewActor::RemoveEffects() {
    for (const AttachedEffect& effect : effects) ViewParticles::Remove(effect.instance);
    effects.clear();
}

void ViewActor::PlayAnimation(int set, float speed, bool loop) {
    // Actors that are not animated ignore the call, and the weight passed is always 1.0.
    if (Gfx::DrawObjActorAnimated* animated = GetAnimated())
        animated->PlayAnimation(set, speed, 1.0f, loop);
}

}  // namespace GameLogicView
