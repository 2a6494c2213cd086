// TeamMan: what its bots see, and the commands their bumps give.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/BotSight.h"
#include "AI/PickUpAim.h"
#include "AI/Squad.h"
#include "AI/TeamMan.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "gamelogic/ActorTypes.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/Player.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/VumbaGameLogic.h"

namespace AI {
namespace {

using GameLogicView::Flag;
using GameLogicView::Player;

// An enemy is in front of a player when it lies less than about 78 degrees
// off the player's facing.
constexpr float kFacingCosine = 0.2f;
// Enemy flags are seen nearer than 30 cells (squared, in cells).
constexpr float kFlagSightCells2 = 900.0f;
// The object state of a bomb.
constexpr std::uint32_t kBombObjectState = 9;
// A bot with a full pouch throws a bumped-into block forward and up.
constexpr float kClearThrowLift = 0.5f;
// A bot touches a block whose centre is this near, across and in height.
constexpr float kTouchReach = 1.6f;

// Any team value other than 0 maps to 0. Example: 1 gives 0, 2 gives 0, and only 0 gives 1.
std::uint8_t OtherTeam(std::uint8_t team) {
    return team == 0 ? 1 : 0;
}

}  // namespace

// Appends to out without clearing it; PlanBot clears the list first. An enemy passes only if it is
// alive, within botSight, in front of the player (unless ignoreFacing is set) and has a clear grid
// line between the two standing cells.
void TeamMan::FindVisibleEnemies(const Player& player, std::vector<Player*>& out,
                                 bool ignoreFacing) const {
    const AIMan* ai = AIMan::Get();
    if (ai == nullptr) return;
    const TeamMan* enemyTeam = ai->FindTeam(OtherTeam(team));
    if (enemyTeam == nullptr) return;
    const float sight = ai->GetSettings().botSight;
    const float sight2 = sight * sight;
    const SearchSpace& grid = ai->GetSearchSpace();
    const Geometry::Vector3 position = player.GetPosition();
    const Geometry::Vector3 facing = BotSight::Facing(player);
    const Geometry::Vector3 cell = BotSight::StandingCell(grid, position);

    std::vector<Player*> enemies;
    enemyTeam->CollectPlayers(enemies);
    for (Player* enemy : enemies) {
        if (enemy->IsDead()) continue;
        const Geometry::Vector3 enemyPosition = enemy->GetPosition();
        const Geometry::Vector3 toEnemy = Geometry::Subtract(enemyPosition, position);
        // Squared distances avoid a square root. Example: with botSight 20, sight2 is 400; an
        // offset of (12, 0, 16) gives 144 + 256 = 400, which is not above 400, so the enemy stays
        // in the list.
        if (Geometry::LengthSquared(toEnemy) > sight2) continue;
        if (!ignoreFacing && !BotSight::IsInFront(facing, toEnemy, kFacingCosine)) continue;
        if (!grid.IsLineClear(cell, BotSight::StandingCell(grid, enemyPosition))) continue;
        out.push_back(enemy);
    }
}

// Every field of the record is reset before it is refilled, so nothing from the previous plan
// survives. A flag out of sight, for example, drops out of the lists on this call.
void TeamMan::PlanBot(BotGameView& bot) {
    if (bot.IsDead()) return;
    const AIMan* ai = AIMan::Get();
    if (ai == nullptr) return;
    Player& player = *bot.GetPlayer();
    StrategyRecord& record = bot.GetStrategyRecord();
    record.visibleEnemies.clear();
    record.visibleEnemyFlags.clear();
    record.ownDroppedFlags.clear();
    record.visibleTeammates.clear();
    record.flagCarriers.clear();
    record.holdsBomb = false;
    record.holdsFlag = false;
    record.pouchCount = 0;
    record.leaderDistance = 0.0f;

    // Escorts of a person see all around.
    const Squad* squad = bot.GetSquad();
    FindVisibleEnemies(player, record.visibleEnemies, squad != nullptr && squad->humanLeader);

    const float sight = ai->GetSettings().botSight;
    const float sight2 = sight * sight;
    const SearchSpace& grid = ai->GetSearchSpace();
    const Geometry::Vector3 position = player.GetPosition();
    const Geometry::Vector3 cell = BotSight::StandingCell(grid, position);

    std::vector<Player*> teammates;
    CollectPlayers(teammates);
    for (Player* mate : teammates) {
        if (mate->IsDead() || mate->GetActorId() == bot.GetActorId()) continue;
        const Geometry::Vector3 matePosition = mate->GetPosition();
        // Teammates use the same range and line-of-sight tests as enemies, but no facing test.
        if (Geometry::LengthSquared(Geometry::Subtract(matePosition, position)) > sight2) continue;
        if (!grid.IsLineClear(cell, BotSight::StandingCell(grid, matePosition))) continue;
        record.visibleTeammates.push_back(mate);
    }

    const GameLogicView::BlockDataPtr& held = player.GetHeldBlock();
    if (held && held->GetActor()) {
        // A bomb is recognised by the actor's object state tag, a flag by the actor's type. A held
        // block with no actor leaves both false.
        record.holdsBomb = held->GetActor()->objectStateTag == kBombObjectState;
        record.holdsFlag = held->GetActor()->IsOfType(GameLogicView::ActorTypes::Flag());
    }
    record.pouchCount = static_cast<std::uint32_t>(player.GetPouch().size());

    GameLogicView::VumbaGameLogic* logic = ai->GetLogic();
    if (logic != nullptr) {
        for (auto& entry : logic->GetFlagMan().GetFlags()) {
            Flag& flag = entry.second;
            if (!flag.GetActor()) continue;
            const Geometry::Vector3 flagCell =
                BotSight::RestingCell(grid, *flag.GetActor(), position);
            // How far: from the flag's own cell, not from its near side.
            Geometry::Vector3 ownCell = grid.WorldToCell(flag.GetActor()->GetPosition());
            // The distance is taken from the flag's own cell, at the height of its resting cell.
            // Example: own cell (40, 3, 10), resting cell y 5 and bot cell (20, 5, 10) differ by
            // (20, 0, 0); 400 < 900, so the flag is seen if the line is clear.
            ownCell.y = flagCell.y;
            if (flag.GetTeam() == OtherTeam(team)) {
                if (grid.IsLineClear(flagCell, cell) &&
                    Geometry::LengthSquared(Geometry::Subtract(ownCell, cell)) < kFlagSightCells2) {
                    record.visibleEnemyFlags.push_back(&flag);
                }
            } else if (flag.GetTeam() == team) {
                // The team's own dropped flags need only a clear line, with no distance limit.
                if (flag.GetState() == GameLogicView::kFlagDropped &&
                    grid.IsLineClear(flagCell, cell)) {
                    record.ownDroppedFlags.push_back(&flag);
                }
                // Carriers of the team's own flag are recorded whether or not the bot sees them.
                if (flag.GetState() == GameLogicView::kFlagCarried) {
                    Player* carrier = logic->GetPlayerManager().GetPlayer(flag.GetHolder());
                    if (carrier != nullptr) record.flagCarriers.push_back(carrier);
                }
            }
        }
    }

    // leaderDistance stays a squared distance, and it is 0 when the bot has no squad leader.
    if (squad != nullptr && squad->leader != nullptr) {
        record.leaderDistance =
            Geometry::LengthSquared(Geometry::Subtract(squad->leader->GetPosition(), position));
    }
}

// At most one pickup or throw goes out per call: the first usable free block ends the loop. While
// holding a flag or bomb the bot instead queues a jump for every free block it bumped, and the
// loop goes on.
void TeamMan::IssueCommands(BotGameView& bot) {
    Player* player = bot.GetPlayer();
    if (player == nullptr) return;
    const StrategyRecord& record = bot.GetStrategyRecord();
    // A copy: the information collector may append while commands go out.
    std::vector<GameLogicView::BlockDataPtr> bumped = record.bumpedBlocks;
    // Physics reports a contact once, when it begins: a bot that leans on
    // the block it came for (its first try came too early, say) tries again
    // every frame while it touches it.
    if (GameLogicView::BlockDataPtr target = TouchedTargetBlock(bot)) {
        if (std::find(bumped.begin(), bumped.end(), target) == bumped.end()) {
            bumped.push_back(std::move(target));
        }
    }
    for (const GameLogicView::BlockDataPtr& block : bumped) {
        // Missing blocks, blocks without an actor and blocks that are not free are skipped.
        if (!block || !block->GetActor() || block->GetState() != GameLogicView::kBlockFree) {
            continue;
        }
        if (record.holdsFlag || record.holdsBomb) {
            EventSystem::SafeQueueEvent(new EventTypes::EventCommandActorJump(bot.GetActorId()));
            continue;
        }
        // Before the pickup command, the view is turned toward the block through PickUpAim, so the
        // pickup is made facing that block.
        const bool roomInPouch = player->GetPouch().size() < player->GetPouchLimit();
        if (!player->IsDead() && roomInPouch && player->IsPickUpAllowed() &&
            !player->CarriesFlag()) {
            player->SetViewDirection(PickUpAim(
                Geometry::Subtract(block->GetActor()->GetPosition(), player->GetPosition())));
            EventSystem::SafeQueueEvent(new EventTypes::EventCommandPickUpBlock(bot.GetActorId()));
            return;
        }
        // A bot that cannot pick up throws along its facing raised by 0.5. Example: facing (1, 0,
        // 0) gives (1, 0.5, 0), which normalises to about (0.894, 0.447, 0).
        Geometry::Vector3 aim = Geometry::Add(BotSight::Facing(*player),
                                              Geometry::Vector3{0.0f, kClearThrowLift, 0.0f});
        Geometry::TryNormalize(aim);
        EventSystem::SafeQueueEvent(new EventTypes::EventCommandThrowBlock(bot.GetActorId(), aim));
        return;
    }
}

// Returns the target block only when the bot could take it into its pouch and is touching it.
// Flags are excluded, and so is any bot that holds a flag or bomb, is not allowed to pick up or
// has a full pouch. The retried block therefore normally reaches the pickup branch of
// IssueCommands.
GameLogicView::BlockDataPtr TeamMan::TouchedTargetBlock(const BotGameView& bot) const {
    const Player* player = bot.GetPlayer();
    const AIMan* ai = AIMan::Get();
    if (player == nullptr || !bot.GetTargetBlock() || ai == nullptr || ai->GetLogic() == nullptr) {
        return nullptr;
    }
    const StrategyRecord& record = bot.GetStrategyRecord();
    if (record.holdsFlag || record.holdsBomb || !player->IsPickUpAllowed() ||
        player->GetPouch().size() >= player->GetPouchLimit()) {
        return nullptr;
    }
    GameLogicView::BlockDataPtr block = ai->GetLogic()->GetBlockData(*bot.GetTargetBlock());
    if (!block || !block->GetActor() || block->IsFlag() ||
        block->GetState() != GameLogicView::kBlockFree) {
        return nullptr;
    }
    const Geometry::Vector3 offset =
        Geometry::Subtract(block->GetActor()->GetPosition(), player->GetPosition());
    const float across = offset.x * offset.x + offset.z * offset.z;
    // Horizontal reach is checked as a circle and height separately. Example: an offset of (1.2,
    // 1.0, 1.0) gives 1.44 + 1.0 = 2.44, within 2.56, so it counts as touched; (1.2, 0, 1.2) gives
    // 2.88 and does not.
    if (across > kTouchReach * kTouchReach || std::fabs(offset.y) > kTouchReach) return nullptr;
    return block;
}

}  // namespace AI
