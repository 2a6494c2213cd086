#include "AI/TeamMan.h"

#include <algorithm>

#include "AI/BotGameView.h"

namespace AI {

BotGameView* TeamMan::FindBot(uint16_t actorId) const {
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

}  // namespace AI
