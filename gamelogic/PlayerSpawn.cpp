// Player: the spawn cycle. A new player is dead until the next run of the
// processes, when its RespawnProcess places it at a spawn point; after each
// death the same process runs again [LOGIC] RespawnDelay later.
#include <algorithm>
#include <memory>

#include "events/ActorEvents.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/LogicConfig.h"
#include "gamelogic/LogicEvents.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/PlayerProcesses.h"
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

namespace {
// Pouch blocks wait under the level until they are thrown.
const Geometry::Vector3 kPouchBlockStore{0.0f, -10.0f, 0.0f};
// Respawning players turn their x axis towards the other team's home.
const Geometry::Vector3 kFacingAxis{1.0f, 0.0f, 0.0f};

int InvincibleTime() {
    static const int32_t ms = LogicConfig::ReadInt("LOGIC", "Invincible", 2000);
    return ms;
}

int SpawnInPouch() {
    static const int32_t count = LogicConfig::ReadInt("LOGIC", "SpawnInPouch", 10);
    return count;
}

uint32_t PouchBlockState(uint8_t team) {
    static const uint32_t angel = LogicConfig::ReadUInt("LOGIC", "DefaultAngelBlockMaterial", 1);
    static const uint32_t demon = LogicConfig::ReadUInt("LOGIC", "DefaultDemonBlockMaterial", 3);
    if (team == 0) return angel;
    if (team == 1) return demon;
    return 0;
}
}  // namespace

void Player::Respawn(PlayerManager& manager) {
    VumbaGameLogic* logic = manager.GetLogic();
    if (logic == nullptr) return;
    RespawnAt(manager, logic->NextSpawnPoint(team));
}

bool Player::GetFirstSpawnPoint(Geometry::Vector3& out) const {
    if (!spawnedOnce) return false;
    out = firstSpawnPoint;
    return true;
}

void Player::RespawnAt(PlayerManager& manager, const Geometry::Vector3& position) {
    VumbaGameLogic* logic = manager.GetLogic();
    if (logic == nullptr) return;
    if (!spawnedOnce) {
        spawnedOnce = true;
        firstSpawnPoint = position;
    }
    const Geometry::Vector3& target = manager.GetTeamHome(team == 0 ? 1 : 0);
    const Geometry::Vector3 facing{target.x - position.x, 0.0f, target.z - position.z};
    const Geometry::Quaternion orientation = Geometry::QuatFromTwoVectors(kFacingAxis, facing);
    if (actor) {
        actor->SetPosition(position);
        actor->SetOrientation(orientation);
    }
    uint16_t pouchIds[2] = {0, 0};
    Spawn(*logic, manager, pouchIds);
    QueueLogicEvent(logic, std::make_shared<EventTypes::EventUpdateActorSpawn>(
                               actorId, team, pouchIds[0], pouchIds[1], position, orientation));
}

void Player::Spawn(VumbaGameLogic& logic, PlayerManager& manager, uint16_t* pouchIds) {
    if (actor) actor->SetDrive(0.0f, 0.0f);
    dead = false;
    carriesFlag = false;
    ResetJump();
    CreatePouchBlocks(pouch, logic, team, pouchLimit, pouchIds);
    if (!pouch.empty()) TakeNextFromPouch();

    invincible = true;
    if (ProcessSystem::ProcessManager* processes = manager.GetProcessManager()) {
        AttachAfter(*processes, InvincibleTime(),
                    std::make_shared<InvincibleProc>(&manager, actorId));
    }
}

void Player::CreatePouchBlocks(Pouch& pouch, VumbaGameLogic& logic, uint8_t team, uint32_t limit,
                               uint16_t* pouchIds) {
    // One of them goes into the hand at once, so the pouch ends up full.
    const int count =
        std::min(SpawnInPouch(), static_cast<int>(std::min<uint32_t>(limit, 0xFFFE)) + 1);
    ActorCreateParams request;
    request.params = ActorParams(team, PouchBlockState(team), ActorTypes::Box());
    request.position = kPouchBlockStore;

    for (int i = 0; i < count; ++i) {
        ActorPtr block;
        logic.CreateActor(request, block);
        if (!block) return;
        if (i == 0 && pouchIds != nullptr) {
            // Actor ids are handed out one after another.
            pouchIds[0] = block->GetId();
            pouchIds[1] = static_cast<uint16_t>(block->GetId() + count - 1);
        }
        BlockMan* blocks = logic.GetBlockMan();
        BlockDataPtr record = blocks != nullptr ? blocks->GetBlockData(block->GetId()) : nullptr;
        if (!record) return;
        pouch.push_back(record);
        record->SetState(kBlockPouched);
    }
}

}  // namespace GameLogicView
