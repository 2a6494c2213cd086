#pragma once
// A bot: a game view attached to the logic like the human player's view, and
// the bot's thinking part (AIGameObject) with its stack of state machines.
// The team manager gives it a role and goals; its own update runs the top
// machine of its stack once a frame.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "AI/SML/aigameobject.h"
#include "AI/StrategyRecord.h"
#include "gamelogic/IGameView.h"
#include "util/GeometryVector.h"

namespace GameLogicView {
class Player;
}

namespace AI {

class TeamMan;
struct Squad;

enum BotRole : std::int32_t {
    ROLE_NONE = 0,
    ROLE_OFFENSE = 1,  // leads a squad, takes strategy plans
    ROLE_DEFENSE = 2,  // holds a guard position
    ROLE_SQUAD = 3,    // follows a squad leader
};

inline constexpr const char* kGoalIdle = "IDLE";
inline constexpr const char* kGoalTutorial = "TUTORIAL";

class BotGameView : public GameLogicView::IGameView, public AIGameObject {
public:
    // The player record may be null (a bot without a body does nothing).
    BotGameView(std::uint16_t actorId, std::uint8_t team, const std::string& name, TeamMan* teamMan,
                GameLogicView::Player* player);
    ~BotGameView() override;

    void OnAttach() override {}
    // Serves the pending stack request, then runs the top machine. The
    // machines read the AI clock, not the frame time.
    void VOnUpdate(int ms) override;
    void VOnRender(int) override {}

    // Stops the bot and leaves it idle: every machine goes, the actor is told
    // to stand still, the goal becomes "IDLE" and an Idle machine runs.
    void OnDefaultGoal() override;

    std::uint16_t GetActorId() const { return GetId(); }
    std::uint8_t GetTeam() const { return team; }
    const std::string& GetBotName() const { return botName; }
    TeamMan* GetTeamMan() const { return teamMan; }
    GameLogicView::Player* GetPlayer() const { return player; }
    // True without a player record, so that a bot without a body is never
    // taken for a living one.
    bool IsDead() const;

    const std::string& GetGoalName() const { return goalName; }
    void SetGoalName(const std::string& name) { goalName = name; }

    // A goal the bot could not reach (a walk stuck for good, a search that
    // ran dry, a flag it came no nearer to) is passed over by the team
    // manager for this long (AI clock), so that the bot does something else
    // instead of trying the same thing again and again.
    static constexpr std::uint64_t kGivenUpGoalMs = 20000;
    // Records the current goal as given up at `now`; the caller then asks
    // for the default goal.
    void GiveUpGoal(std::uint64_t now);
    bool HasGivenUp(const std::string& goal, std::uint64_t now) const;

    StrategyRecord& GetStrategyRecord() { return strategy; }
    const StrategyRecord& GetStrategyRecord() const { return strategy; }

    // The block, flag or bomb the bot is after.
    const std::optional<std::uint16_t>& GetTargetBlock() const { return targetBlock; }
    void SetTargetBlock(std::uint16_t actorId) { targetBlock = actorId; }
    void ClearTargetBlock() { targetBlock.reset(); }

    std::int32_t GetRole() const { return role; }
    void SetRoleValue(std::int32_t value) { role = value; }
    Squad* GetSquad() const { return squad; }
    void SetSquad(Squad* value) { squad = value; }
    const Geometry::Vector3& GetFormationOffset() const { return formationOffset; }
    void SetFormationOffset(const Geometry::Vector3& offset) { formationOffset = offset; }

private:
    std::string goalName;
    std::map<std::string, std::uint64_t> givenUpAt;
    std::uint8_t team;
    std::string botName;
    TeamMan* teamMan;
    GameLogicView::Player* player;
    StrategyRecord strategy;
    std::optional<std::uint16_t> targetBlock;
    std::int32_t role = ROLE_NONE;
    Squad* squad = nullptr;
    Geometry::Vector3 formationOffset;
};

}  // namespace AI
