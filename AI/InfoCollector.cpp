/*
 * Listens for collision, explosion, throw and pick-up updates and turns each into a fact for the
 * bots. A fact is either a flag on the thrower's or picker's HumanMember or an entry appended to a
 * bot's strategy record. People are found by walking the team managers in order, and bots are
 * found through the AI manager. Explosions and throws are reported only to bots outside the
 * thrower's team. RegisterListeners must run before any handler is called; End, also run by the
 * destructor, removes the registry.
 */
#include "AI/InfoCollector.h"

#include <cmath>
#include <map>
#include <memory>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/BotSight.h"
#include "AI/TeamMan.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/EventManager.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/Player.h"
#include "gamelogic/VumbaGameLogic.h"

namespace AI {
namespace {

// The person of that actor over the team managers in order, with the team
// manager that knows the person.
HumanMember* FindHumanInTeams(const AIMan& ai, std::uint16_t actorId, const TeamMan** owner) {
    // The first team manager in order that knows the actor wins. The owner is written only on a
    // match, so otherwise callers keep their own starting value.
    for (const std::unique_ptr<TeamMan>& team : ai.GetTeams()) {
        if (HumanMember* human = team->FindHuman(actorId)) {
            if (owner != nullptr) *owner = team.get();
            return human;
        }
    }
    return nullptr;
}

// Drops the height, for comparing directions in the ground plane.
Geometry::Vector3 Level(const Geometry::Vector3& v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

InfoCollector::InfoCollector(AIMan& ai) : ai(ai) {}

InfoCollector::~InfoCollector() {
    End();
}

void InfoCollector::RegisterListeners() {
    using EventSystem::BindHandler;
    BindHandler(registry, EventSystem::EventType(EventTypes::kCollisionEventName), *this,
                &InfoCollector::OnCollision);
    BindHandler(registry, EventTypes::EventUpdateExplosion::StaticType(), *this,
                &InfoCollector::OnExplosion);
    BindHandler(registry, EventTypes::EventUpdateThrowBlock::StaticType(), *this,
                &InfoCollector::OnThrowBlock);
    BindHandler(registry, EventTypes::EventUpdatePickUpBlock::StaticType(), *this,
                &InfoCollector::OnPickUpBlock);
}

void InfoCollector::End() {
    EventSystem::EventManager::Get().RemoveRegistry(&registry);
}

bool InfoCollector::OnCollision(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventUpdateCollisionData>();
    if (record == nullptr) return false;
    BotGameView* botA = ai.FindBot(record->actorIdA);
    BotGameView* botB = ai.FindBot(record->actorIdB);
    // Exactly one side must be a bot; two bots or no bot are both skipped.
    if ((botA == nullptr) == (botB == nullptr)) return false;
    BotGameView* bot = botA != nullptr ? botA : botB;
    const std::uint16_t otherId = botA != nullptr ? record->actorIdB : record->actorIdA;

    const GameLogicView::VumbaGameLogic* logic = ai.GetLogic();
    if (logic == nullptr) return false;
    GameLogicView::BlockDataPtr block = logic->GetBlockData(otherId);
    // Only a collision with a block is recorded.
    if (!block) return false;

    Geometry::Vector3 normal = record->contactNormal;
    if (!Geometry::TryNormalize(normal)) return false;
    // Example: a normal of (1, 0, 0) is a side hit, but (0.8, 0.6, 0) has |y| 0.6, which is too
    // steep, so it is skipped. The same block is appended again on every such contact.
    if (std::fabs(normal.y) <= kSideHitMaxVertical) {
        bot->GetStrategyRecord().bumpedBlocks.push_back(std::move(block));
    }
    return false;
}

bool InfoCollector::OnExplosion(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventUpdateExplosionData>();
    if (record == nullptr) return false;
    // The bots of the team that did not set the bomb off learn of it.
    for (const std::unique_ptr<TeamMan>& team : ai.GetTeams()) {
        if (team->GetTeam() == record->throwerTeam) continue;
        for (const std::shared_ptr<BotGameView>& bot : team->GetBots()) {
            const GameLogicView::Player* player = bot->GetPlayer();
            if (player == nullptr) continue;
            const Geometry::Vector3 offset =
                Geometry::Subtract(player->GetPosition(), record->position);
            // A squared limit of 800 is a distance of about 28.3 units.
            if (Geometry::LengthSquared(offset) < kExplosionNear2) {
                bot->GetStrategyRecord().nearbyExplosions.push_back(record->position);
            }
        }
    }
    return false;
}

bool InfoCollector::OnThrowBlock(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventUpdateThrowBlockData>();
    if (record == nullptr) return false;
    const TeamMan* throwerTeam = nullptr;
    HumanMember* human = FindHumanInTeams(ai, record->throwerId, &throwerTeam);
    // Only throws by a person some team manager knows are looked at.
    if (human == nullptr) return false;
    human->hasThrown = true;

    const float sight = ai.GetSettings().botSight;
    const float sight2 = sight * sight;
    const Geometry::Vector3& origin = record->throwerPosition;
    const Geometry::Vector3& velocity = record->direction;
    for (const std::unique_ptr<TeamMan>& team : ai.GetTeams()) {
        // This skips by manager, not by team number: bots of the thrower's own manager never hear
        // of the throw.
        if (team.get() == throwerTeam) continue;
        for (const std::shared_ptr<BotGameView>& bot : team->GetBots()) {
            const GameLogicView::Player* player = bot->GetPlayer();
            if (player == nullptr) continue;
            const Geometry::Vector3 toBot = Geometry::Subtract(player->GetPosition(), origin);
            if (Geometry::LengthSquared(toBot) > sight2) continue;
            // The line is taken in the ground plane: the logic lifts every
            // throw by its throw angle, so in space a block aimed at a bot
            // on the same level starts off well above the line to it.
            float alongThrow = 0.0f;
            if (!BotSight::CosineBetween(Level(velocity), Level(toBot), alongThrow)) continue;
            if (alongThrow < kThrowLineCosine) continue;
            float facingThrower = 0.0f;
            if (!BotSight::CosineBetween(BotSight::Facing(*player), toBot, facingThrower)) {
                continue;
            }
            // toBot points from thrower to bot, so a bot facing the thrower has a negative cosine.
            // Facing straight at the thrower gives -1 and counts; facing away gives 1 and is
            // skipped. The limit of -0.2 allows up to about 78 degrees off, measured in space
            // rather than in the ground plane.
            if (facingThrower > kFacingThrowerCosine) continue;
            bot->GetStrategyRecord().incomingThrows.push_back(
                IncomingThrow{record->throwerId, velocity});
        }
    }
    return false;
}

bool InfoCollector::OnPickUpBlock(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventUpdatePickUpBlockData>();
    if (record == nullptr) return false;
    if (HumanMember* human = FindHumanInTeams(ai, record->playerId, nullptr)) {
        // This handler only sets the flag; nothing here clears it.
        human->holdsBlock = true;
    }
    return false;
}

GameLogicView::BlockDataPtr InfoCollector::FindNearestFreeBlock(
    const Geometry::Vector3& position, const std::unordered_set<std::uint16_t>& excluded) const {
    const GameLogicView::VumbaGameLogic* logic = ai.GetLogic();
    if (logic == nullptr || logic->GetBlockMan() == nullptr) return nullptr;
    // Walked in creation order (ids are never reused), so ties go to the
    // older block whatever order the block map keeps.
    const GameLogicView::BlockMan::BlockMap& blocks = logic->GetBlockMan()->GetAllBlocks();
    // The map is keyed by id, so it walks the blocks in ascending id order.
    std::map<std::uint16_t, const GameLogicView::BlockDataPtr*> ordered;
    for (const auto& entry : blocks) ordered.emplace(entry.first, &entry.second);

    GameLogicView::BlockDataPtr nearest;
    // Starting at 1e6 leaves out blocks 1000 units or more away.
    float best = kNearestBlockStart;
    for (const auto& entry : ordered) {
        const GameLogicView::BlockDataPtr& block = *entry.second;
        // A block without an actor has no position and is passed over.
        if (!block || !block->GetActor()) continue;
        if (block->GetState() != GameLogicView::kBlockFree) continue;
        if (excluded.count(block->GetId()) != 0) continue;
        const float distance2 =
            Geometry::LengthSquared(Geometry::Subtract(block->GetActor()->GetPosition(), position));
        // Strict less-than keeps the first, lowest-id block among equal distances.
        if (distance2 < best) {
            best = distance2;
            nearest = block;
        }
    }
    return nearest;
}

}  // namespace AI
