#pragma once
// Every actor the view shows, by actor id: moves their draw objects when the
// logic reports a move and tells the HUD where the local player is.
#include <cstdint>
#include <map>
#include <memory>

#include "events/EventRegistry.h"

namespace EventSystem {
class IEvent;
}

namespace GameLogicView {

class IViewHud;
class ViewActor;

class ViewActorMan {
public:
    ViewActorMan();
    ~ViewActorMan();
    ViewActorMan(const ViewActorMan&) = delete;
    ViewActorMan& operator=(const ViewActorMan&) = delete;

    // A known id keeps its first actor.
    void AddActor(const std::shared_ptr<ViewActor>& actor);
    std::shared_ptr<ViewActor> Find(uint16_t id) const;
    // Forgets the actor; its draw object goes with the last holder.
    void Remove(uint16_t id) { actors.erase(id); }
    size_t Count() const { return actors.size(); }

    void SetHud(IViewHud* viewHud) { hud = viewHud; }
    void SetLocalPlayerId(uint16_t id) { localPlayerId = id; }

    bool OnActorMove(const EventSystem::IEvent& event);

private:
    std::map<uint16_t, std::shared_ptr<ViewActor>> actors;
    EventSystem::EventRegistry listeners;
    IViewHud* hud = nullptr;
    uint16_t localPlayerId = 0xFFFF;
};

}  // namespace GameLogicView
