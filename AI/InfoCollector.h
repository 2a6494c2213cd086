#pragma once
// Gathers what the bots learn between their frames from the logic's updates:
// which people picked up or threw a block, which bots see a block flying at
// them, which bots were near an explosion and which blocks a bot walked into.
// It writes the facts into the team managers' records of people and into the
// bots' strategy records; what to do about them is the bots' affair. Every
// handler lets the event go on to its other listeners.
#include <cstdint>
#include <unordered_set>

#include "events/EventRegistry.h"
#include "events/IEvent.h"
#include "gamelogic/BlockData.h"
#include "util/GeometryVector.h"

namespace AI {

class AIMan;

class InfoCollector {
public:
    // Squared distance within which a bot counts as near an explosion.
    static constexpr float kExplosionNear2 = 800.0f;
    // A thrown block comes at a bot that lies within about 18 degrees of its
    // heading...
    static constexpr float kThrowLineCosine = 0.95f;
    // ...and that faces the thrower.
    static constexpr float kFacingThrowerCosine = -0.2f;
    // A bump counts when the contact normal is mostly level: a hit on a side.
    static constexpr float kSideHitMaxVertical = 0.5f;
    // Blocks farther than this (squared) are never the nearest free block.
    static constexpr float kNearestBlockStart = 1000000.0f;

    explicit InfoCollector(AIMan& ai);
    ~InfoCollector();
    InfoCollector(const InfoCollector&) = delete;
    InfoCollector& operator=(const InfoCollector&) = delete;

    void RegisterListeners();
    // Stops listening.
    void End();

    bool OnCollision(const EventSystem::IEvent& event);
    bool OnExplosion(const EventSystem::IEvent& event);
    bool OnThrowBlock(const EventSystem::IEvent& event);
    bool OnPickUpBlock(const EventSystem::IEvent& event);

    // The loose block nearest to the position whose id is not excluded, or
    // none.
    GameLogicView::BlockDataPtr FindNearestFreeBlock(
        const Geometry::Vector3& position, const std::unordered_set<std::uint16_t>& excluded) const;

private:
    AIMan& ai;
    EventSystem::EventRegistry registry;
};

}  // namespace AI
