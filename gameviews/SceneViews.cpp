#include "gameviews/SceneViews.h"

#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_spatial.h"
#include "events/ActorEvents.h"
#include "gameviews/CameraPoints.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewActorMan.h"
#include "gameviews/ViewBlockMan.h"
#include "gameviews/ViewPlayerMan.h"

namespace GameLogicView {

SceneViews::SceneViews(bool menuMode, ProcessSystem::ProcessManager* processes, IViewHud* hud)
    : actors(std::make_unique<ViewActorMan>()) {
    // Listeners run in the order the managers are made: a move places the
    // actor before the player view lifts it.
    players = std::make_unique<ViewPlayerMan>();
    blocks = std::make_unique<ViewBlockMan>();
    blocks->SetProcessManager(processes);
    actors->SetHud(hud);
    players->Wire(blocks.get(), hud, processes);
    if (menuMode) {
        cameraPoints = std::make_unique<CameraPoints>();
        Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
        cameraPoints->Start(screen ? screen->GetActiveCamera() : nullptr);
    }
}

SceneViews::~SceneViews() {
    players.reset();
    blocks.reset();
    actors.reset();
    cameraPoints.reset();
}

std::shared_ptr<ViewActor> SceneViews::AddActor(
    const EventTypes::EventUpdateCreateActorData& data) {
    auto actor = std::make_shared<ViewActor>(ViewActorDesc::FromEvent(data));
    actors->AddActor(actor);
    if (actor->IsOfType(ActorTypes::Solid()) || actor->IsOfType(ActorTypes::Box()) ||
        actor->IsOfType(ActorTypes::MasslessBox())) {
        blocks->AddBlock(actor);
    } else if (actor->IsPlayer()) {
        players->AddPlayer(actor->GetId(), actor);
    } else if (actor->IsOfType(ActorTypes::Flag())) {
        // The flag view manager adds flags to the blocks; the backdrop frames the first.
        if (cameraPoints) cameraPoints->AddFlagPoint(actor->GetPosition());
    }
    if (actor->GetId() == localPlayerId && localPlayerId != 0xFFFF) {
        if (Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance())
            screen->AttachCamera(actor->GetId());
    }
    return actor;
}

void SceneViews::RemoveActor(uint16_t id) {
    blocks->Erase(id);
    actors->Remove(id);
}

void SceneViews::SetLocalPlayer(uint16_t id, uint8_t team) {
    localPlayerId = id;
    actors->SetLocalPlayerId(id);
    players->SetLocalPlayer(id, team);
    // A new player's join is confirmed before its actor is made: the camera
    // then takes it up in AddActor. A player taking over a bot is drawn already.
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    if (screen && screen->GetSpatial() && screen->GetSpatial()->FindObject(id)) {
        screen->AttachCamera(id);
    }
}

void SceneViews::AddCapturePoint(const Geometry::Vector3& position) {
    if (cameraPoints) cameraPoints->AddCapturePoint(position);
}

}  // namespace GameLogicView
