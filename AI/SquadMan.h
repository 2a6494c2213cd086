#pragma once
// The team's squads: who leads, who follows and which formation slot each
// follower holds. The team manager decides when bots join or leave; this
// keeps the records consistent and tells a human leader's view when bots
// start or stop following.
#include <cstdint>
#include <memory>
#include <vector>

#include "AI/Squad.h"
#include "util/GeometryVector.h"

namespace AI {

class TeamMan;

class SquadMan {
public:
    explicit SquadMan(TeamMan* teamMan = nullptr) : teamMan(teamMan) {}
    SquadMan(const SquadMan&) = delete;
    SquadMan& operator=(const SquadMan&) = delete;

    void SetTeamMan(TeamMan* owner) { teamMan = owner; }

    // A squad without members and with three free slots.
    Squad* CreateSquad(GameLogicView::Player* leader, bool humanLeader);
    // Frees every disbanded squad (leader null).
    void PruneSquads();
    Squad* FindSquadOfLeader(const GameLogicView::Player& leader);
    // The squad with room whose leader stands nearest to the position.
    Squad* FindNearestSquad(const Geometry::Vector3& position);

    static bool IsMember(const Squad& squad, std::uint16_t botId);
    // Takes the first free slot; a full squad refuses the bot.
    static bool AddMember(Squad& squad, BotGameView& bot);
    // Removing the leader disbands the squad.
    void RemoveMember(Squad& squad, BotGameView& bot);
    // Every member goes back to no role and idles; the next search prunes
    // the squad.
    void DisbandSquad(Squad& squad);

    // Human-led squads short of members recruit escorts.
    void Update();

    const std::vector<std::unique_ptr<Squad>>& GetSquads() const { return squads; }

private:
    TeamMan* teamMan;
    std::vector<std::unique_ptr<Squad>> squads;
};

}  // namespace AI
