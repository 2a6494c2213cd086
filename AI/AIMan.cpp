#include "AI/AIMan.h"

#include "AI/BotGameView.h"
#include "AI/TeamMan.h"

namespace AI {

namespace {
AIMan* theManager = nullptr;
}  // namespace

void AIMan::Create() {
    if (theManager == nullptr) theManager = new AIMan();
}

void AIMan::Destroy() {
    delete theManager;
    theManager = nullptr;
}

AIMan* AIMan::Get() {
    return theManager;
}

AIMan::~AIMan() = default;

void AIMan::Init(GameLogicView::VumbaGameLogic* owner) {
    logic = owner;
    search.Reset();
    if (FindTeam(0) == nullptr) CreateTeam(0);
    if (FindTeam(1) == nullptr) CreateTeam(1);
}

void AIMan::Update(int) {}

TeamMan* AIMan::FindTeam(uint8_t team) const {
    for (const std::unique_ptr<TeamMan>& teamMan : teams) {
        if (teamMan->GetTeam() == team) return teamMan.get();
    }
    return nullptr;
}

TeamMan* AIMan::CreateTeam(uint8_t team) {
    teams.push_back(std::make_unique<TeamMan>(team));
    return teams.back().get();
}

BotGameView* AIMan::FindBot(uint16_t actorId) const {
    for (const std::unique_ptr<TeamMan>& teamMan : teams) {
        if (BotGameView* bot = teamMan->FindBot(actorId)) return bot;
    }
    return nullptr;
}

std::shared_ptr<BotGameView> AIMan::AddBot(uint16_t actorId, uint8_t team,
                                           GameLogicView::Player* player) {
    if (FindBot(actorId) != nullptr) return nullptr;
    TeamMan* teamMan = FindTeam(team);
    if (teamMan == nullptr) teamMan = CreateTeam(team);
    auto bot = std::make_shared<BotGameView>(actorId, team, teamMan, player);
    teamMan->AddBot(bot);
    return bot;
}

void AIMan::RemoveBot(TeamMan* teamMan, BotGameView* bot) {
    if (teamMan != nullptr) teamMan->RemoveBot(bot);
}

}  // namespace AI
