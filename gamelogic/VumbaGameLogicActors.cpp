// VumbaGameLogic: creating, registering and deleting actors, and handing new
// actors to the managers of their kind.
#include "events/ActorEvents.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/VumbaGameLogic.h"
#include "physics/PhysBody.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

namespace {
// The size given to an actor whose object state has no model extents.
constexpr float kFallbackHalfExtent = 0.5f;

// Compares against the tag value an object state uses to leave a field for the request to fill.
bool IsUnset(int32_t tag) {
    return tag == ObjectStateTags::kUnsetTag;
}
}  // namespace

// Uses find rather than operator[], so asking for an unknown id returns null and does not add an
// empty entry to the map.
ActorPtr VumbaGameLogic::GetActor(uint16_t id) const {
    const auto found = actors.find(id);
    return found == actors.end() ? nullptr : found->second;
}

// A null actor or an exhausted id pool yields kNoActorId, and in both cases the map is left
// unchanged. The lambda reports a candidate as taken when it is already a key of actors.
uint16_t VumbaGameLogic::RegisterActor(const ActorPtr& actor) {
    if (!actor) return kNoActorId;
    const uint16_t id = actorIds.Take(
        [this](uint16_t candidate) { return actors.find(candidate) != actors.end(); });
    if (id == kNoActorId) return kNoActorId;
    // The actor learns its id before it is stored, so every actor in the map carries the id it is
    // stored under.
    actor->AssignId(id);
    actors[id] = actor;
    return id;
}

// The object state's own tags win. Each of the five tag fields it leaves unset, and alpha when
// unset, is taken from the request. For example, a state with a model tag but no texture tag keeps
// its model and takes the request's texture.
ObjectStateTags VumbaGameLogic::MergeStateTags(uint32_t objectStateTag,
                                               const ObjectStateTags& requested) const {
    ObjectStateTags tags;
    objectStates.FindState(objectStateTag, tags);
    for (auto field :
         {&ObjectStateTags::modelTag, &ObjectStateTags::materialTag, &ObjectStateTags::effectTag,
          &ObjectStateTags::textureTag, &ObjectStateTags::techniqueTag}) {
        if (IsUnset(tags.*field)) tags.*field = requested.*field;
    }
    if (tags.alpha == ObjectStateTags::kUnsetAlpha) tags.alpha = requested.alpha;
    // Flags are combined, not chosen, so a flag set on either side stays set.
    tags.flags |= requested.flags;
    return tags;
}

void VumbaGameLogic::CreateActor(const ActorCreateParams& request, ActorPtr& out,
                                 const CreateCallback& callback) {
    // Cleared first so that every early return below leaves the caller with a null actor.
    out.reset();
    if (request.params.typeName == nullptr) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "VumbaGameLogic::CreateActor: the request names no actor type");
        return;
    }
    auto actor = std::make_shared<Actor>(request.params);

    // Preloaded with the fallback so that, as the warning says, an object state without model
    // extents still gives a box of 0.5 on each axis.
    ObjectStateTable::Extents extents{kFallbackHalfExtent, kFallbackHalfExtent,
                                      kFallbackHalfExtent};
    if (!objectStates.GetExtents(request.params.objectStateTag, extents)) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "VumbaGameLogic::CreateActor: object state %u has no model "
                                "extents; the actor gets half-extents of %.1f",
                                request.params.objectStateTag, kFallbackHalfExtent);
    }
    // Per-axis scaling: the fallback 0.5 with a scale of (2, 2, 2) gives half-extents of (1, 1,
    // 1).
    actor->halfExtents = Geometry::Vector3{
        extents[0] * request.scale.x, extents[1] * request.scale.y, extents[2] * request.scale.z};

    std::shared_ptr<Physics::PhysBody> body;
    // The body is made before an id is taken, so a failed body returns without leaving an entry in
    // the actor map.
    if (!Physics::CreateBody(request.position, actor->halfExtents, body, actor->typeName,
                             request.orientation) ||
        !body) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "VumbaGameLogic::CreateActor: no body for a \"%s\" actor of "
                                "object state %u; the actor is not created",
                                actor->typeName, request.params.objectStateTag);
        return;
    }
    body->SetVelocity(request.velocity);
    actor->SetPhysBody(body);

    if (RegisterActor(actor) == kNoActorId) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "VumbaGameLogic::CreateActor: every actor id is in use; the "
                                "actor is not created");
        return;
    }
    // The out pointer is set only once the actor is registered, so a caller never receives an
    // actor that has no id.
    out = actor;
    if (request.addToWorld) actor->AddToWorld();
    // Tags are merged before the callback and the event, so both see the final tags rather than
    // the request's.
    actor->tags = MergeStateTags(actor->objectStateTag, request.requestedTags);
    if (callback) callback(actor);

    QueueEvent(std::make_shared<EventTypes::EventUpdateCreateActor>(
        actor->GetId(), actor->GetPosition(), actor->GetOrientation(), request.scale, actor->tags,
        actor->GetTeam(), actor->halfExtents, actor->typeName, actor->typeId));
    // Runs last, so the block, flag and player managers receive a registered actor that already
    // has a body, tags and an id.
    HandToManager(actor);
}

// Solid, Box, MasslessBox and Flag actors go to BlockMan; a flag is also registered with flagMan
// using its block data. Character and Bot actors become players, and any other type is not handed
// on. Without a BlockMan, block kinds and flags are not handed on at all.
void VumbaGameLogic::HandToManager(const ActorPtr& actor) {
    const bool isFlag = actor->IsOfType(ActorTypes::Flag());
    if (actor->IsOfType(ActorTypes::Solid()) || actor->IsOfType(ActorTypes::Box()) ||
        actor->IsOfType(ActorTypes::MasslessBox()) || isFlag) {
        if (!blockMan) return;
        blockMan->AddBlock(actor);
        // AddBlock must come first, because only then can GetBlockData find the flag's data.
        if (isFlag) flagMan.RegisterFlag(blockMan->GetBlockData(actor->GetId()));
    } else if (actor->IsOfType(ActorTypes::Character()) || actor->IsOfType(ActorTypes::Bot())) {
        SetUpPlayerActor(playerManager, actor);
    }
}

void VumbaGameLogic::DeleteActor(uint16_t id) {
    const auto found = actors.find(id);
    if (found != actors.end()) {
        // Removed from the world while the map still holds a reference, and only then erased.
        found->second->RemoveFromWorld();
        actors.erase(found);
    }
    // Queued even when the id was not found, so the views are told of the deletion in either case.
    QueueEvent(std::make_shared<EventTypes::EventUpdateDeleteActor>(id));
}

}  // namespace GameLogicView
