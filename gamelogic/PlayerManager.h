#pragma once
// Every player of the game, keyed by the id of the player's actor. The map
// holds the only copy of each record; others reach it through GetPlayer.
#include <cstdint>
#include <map>
#include <vector>

#include "events/EventRegistry.h"
#include "gamelogic/Player.h"
#include "util/GeometryVector.h"

namespace ProcessSystem {
class ProcessManager;
}

namespace GameLogicView {

class BlockMan;
class FlagMan;
class VumbaGameLogic;

class PlayerManager {
public:
    PlayerManager();
    PlayerManager(const PlayerManager&) = delete;
    PlayerManager& operator=(const PlayerManager&) = delete;

    // Set when a game is initialised; null before.
    void SetLinks(BlockMan* blocks, FlagMan* flags, VumbaGameLogic* owner,
                  ProcessSystem::ProcessManager* processes);
    BlockMan* GetBlockMan() const { return blockMan; }
    FlagMan* GetFlagMan() const { return flagMan; }
    VumbaGameLogic* GetLogic() const { return logic; }
    ProcessSystem::ProcessManager* GetProcessManager() const { return processManager; }

    // The player of that actor, or null.
    Player* GetPlayer(uint16_t actorId);
    // Appends every player (of one team), in ascending actor id.
    void GetAllPlayers(std::vector<Player*>& out);
    void GetTeamPlayers(std::vector<Player*>& out, uint8_t team);

    // Adds the record of a new player actor; an id that has a player keeps it.
    Player* AddPlayer(const ActorPtr& actor);
    void Clear();
    size_t Count() const { return players.size(); }

    // The mean flag home of each team, written when a level starts; a
    // respawning player faces the other team's.
    const Geometry::Vector3& GetTeamHome(uint8_t team) const { return teamHome[team == 0 ? 0 : 1]; }
    void SetTeamHome(uint8_t team, const Geometry::Vector3& home) {
        teamHome[team == 0 ? 0 : 1] = home;
    }

    // The capture of a carried flag: the flag leaves the player's hand and
    // the next pouch block takes its place. Always false.
    bool ReleaseFlag(uint16_t actorId, uint16_t flagId);

    // "VtLHackActorView": the game screen's view direction for a player.
    bool OnHackActorView(const EventSystem::IEvent& event);

private:
    void RegisterListeners();

    BlockMan* blockMan = nullptr;
    FlagMan* flagMan = nullptr;
    VumbaGameLogic* logic = nullptr;
    ProcessSystem::ProcessManager* processManager = nullptr;
    std::map<uint16_t, Player> players;
    Geometry::Vector3 teamHome[2];
    EventSystem::EventRegistry registry;
};

}  // namespace GameLogicView
