/*
 * Keeps the view's actors by id. On each reported move it sets the actor's pose, moves its
 * attached effects, and passes the local player's position to the HUD when a HUD is set.
 */
#include "gameviews/ViewActorMan.h"

#include "events/ActorEvents.h"
#include "events/EventManager.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewHud.h"

namespace GameLogicView {

ViewActorMan::ViewActorMan() {
    EventSystem::BindHandler(listeners, EventTypes::EventUpdateActorMove::StaticType(), *this,
                             &ViewActorMan::OnActorMove);
}

ViewActorMan::~ViewActorMan() = default;

void ViewActorMan::AddActor(const std::shared_ptr<ViewActor>& actor) {
    // A null actor is dropped, and emplace leaves an existing entry for the id untouched.
    if (actor) actors.emplace(actor->GetId(), actor);
}

std::shared_ptr<ViewActor> ViewActorMan::Find(uint16_t id) const {
    const auto found = actors.find(id);
    return found == actors.end() ? nullptr : found->second;
}

bool ViewActorMan::OnActorMove(const EventSystem::IEvent& event) {
    const auto* data = static_cast<const EventTypes::EventUpdateActorMove&>(event).GetRecord();
    // 0xFFFF is the unset actor id, the same default ViewActorDesc uses.
    if (!data || data->actorId == 0xFFFF) return false;
    auto actor = Find(data->actorId);
    if (!actor) return false;
    actor->SetTransform(data->position, data->orientation, true);
    if (data->actorId == localPlayerId && hud) hud->SetLocalPlayerPosition(data->position);
    // Returns false whether or not an actor moved.
    return false;
}

}  // namespace GameLogicView
