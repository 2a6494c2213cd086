// VumbaGameLogic: the handlers of the views' commands and of the logic's own
// block events. Commands come from views the logic does not control (network
// clients, bots), so each value is checked before the game rules see it; a
// refused command is dropped without a word, as any refused command is.
#include "events/CollisionEvents.h"
#include "events/CommandEvents.h"
#include "gamelogic/ActorTypes.h"
#include "gamelogic/CommandChecks.h"
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

namespace {
// The fastest a bot may be set to run, in person's full speeds.
constexpr double kFastestBotMove = 3.0;
}  // namespace

bool VumbaGameLogic::OnActorMove(const EventSystem::IEvent& event) {
    CommandChecks::RunGuarded("VumbaGameLogic::OnActorMove", [&] {
        const auto* record = event.GetDataAs<EventTypes::EventCommandActorMoveData>();
        if (record == nullptr) return;
        Geometry::Vector3 direction = record->direction;
        // Bots run on this machine and may be set faster than a person
        // (the bot speed); a person's input is held to full speed.
        const ActorPtr actor = GetActor(record->actorId);
        const bool bot = actor && actor->IsOfType(ActorTypes::Bot());
        if (!CommandChecks::CheckMove(direction, bot ? kFastestBotMove : 1.0)) return;
        ApplyActorMove(record->actorId, direction);
    });
    return false;
}

bool VumbaGameLogic::OnActorTurn(const EventSystem::IEvent& event) {
    CommandChecks::RunGuarded("VumbaGameLogic::OnActorTurn", [&] {
        const auto* record = event.GetDataAs<EventTypes::EventCommandActorTurnData>();
        if (record == nullptr) return;
        Geometry::Quaternion orientation = record->orientation;
        if (!CommandChecks::CheckOrientation(orientation)) return;
        ApplyActorTurn(record->actorId, orientation);
    });
    return false;
}

bool VumbaGameLogic::OnActorJump(const EventSystem::IEvent& event) {
    CommandChecks::RunGuarded("VumbaGameLogic::OnActorJump", [&] {
        const auto* record = event.GetDataAs<EventTypes::EventCommandActorJumpData>();
        if (record != nullptr) ApplyActorJump(record->actorId);
    });
    return false;
}

bool VumbaGameLogic::OnThrowBlock(const EventSystem::IEvent& event) {
    CommandChecks::RunGuarded("VumbaGameLogic::OnThrowBlock", [&] {
        const auto* record = event.GetDataAs<EventTypes::EventCommandThrowBlockData>();
        if (record == nullptr) return;
        Geometry::Vector3 direction = record->direction;
        if (!CommandChecks::CheckDirection(direction)) return;
        ApplyThrowBlock(record->actorId, direction);
    });
    return false;
}

bool VumbaGameLogic::OnPickUpBlock(const EventSystem::IEvent& event) {
    CommandChecks::RunGuarded("VumbaGameLogic::OnPickUpBlock", [&] {
        const auto* record = event.GetDataAs<EventTypes::EventCommandPickUpBlockData>();
        if (record != nullptr) ApplyPickUpBlock(record->actorId);
    });
    return false;
}

bool VumbaGameLogic::OnCollision(const EventSystem::IEvent& event) {
    // "LtVCollision" also names the smaller client copy; only the physics
    // report is the logic's.
    if (event.GetDataAs<EventTypes::EventUpdateCollisionData>() == nullptr) return false;
    CommandChecks::RunGuarded("VumbaGameLogic::OnCollision", [&] { ApplyCollision(event); });
    return false;
}

bool VumbaGameLogic::OnExplosion(const EventSystem::IEvent& event) {
    CommandChecks::RunGuarded("VumbaGameLogic::OnExplosion", [&] { ApplyExplosion(event); });
    return false;
}

bool VumbaGameLogic::OnCreateBlock(const EventSystem::IEvent& event) {
    CommandChecks::RunGuarded("VumbaGameLogic::OnCreateBlock", [&] {
        const auto* record = event.GetDataAs<EventTypes::EventCommandCreateBlockData>();
        if (record == nullptr || !CommandChecks::CheckVector(record->position)) return;
        ApplyCreateBlock(record->position);
    });
    return false;
}

}  // namespace GameLogicView
