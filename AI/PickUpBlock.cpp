/*
 * Runs a one-state machine that, on each update, checks the bot's target block again and steers
 * straight at it. Approach passes control on through the machine's requests: to the next plan step
 * once the block is held, and to the default goal when the target is gone, out of a clear line,
 * held, pouched, or no longer being approached. MakesProgress keeps the nearest ground distance
 * seen and when it was reached; watching, cleared on entry, restarts that record.
 */
#include "AI/PickUpBlock.h"

#include <cmath>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/BotSight.h"
#include "AI/PathSteps.h"
#include "AI/SearchSpace.h"
#include "AI/Steering.h"
#include "gamelogic/Actor.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/Player.h"
#include "gamelogic/VumbaGameLogic.h"

namespace AI {

namespace {

constexpr float kOverheadHeight = 3.0f;
constexpr float kOverheadReachSquared = 2.0f;

bool HoldsBlock(const BotGameView& bot, std::uint16_t blockId) {
    const GameLogicView::Player* player = bot.GetPlayer();
    if (player == nullptr || !player->GetHeldBlock()) return false;
    return player->GetHeldBlock()->GetId() == blockId;
}

}  // namespace

PickUpBlock::PickUpBlock(BotGameView* bot) : StateMachine(bot, "PickUpBlock"), bot(bot) {}

PickUpBlock::~PickUpBlock() = default;

bool PickUpBlock::States(StateEvent event, const Msg*, int state, int substate) {
    // Only state 0 with no substate is handled; any other state or substate returns false.
    if (state != 0 || substate != kNoSubstate) return false;
    switch (event) {
        case EVENT_ENTER:
            watching = false;
            if (!bot->GetTargetBlock()) RequestDefaultGoal();
            return true;
        case EVENT_UPDATE:
            Approach();
            return true;
        default:
            return false;
    }
}

void PickUpBlock::Approach() {
    if (!bot->GetTargetBlock()) {
        RequestDefaultGoal();
        return;
    }
    const std::uint16_t blockId = *bot->GetTargetBlock();
    // This is checked before the block lookup, so a block this bot holds ends the step even though
    // its state, kBlockHeld, would count as lost further down.
    if (HoldsBlock(*bot, blockId)) {
        RequestNextInPlan();
        return;
    }
    const AIMan* ai = AIMan::Get();
    GameLogicView::BlockMan* blocks =
        ai != nullptr && ai->GetLogic() != nullptr ? ai->GetLogic()->GetBlockMan() : nullptr;
    const GameLogicView::BlockDataPtr block =
        blocks != nullptr ? blocks->GetBlockData(blockId) : nullptr;
    if (!block || !block->GetActor()) {
        RequestDefaultGoal();
        return;
    }

    const Geometry::Vector3 botPosition = BotPosition(*bot);
    const Geometry::Vector3 blockPosition = block->GetActor()->GetPosition();
    // ai cannot be null here, because the block was found through it.
    const SearchSpace& space = ai->GetSearchSpace();
    // The line is walked from the block's resting cell to the bot's ground cell.
    const bool clear =
        space.IsLineClear(BotSight::RestingCell(space, *block->GetActor(), botPosition),
                          space.WorldToCell(space.GetGroundPosition(botPosition)));
    const std::uint32_t blockState = block->GetState();
    if (!clear || blockState == GameLogicView::kBlockHeld ||
        blockState == GameLogicView::kBlockPouched) {
        RequestDefaultGoal();
        bot->ClearTargetBlock();
        return;
    }

    Geometry::Vector3 toBlock = Geometry::Subtract(blockPosition, botPosition);
    // Height is ignored, so a block straight overhead has a reach of 0, and progress counts only
    // across the ground.
    toBlock.y = 0.0f;
    const float reachSquared = Geometry::LengthSquared(toBlock);
    // With nearest at 5.0, a reach of 4.8 is not progress, since it must fall below 4.75. After
    // 4000 ms with no such step, the bot gives up.
    if (!MakesProgress(std::sqrt(reachSquared))) {
        // A block stays claimed, so the team's bots choose other blocks; a
        // flag cannot be swapped for another that way, so its goal is given
        // up for a while.
        if (bot->GetGoalName() == "GRAB_BLOCK") {
            SendMove(*bot, Geometry::ZeroVector);
            RequestDefaultGoal();
        } else {
            GiveUpGoal(*this, *bot);
        }
        bot->ClearTargetBlock();
        return;
    }
    // When the block is more than 3 units higher and within sqrt(2), about 1.41 units across the
    // ground, the bot stops and waits.
    if (blockPosition.y - botPosition.y > kOverheadHeight && reachSquared < kOverheadReachSquared) {
        SendMove(*bot, Geometry::ZeroVector);  // wait under it for it to come down
    } else if (reachSquared == 0.0f) {
        // Exactly under the block, toBlock gives no direction, so the bot stops and turns along a
        // fixed near-diagonal.
        SendMove(*bot, Geometry::ZeroVector);
        SendTurn(*bot, Geometry::Vector3{0.001f, 0.0f, 0.001f});
    } else {
        const float speed = ai->GetSettings().botSpeed;
        // The drive is scaled by speed over reach, so it has length botSpeed. With toBlock (3, 0,
        // 4), reach 5 and speed 2, the drive is (1.2, 0, 1.6).
        const Geometry::Vector3 drive = Geometry::Scale(toBlock, speed / std::sqrt(reachSquared));
        SendMove(*bot, drive);
        SendTurn(*bot, toBlock);
    }
}

bool PickUpBlock::MakesProgress(float reach) {
    const AIMan* ai = AIMan::Get();
    const std::uint64_t now = ai != nullptr ? ai->GetClock() : 0;
    // The first call after entry, or coming more than kProgress nearer, records the new nearest
    // and restarts the 4000 ms window.
    if (!watching || reach < nearest - kProgress) {
        watching = true;
        nearest = reach;
        nearestSince = now;
        return true;
    }
    // Staying within kProgress of the nearest keeps the old timestamp, so wavering back and forth
    // near it still runs out the window.
    return now - nearestSince < kGiveUpAfterMs;
}

}  // namespace AI
