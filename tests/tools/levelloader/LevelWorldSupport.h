#pragma once
// A logic ready for a level (initialised, its managers made) and a summary of
// what a level load left in it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/Actor.h"
#include "gamelogic/ActorTypes.h"
#include "gamelogic/BombSpawnManager.h"
#include "gamelogic/CapMan.h"
#include "gamelogic/SpawnManager.h"
#include "gamelogic/VumbaGameLogic.h"
#include "tests/tools/levelloader/LevelTestSupport.h"
#include "tools/levelloader/LevelLoader.h"

namespace LevelTest {

using GameLogicView::ActorPtr;
using GameLogicView::VumbaGameLogic;

// The object state of blocks and level objects without a material or
// texture of its own, so that what the level asks for reaches the actor (a
// table record's asset tags come before the request's).
inline void LeaveBlockAssetsToTheLevel(VumbaGameLogic& logic) {
    GameLogicView::ObjectStateTable& table = logic.GetObjectStateTable();
    GameLogicView::ObjectStateTags tags;
    table.FindState(0, tags);
    tags.materialTag = GameLogicView::ObjectStateTags::kUnsetTag;
    tags.textureTag = GameLogicView::ObjectStateTags::kUnsetTag;
    table.SetState(0, tags);
}

// Builds a logic and lets it handle its initialising event (without a local
// player), so that the spawn, capture-point and bomb managers exist.
inline std::unique_ptr<VumbaGameLogic> MakeInitialisedLogic() {
    auto logic = std::make_unique<VumbaGameLogic>();
    EventSystem::EventManager::Get().QueueEvent(
        std::make_shared<EventTypes::EventUpdateInitializeGameLogic>(1));
    EventSystem::SafeTickEventManager();
    EventSystem::SafeTickEventManager();
    LeaveBlockAssetsToTheLevel(*logic);
    return logic;
}

// The spawn points of a team, read by taking turns until the first comes
// back (the points of a level are all different).
inline std::vector<Geometry::Vector3> SpawnPointsOf(VumbaGameLogic& logic, uint8_t team) {
    std::vector<Geometry::Vector3> points;
    GameLogicView::SpawnManager* spawns = logic.GetSpawnManager();
    if (spawns == nullptr) return points;
    for (int i = 0; i < 10000; ++i) {
        const Geometry::Vector3 p = spawns->NextSpawnPoint(team);
        if (!points.empty() && p.x == points[0].x && p.y == points[0].y && p.z == points[0].z) {
            break;
        }
        if (points.empty() && p.x == 0.0f && p.y == 0.5f && p.z == 0.0f) break;  // none
        points.push_back(p);
    }
    return points;
}

inline void HashBytes(uint64_t& hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
}

inline void HashVector(uint64_t& hash, const Geometry::Vector3& v) {
    for (float f : {v.x, v.y, v.z}) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        HashBytes(hash, &bits, sizeof(bits));
    }
}

struct LevelSummary {
    int blocks = 0;
    int objects = 0;
    int flags[2] = {0, 0};
    int spawnPoints[2] = {0, 0};
    int capturePoints[2] = {0, 0};
    int guardPoints[2] = {0, 0};
    int bombSpawners = 0;
    uint64_t layoutHash = 14695981039346656037ull;
    double blockVolume = 0.0;
};

// Blocks are the actors of the block type; level objects those of the object
// type; the layout hash covers the blocks' positions and half-extents in
// the order they were made.
inline LevelSummary Summarise(
    VumbaGameLogic& logic,
    const GameLogicView::ActorType& blockType = GameLogicView::ActorTypes::MasslessBox(),
    const GameLogicView::ActorType& objectType = GameLogicView::ActorTypes::Solid()) {
    LevelSummary summary;
    for (const auto& [id, actor] : logic.GetActors()) {
        if (actor->IsOfType(blockType)) {
            ++summary.blocks;
            HashVector(summary.layoutHash, actor->GetPosition());
            HashVector(summary.layoutHash, actor->GetExtents());
            const Geometry::Vector3& e = actor->GetExtents();
            summary.blockVolume += 8.0 * e.x * e.y * e.z;
        } else if (actor->IsOfType(objectType)) {
            ++summary.objects;
        } else if (actor->IsOfType(GameLogicView::ActorTypes::Flag())) {
            ++summary.flags[actor->GetTeam() == 0 ? 0 : 1];
        }
    }
    if (GameLogicView::BombSpawnManager* bombs = logic.GetBombSpawnManager()) {
        summary.bombSpawners = static_cast<int>(bombs->GetSpawners().size());
    }
    for (uint8_t team : {0, 1}) {
        summary.spawnPoints[team] = static_cast<int>(SpawnPointsOf(logic, team).size());
        if (GameLogicView::CapMan* caps = logic.GetCapMan()) {
            summary.capturePoints[team] = static_cast<int>(caps->GetCapturePoints(team).size());
        }
        summary.guardPoints[team] = static_cast<int>(logic.GetGuardPoints(team).size());
    }
    return summary;
}

}  // namespace LevelTest
