#pragma once
// The view managers of one game, made by the game view's set-up and dropped
// when the game is cleared: actors, blocks, players and, behind the main
// menu, the backdrop camera. The human view hands it the logic's actors and
// the join confirmation.
#include <cstdint>
#include <memory>

#include "util/GeometryVector.h"

namespace EventTypes {
struct EventUpdateCreateActorData;
}

namespace ProcessSystem {
class ProcessManager;
}

namespace GameLogicView {

class CameraPoints;
class IViewHud;
class ViewActor;
class ViewActorMan;
class ViewBlockMan;
class ViewPlayerMan;

class SceneViews {
public:
    // Makes the actor, player and block managers in that order and wires
    // them; in menu mode also the backdrop camera, started on the active one.
    SceneViews(bool menuMode, ProcessSystem::ProcessManager* processes, IViewHud* hud);
    ~SceneViews();
    SceneViews(const SceneViews&) = delete;
    SceneViews& operator=(const SceneViews&) = delete;

    // A view actor for a new actor of the logic, handed to the managers of
    // its type; the camera follows it when it is the local player.
    std::shared_ptr<ViewActor> AddActor(const EventTypes::EventUpdateCreateActorData& data);
    // The logic deleted the actor: the actor and block managers forget it.
    void RemoveActor(uint16_t id);
    void SetLocalPlayer(uint16_t id, uint8_t team);
    void AddCapturePoint(const Geometry::Vector3& position);

    ViewActorMan& GetActors() const { return *actors; }
    ViewPlayerMan& GetPlayers() const { return *players; }
    ViewBlockMan& GetBlocks() const { return *blocks; }
    CameraPoints* GetCameraPoints() const { return cameraPoints.get(); }

private:
    // Dropped in this order: players, blocks, actors, backdrop camera.
    std::unique_ptr<CameraPoints> cameraPoints;
    std::unique_ptr<ViewActorMan> actors;
    std::unique_ptr<ViewBlockMan> blocks;
    std::unique_ptr<ViewPlayerMan> players;
    uint16_t localPlayerId = 0xFFFF;
};

}  // namespace GameLogicView
