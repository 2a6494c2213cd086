#include "AI/TeamMan.h"

#include <algorithm>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/Squad.h"
#include "events/ActorEvents.h"
#include "events/EventManager.h"
#include "gamelogic/Player.h"

namespace AI {

TeamMan::TeamMan(std::uint8_t team) : team(team) {}

TeamMan::~TeamMan() = default;

void TeamMan::Init() {}

void TeamMan::Update() {
    const AIMan* ai = AIMan::Get();
    if (ai != nullptr && ai->GetSettings().disableBots) return;

    // Perception first: roles and goals read what the bots see this frame.
    for (const std::shared_ptr<BotGameView>& bot : bots) {
        if (!bot->IsDead()) PlanBot(*bot);
    }
    BuildHumanThreats();

    // Roles and goals are chosen here, from what was just perceived, before
    // the bumps of the last frame turn into commands.
    for (const std::shared_ptr<BotGameView>& bot : bots) {
        if (!bot->IsDead()) IssueCommands(*bot);
    }

    // What the information collector gathered belongs to this frame only.
    for (const std::shared_ptr<BotGameView>& bot : bots) {
        StrategyRecord& record = bot->GetStrategyRecord();
        record.bumpedBlocks.clear();
        record.nearbyExplosions.clear();
        record.incomingThrows.clear();
    }
    humanThreats.clear();

    bots.erase(std::remove_if(bots.begin(), bots.end(),
                              [](const std::shared_ptr<BotGameView>& bot) {
                                  return bot->IsMarkedForRemoval();
                              }),
               bots.end());
}

BotGameView* TeamMan::FindBotInTeam(std::uint16_t actorId) const {
    for (const std::shared_ptr<BotGameView>& bot : bots) {
        if (bot->GetActorId() == actorId) return bot.get();
    }
    return nullptr;
}

void TeamMan::AddBot(const std::shared_ptr<BotGameView>& bot) {
    if (bot) bots.push_back(bot);
}

bool TeamMan::RemoveBot(const BotGameView* bot) {
    const auto found = std::find_if(
        bots.begin(), bots.end(),
        [bot](const std::shared_ptr<BotGameView>& entry) { return entry.get() == bot; });
    if (found == bots.end()) return false;
    bots.erase(found);
    return true;
}

void TeamMan::ReleaseGuardPos(BotGameView&) {
    // The team holds no guard positions yet; defenders bring them.
}

void TeamMan::LeaveSquad(BotGameView& bot) {
    Squad* squad = bot.GetSquad();
    if (squad == nullptr) return;
    bot.SetSquad(nullptr);
    const auto member = std::find_if(
        squad->members.begin(), squad->members.end(),
        [&bot](const BotGameView* entry) { return entry->GetActorId() == bot.GetActorId(); });
    if (member == squad->members.end()) return;
    squad->members.erase(member);
    for (FormationSlot& slot : squad->slots) {
        if (slot.taken && Geometry::Equal(slot.offset, bot.GetFormationOffset())) {
            slot.taken = false;
            break;
        }
    }
    if (squad->humanLeader && squad->leader != nullptr) {
        EventSystem::SafeQueueEvent(new EventTypes::EventUpdateBotFollowPlayer(
            squad->leader->GetActorId(), bot.GetActorId(), 0));
    }
}

HumanMember* TeamMan::AddHuman(GameLogicView::Player* player) {
    if (player != nullptr) {
        if (HumanMember* known = FindHuman(player->GetActorId())) return known;
    }
    humans.push_back(std::make_unique<HumanMember>());
    humans.back()->player = player;
    return humans.back().get();
}

void TeamMan::RemoveHuman(std::uint16_t actorId) {
    humans.erase(std::remove_if(humans.begin(), humans.end(),
                                [actorId](const std::unique_ptr<HumanMember>& human) {
                                    return human->player != nullptr &&
                                           human->player->GetActorId() == actorId;
                                }),
                 humans.end());
}

HumanMember* TeamMan::FindHuman(std::uint16_t actorId) const {
    for (const std::unique_ptr<HumanMember>& human : humans) {
        if (human->player != nullptr && human->player->GetActorId() == actorId) return human.get();
    }
    return nullptr;
}

void TeamMan::CollectPlayers(std::vector<GameLogicView::Player*>& out) const {
    for (const std::shared_ptr<BotGameView>& bot : bots) {
        if (bot->GetPlayer() != nullptr) out.push_back(bot->GetPlayer());
    }
    for (const std::unique_ptr<HumanMember>& human : humans) {
        if (human->player != nullptr) out.push_back(human->player);
    }
}

void TeamMan::BuildHumanThreats() {
    for (const std::unique_ptr<HumanMember>& human : humans) {
        if (human->player == nullptr || human->player->IsDead()) continue;
        HumanThreat threat;
        threat.humanId = human->player->GetActorId();
        FindVisibleEnemies(*human->player, threat.enemies, true);
        humanThreats.push_back(std::move(threat));
    }
}

const std::vector<GameLogicView::Player*>* TeamMan::FindHumanThreats(std::uint16_t actorId) const {
    for (const HumanThreat& threat : humanThreats) {
        if (threat.humanId == actorId) return &threat.enemies;
    }
    return nullptr;
}

const std::vector<GameLogicView::Player*>* TeamMan::FindThreatList(std::uint16_t actorId) const {
    if (const BotGameView* bot = FindBotInTeam(actorId)) {
        return &bot->GetStrategyRecord().visibleEnemies;
    }
    if (FindHuman(actorId) != nullptr) return FindHumanThreats(actorId);
    return nullptr;
}

}  // namespace AI
