/*
 * Steers a bot straight at one dropped flag, named by its id, on each update of its single state.
 * It hands back to the default goal as soon as the flag is missing, not dropped, has no actor, or
 * the straight line between bot and flag is blocked. FlagDrive turns the bot-to-flag offset into a
 * ground-level drive, which is sent both as the move and as the facing.
 */
#include "AI/TouchFlag.h"

#include <cmath>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/BotSight.h"
#include "AI/PathSteps.h"
#include "AI/SearchSpace.h"
#include "AI/Steering.h"
#include "gamelogic/Actor.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/VumbaGameLogic.h"

namespace AI {

Geometry::Vector3 FlagDrive(const Geometry::Vector3& offset, float speed) {
    // The height difference is dropped, so the bot drives along the ground even when the flag lies
    // above or below it.
    const Geometry::Vector3 horizontal{offset.x, 0.0f, offset.z};
    if (horizontal.x == 0.0f || horizontal.z == 0.0f) return horizontal;
    // Offset (3, 1, 4) at speed 10: horizontal length 5, scale 2, drive (6, 0, 8).
    return Geometry::Scale(horizontal, speed / Geometry::Length(horizontal));
}

TouchFlag::TouchFlag(BotGameView* bot, std::uint16_t flag)
    : StateMachine(bot, "TouchFlag"), bot(bot), flag(flag) {}

TouchFlag::~TouchFlag() = default;

bool TouchFlag::States(StateEvent event, const Msg*, int state, int substate) {
    // Only state 0 without a substate is handled, and entering needs no setup because every check
    // is redone on each update.
    if (state != 0 || substate != kNoSubstate) return false;
    if (event == EVENT_ENTER) return true;
    if (event != EVENT_UPDATE) return false;
    RunAtFlag();
    return true;
}

void TouchFlag::RunAtFlag() {
    AIMan* ai = AIMan::Get();
    GameLogicView::Flag* found = ai != nullptr && ai->GetLogic() != nullptr
                                     ? ai->GetLogic()->GetFlagMan().FindFlag(flag)
                                     : nullptr;
    if (found == nullptr || found->GetState() != GameLogicView::kFlagDropped ||
        !found->GetActor()) {
        RequestDefaultGoal();
        return;
    }
    const Geometry::Vector3 position = BotPosition(*bot);
    const Geometry::Vector3 flagPosition = found->GetActor()->GetPosition();
    const SearchSpace& grid = ai->GetSearchSpace();
    // The sight test runs from the cell the flag actor rests in to the bot's ground cell; a
    // blocked line gives up rather than pathing around.
    if (!grid.IsLineClear(BotSight::RestingCell(grid, *found->GetActor(), position),
                          GroundCell(position))) {
        RequestDefaultGoal();
        return;
    }
    const Geometry::Vector3 drive =
        FlagDrive(Geometry::Subtract(flagPosition, position), ai->GetSettings().botSpeed);
    SendMove(*bot, drive);
    SendTurn(*bot, drive);
}

}  // namespace AI
