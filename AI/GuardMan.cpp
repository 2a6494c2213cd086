/*
 * Holds a team's guard points as positions that bots reserve, each marked taken with a pointer to
 * its bot. Count, FreeCount, ReserveGuardPos and PickFree fill the list from the logic's guard
 * points for the team on first use. FindGuardPos and ReleaseGuardPos work on whatever list there
 * is. A position is picked at random among the free ones and released by bot identity.
 */
#include "AI/GuardMan.h"

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/TeamMan.h"
#include "gamelogic/VumbaGameLogic.h"
#include "util/HtmlLog.h"
#include "util/Rand.h"

namespace AI {

void GuardMan::InitGuardPositions() {
    positions.clear();
    // This is marked before the checks, so a missing team manager or logic leaves an empty list
    // that later calls do not retry.
    initialized = true;
    const AIMan* ai = AIMan::Get();
    if (teamMan == nullptr || ai == nullptr || ai->GetLogic() == nullptr) return;
    for (const Geometry::Vector3& point : ai->GetLogic()->GetGuardPoints(teamMan->GetTeam())) {
        positions.push_back(GuardPosition{false, point, nullptr});
    }
}

void GuardMan::EnsureInitialized() {
    if (!initialized) InitGuardPositions();
}

std::size_t GuardMan::Count() {
    EnsureInitialized();
    return positions.size();
}

std::size_t GuardMan::FreeCount() {
    EnsureInitialized();
    std::size_t free = 0;
    for (const GuardPosition& position : positions) {
        if (!position.taken) ++free;
    }
    return free;
}

// This only picks; the caller marks the position taken.
GuardPosition* GuardMan::PickGuardPos() {
    std::vector<GuardPosition*> free;
    for (GuardPosition& position : positions) {
        if (!position.taken) free.push_back(&position);
    }
    if (free.empty()) return nullptr;
    // A fixed seed, so that a game repeats.
    static const std::shared_ptr<Utility::Implementation::IRandImpl<long>> source =
        Utility::CreateRandLong(1);
    // The source is shared by every GuardMan; with three free positions the range is 0 to 2.
    source->SetRange(0, static_cast<long>(free.size()) - 1);
    return free[static_cast<std::size_t>(source->Next())];
}

std::optional<Geometry::Vector3> GuardMan::ReserveGuardPos(const BotGameView& bot) {
    EnsureInitialized();
    GuardPosition* picked = PickGuardPos();
    if (picked == nullptr) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "GuardMan::ReserveGuardPos: no free guard position for bot %u",
                                static_cast<unsigned>(bot.GetActorId()));
        return std::nullopt;
    }
    picked->taken = true;
    picked->bot = &bot;
    return picked->position;
}

GuardPosition* GuardMan::PickFree() {
    EnsureInitialized();
    return PickGuardPos();
}

void GuardMan::Take(GuardPosition& position, const BotGameView& bot) {
    position.taken = true;
    position.bot = &bot;
}

GuardPosition* GuardMan::FindGuardPos(const BotGameView& bot) {
    for (GuardPosition& position : positions) {
        // By identity: a position may still name a bot that is gone.
        if (position.taken && position.bot == &bot) {
            return &position;
        }
    }
    return nullptr;
}

void GuardMan::ReleaseGuardPos(const BotGameView& bot) {
    // Every position the bot holds, so none keeps pointing at it.
    while (GuardPosition* held = FindGuardPos(bot)) {
        held->taken = false;
        held->bot = nullptr;
    }
}

}  // namespace AI
