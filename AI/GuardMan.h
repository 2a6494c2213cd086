#pragma once
// The guard points of a team's level, which defensive bots reserve one at a
// time, picked at random among the free ones.
#include <cstddef>
#include <optional>
#include <vector>

#include "util/GeometryVector.h"

namespace AI {

class BotGameView;
class TeamMan;

struct GuardPosition {
    bool taken = false;
    Geometry::Vector3 position;
    const BotGameView* bot = nullptr;
};

class GuardMan {
public:
    explicit GuardMan(TeamMan* teamMan = nullptr) : teamMan(teamMan) {}
    GuardMan(const GuardMan&) = delete;
    GuardMan& operator=(const GuardMan&) = delete;

    void SetTeamMan(TeamMan* owner) { teamMan = owner; }

    // Refills the list from the level's guard points of the team, all free.
    void InitGuardPositions();
    bool IsInitialized() const { return initialized; }
    // Both initialize on first use.
    std::size_t Count();
    std::size_t FreeCount();
    // Reserves a random free position for the bot; none when every position
    // is taken.
    std::optional<Geometry::Vector3> ReserveGuardPos(const BotGameView& bot);
    GuardPosition* FindGuardPos(const BotGameView& bot);
    // A random free position (initializing on first use), or null.
    GuardPosition* PickFree();
    // Marks the position taken by the bot.
    static void Take(GuardPosition& position, const BotGameView& bot);
    void ReleaseGuardPos(const BotGameView& bot);

    const std::vector<GuardPosition>& GetPositions() const { return positions; }

private:
    void EnsureInitialized();
    GuardPosition* PickGuardPos();

    TeamMan* teamMan;
    std::vector<GuardPosition> positions;
    bool initialized = false;
};

}  // namespace AI
