#pragma once
// Plans the attack on the enemy flag for offensive bots with nothing better
// to do. Requests are served one at a time, first in first out: a flag
// search finds a way to the nearest enemy flag at home, or the walls in the
// way, and the bot gets a plan to walk there, to blow a hole, or to hunt.
#include <cstdint>
#include <deque>
#include <memory>

#include "AI/SearchRequest.h"
#include "util/GeometryVector.h"

namespace GameLogicView {
class Flag;
}

namespace AI {

class BotGameView;
class TeamMan;

struct StrategyRequest {
    std::uint16_t bot = 0;
    Geometry::Vector3 position;
};

class StrategyMan {
public:
    explicit StrategyMan(TeamMan* teamMan = nullptr) : teamMan(teamMan) {}
    StrategyMan(const StrategyMan&) = delete;
    StrategyMan& operator=(const StrategyMan&) = delete;

    // Back pointer, ready, idle.
    void Init(TeamMan* owner);

    void AddRequest(std::shared_ptr<StrategyRequest> request);
    // Starts the flag search of the front request.
    void PlanSearches();
    // Serves the front request once its search has ended.
    void Update();
    // Idle and ready again; the front request goes.
    void FinishRequest();
    void ClearRequests();

    // The nearest flag of the other team that is at home, or null.
    GameLogicView::Flag* ChooseTargetFlag(const Geometry::Vector3& position) const;
    // Higher for points nearer the target flag.
    float ScoreThrowTarget(const Geometry::Vector3& point) const;

    bool IsReady() const { return ready; }
    bool HasRequests() const { return !requests.empty(); }
    const std::deque<std::shared_ptr<StrategyRequest>>& GetRequests() const { return requests; }
    int GetStatus() const { return outcome.status; }
    // Looked up by id: a flag taken out of the game meanwhile is gone.
    GameLogicView::Flag* GetTargetFlag() const;
    // What the flag search writes: the status, the path and the wall spots.
    FlagSearchOutcome& Outcome() { return outcome; }

private:
    void ServeFoundPath(const StrategyRequest& request);
    void ServeFailedSearch(const StrategyRequest& request);
    // The other team has no flag left to take: the bot hunts.
    void ServeWithoutFlags(const StrategyRequest& request);
    bool HuntNearestEnemy(BotGameView& bot, const Geometry::Vector3& asked) const;
    // Whether the other team still has a flag that is not captured.
    bool EnemyHasFlags() const;

    bool ready = false;
    FlagSearchOutcome outcome;
    std::deque<std::shared_ptr<StrategyRequest>> requests;
    TeamMan* teamMan;
    std::uint16_t targetFlagId = 0xFFFF;
};

}  // namespace AI
