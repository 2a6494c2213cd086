#pragma once
// The view's blocks and flags by actor id: answers which block the local
// player would pick up now, stops a flying block's trail when it lands, and
// fades blocks out when the logic retires them.
#include <cstdint>
#include <map>
#include <memory>

#include "events/EventRegistry.h"
#include "gameviews/ViewBlock.h"
#include "util/GeometryVector.h"

namespace ProcessSystem {
class ProcessManager;
}

namespace EventSystem {
class IEvent;
}

namespace GameLogicView {

class ViewActor;

class ViewBlockMan {
public:
    ViewBlockMan();
    ~ViewBlockMan();
    ViewBlockMan(const ViewBlockMan&) = delete;
    ViewBlockMan& operator=(const ViewBlockMan&) = delete;

    // Without a process manager block fades are not animated.
    void SetProcessManager(ProcessSystem::ProcessManager* manager) { processes = manager; }
    // False for id 0xFFFF; a known id keeps its first block.
    bool AddBlock(const std::shared_ptr<ViewActor>& actor);
    std::shared_ptr<ViewBlock> Find(uint16_t id) const;
    void Erase(uint16_t id) { blocks.erase(id); }
    size_t Count() const { return blocks.size(); }

    // The nearest loose block whose sphere the look line from the origin
    // meets, within reach and not behind; none for a zero look.
    std::shared_ptr<ViewBlock> PickBlock(const Geometry::Vector3& origin,
                                         const Geometry::Vector3& look) const;

    // The local team (of the block picker's player).
    void SetLocalTeam(uint8_t team) { localTeam = team; }
    uint8_t GetLocalTeam() const { return localTeam; }

    bool OnBlockInactive(const EventSystem::IEvent& event);
    bool OnCollision(const EventSystem::IEvent& event);
    bool OnExplosion(const EventSystem::IEvent& event);
    bool OnBlockFade(const EventSystem::IEvent& event);

private:
    void Landed(uint16_t id);

    std::map<uint16_t, std::shared_ptr<ViewBlock>> blocks;
    EventSystem::EventRegistry listeners;
    ProcessSystem::ProcessManager* processes = nullptr;
    uint8_t localTeam = 0xFF;
};

}  // namespace GameLogicView
