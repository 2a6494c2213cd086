#pragma once
// The commands the bots send, heard on the headless logic's event manager.
//
//     BotCommandLog log(scene);
//     Steer(bot, walk, SteerVariant::Standard);
//     log.Deliver();
//     log.Moves();
#include <vector>

#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "tests/AI/BotScene.h"

namespace AI {
namespace Testing {

class BotCommandLog {
public:
    explicit BotCommandLog(BotScene& scene) : scene(scene) {
        // The states under test are driven by hand; the team manager stays out.
        scene.Ai().GetSettings().disableBots = true;
        for (const char* name : {"VtLActorMove", "VtlCommandActorTurn", "VtlCommandActorJump",
                                 "LtoVCommandThrowBlock"}) {
            scene.View().Listen(name);
        }
        scene.View().Clear();
    }

    // Delivers what was queued; the logic sees it too.
    void Deliver() { EventSystem::SafeTickEventManager(); }
    void Clear() { scene.View().Clear(); }

    std::vector<const EventTypes::EventCommandActorMoveData*> Moves() const {
        return scene.View().All<EventTypes::EventCommandActorMoveData>("VtLActorMove");
    }
    std::vector<const EventTypes::EventCommandActorTurnData*> Turns() const {
        return scene.View().All<EventTypes::EventCommandActorTurnData>("VtlCommandActorTurn");
    }
    size_t Jumps() const { return scene.View().Count("VtlCommandActorJump"); }
    std::vector<const EventTypes::EventCommandThrowBlockData*> Throws() const {
        return scene.View().All<EventTypes::EventCommandThrowBlockData>("LtoVCommandThrowBlock");
    }

private:
    BotScene& scene;
};

}  // namespace Testing
}  // namespace AI
