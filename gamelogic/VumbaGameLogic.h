#pragma once
// The game itself: the one authority over the game state. It owns the
// actors, the managers of blocks, flags, players, spawning, capture points,
// bombs and score, the physics process and the object state tables, and it
// takes the views' commands as events.
//
// The game starts on "VtLInitializeGameLogic", builds its level two frames
// later and ends on "LtVGameOver", after which the next initialisation starts
// a new game.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "events/EventRegistry.h"
#include "gamelogic/Actor.h"
#include "gamelogic/ActorIdCounter.h"
#include "gamelogic/BaseGameLogic.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/ObjectStateTable.h"
#include "gamelogic/PlayerManager.h"
#include "util/GeometryVector.h"

namespace Physics {
class PhysProc;
}

namespace GameLogicView {

class BlockData;
class BlockMan;
class BombSpawnManager;
class CapMan;
class ScoreMan;
class SpawnManager;

// The values of the logic's state word.
enum LogicState : int32_t {
    kLogicLevelDue = 0,     // the level is built on this frame
    kLogicInitialised = 1,  // the next frame moves to kLogicLevelDue
    kLogicRunning = 2,
    kLogicConstructed = 3
};

class VumbaGameLogic : public BaseGameLogic {
public:
    using CreateCallback = std::function<void(const ActorPtr&)>;

    explicit VumbaGameLogic(const PerfSetting& perfSetting = PerfSetting());
    ~VumbaGameLogic() override;

    // The longest stretch of game time the logic plays as one frame; a longer
    // frame is played as several equal parts.
    static constexpr int kMaxUpdateMs = 16;
    void OnUpdate(int ms) override;
    void StartLevel() override;

    // --- actors
    // The actor with that id, or empty.
    ActorPtr GetActor(uint16_t id) const;
    // Creates, registers and announces an actor; `out` receives it. It stays
    // empty (and the failure is logged) when the request names no type, the
    // physics refuses the body, or every actor id is in use. The callback
    // runs once the actor has its id, before the creation event is queued.
    void CreateActor(const ActorCreateParams& request, ActorPtr& out,
                     const CreateCallback& callback = CreateCallback());
    // Takes the actor out of the world and the map; the views are told even
    // when no such actor exists.
    void DeleteActor(uint16_t id);
    // Gives the actor the next free id and puts it into the map; returns the
    // id, or kNoActorId (and registers nothing) when none is left.
    uint16_t RegisterActor(const ActorPtr& actor);
    const std::map<uint16_t, ActorPtr>& GetActors() const { return actors; }
    // The block record of the actor, empty when it is not a block.
    std::shared_ptr<BlockData> GetBlockData(uint16_t id) const;
    // Forgets the block, then deletes its actor.
    void DeleteBlock(uint16_t id);
    // The id the next registered actor will get, unless it is still in use.
    uint16_t PeekNextActorId() const { return actorIds.Peek(); }
    // The parts of one level object (LevelStart.cpp): one actor each, in
    // order; the actors are not kept here.
    void CreateLevelObject(const std::vector<ActorCreateParams>& requests);

    // --- players
    void AddLocalPlayer();
    // A person or remote client joins the team.
    void AddPlayer(uint8_t team);
    // Where a person who takes over a bot starts: the mirror image of where a
    // person of the other side first stood, else where the bot first stood;
    // false when neither has spawned yet (the team's next point then).
    bool JoinerStart(const Player& joiner, Geometry::Vector3& start);
    // Creates one bot player of the team with its bot view.
    Player* CreateBot(uint8_t team);
    // Called by CreateActor for "character" and "bot" actors.
    void SetUpPlayerActor(PlayerManager& manager, const ActorPtr& actor);
    // Queues "LtVJoinConfirmed" with the value, the actor's id and the team.
    void SendJoinConfirmed(uint32_t value, const ActorPtr& actor, uint8_t team);
    Geometry::Vector3 NextSpawnPoint(uint8_t team);
    // The first (second = false) or second capture-point list of the level,
    // or null when that list is empty.
    const std::vector<Geometry::Vector3>* GetCapturePoints(bool second) const;
    // Attaches a bot's view; the logic detaches it again when the game ends.
    void AddBotView(const std::shared_ptr<IGameView>& view);

    // --- capture points and bombs (VumbaGameLogicFlags.cpp, VumbaGameLogicBombs.cpp)
    // The level's capture point of the team: CapMan keeps it, the views hear
    // of it by "LtVCapPtCreated".
    void SendCapPointCreated(const Geometry::Vector3& position, uint8_t team);
    // The level's bomb spawner cell (codes 157 to 160).
    void AddBombSpawner(uint32_t code, const Geometry::Vector3& position);
    // A bomb at the request's position: a "box" of team 1 with object state 9,
    // twice the unit size, turned and moving at random.
    void MakeBombParams(ActorCreateParams& request);

    // Clears a finished game.
    void ResetGame();

    // --- event handlers; all return false except OnDrawInfluenceMap.
    bool OnInitializeGameLogic(const EventSystem::IEvent& event);
    bool OnGameOver(const EventSystem::IEvent& event);
    bool OnActorMove(const EventSystem::IEvent& event);
    bool OnActorTurn(const EventSystem::IEvent& event);
    bool OnActorJump(const EventSystem::IEvent& event);
    bool OnThrowBlock(const EventSystem::IEvent& event);
    bool OnPickUpBlock(const EventSystem::IEvent& event);
    bool OnClientToBot(const EventSystem::IEvent& event);
    bool OnCollision(const EventSystem::IEvent& event);
    bool OnExplosion(const EventSystem::IEvent& event);
    bool OnDrawInfluenceMap(const EventSystem::IEvent& event);
    bool OnCreateBlock(const EventSystem::IEvent& event);

    // --- what the managers, the level and the bots read
    bool IsGameOver() const { return gameOver; }
    void SetGameOver(bool over) { gameOver = over; }
    // Why the last StartLevel built no level; empty when it did.
    const std::string& GetLevelFault() const { return levelFault; }
    bool IsLocalGame() const { return localGame; }
    bool HasNoLocalPlayer() const { return noLocalPlayer; }
    uint32_t GetNumClients() const { return numClients; }
    BlockMan* GetBlockMan() const { return blockMan.get(); }
    FlagMan& GetFlagMan() { return flagMan; }
    PlayerManager& GetPlayerManager() { return playerManager; }
    Physics::PhysProc* GetPhysProc() const { return physProc.get(); }
    ObjectStateTable& GetObjectStateTable() { return objectStates; }
    SpawnManager* GetSpawnManager() const { return spawnManager.get(); }
    CapMan* GetCapMan() const { return capMan.get(); }
    BombSpawnManager* GetBombSpawnManager() const { return bombSpawnManager.get(); }
    ScoreMan* GetScoreMan() const { return scoreMan.get(); }
    std::vector<Geometry::Vector3>& GetGuardPoints(uint8_t team) {
        return guardPoints[team == 0 ? 0 : 1];
    }

private:
    // One part of a frame: the processes, the event tick and the views.
    void UpdatePart(int ms);
    void RegisterListeners();
    // The tags of a new actor: the table's record of its state, with the
    // request filling the asset tags and alpha left unset, flags OR-ed.
    ObjectStateTags MergeStateTags(uint32_t objectStateTag, const ObjectStateTags& requested) const;
    void HandToManager(const ActorPtr& actor);
    void RemoveBotViews();

    // The game rules behind the checked commands; they join with the player,
    // block and bomb rules.
    void ApplyActorMove(uint16_t actorId, const Geometry::Vector3& direction);
    void ApplyActorTurn(uint16_t actorId, const Geometry::Quaternion& orientation);
    void ApplyActorJump(uint16_t actorId);
    void ApplyThrowBlock(uint16_t actorId, const Geometry::Vector3& direction);
    void ApplyPickUpBlock(uint16_t actorId);
    void ApplyCollision(const EventSystem::IEvent& event);
    void ApplyExplosion(const EventSystem::IEvent& event);
    void ApplyCreateBlock(const Geometry::Vector3& position);

    bool gameOver = false;
    std::string levelFault;
    std::shared_ptr<BlockMan> blockMan;
    FlagMan flagMan;
    std::map<uint16_t, ActorPtr> actors;
    PlayerManager playerManager;
    std::shared_ptr<Physics::PhysProc> physProc;
    EventSystem::EventRegistry registry;
    ObjectStateTable objectStates;
    std::shared_ptr<SpawnManager> spawnManager;
    std::shared_ptr<CapMan> capMan;
    std::shared_ptr<BombSpawnManager> bombSpawnManager;
    std::shared_ptr<ScoreMan> scoreMan;
    std::vector<Geometry::Vector3> guardPoints[2];
    uint32_t numClients = 0;
    bool localGame = false;
    bool noLocalPlayer = false;
    ActorIdCounter actorIds;
    std::vector<std::weak_ptr<IGameView>> botViews;
};

}  // namespace GameLogicView
