/*
 * Turns the host's logic into match-file lines: the captures each team still needs, one line per
 * flag and one line per player. A player counts as a bot when its actor is found in a map built
 * from every AI team's bots. A bot's line then adds its goal name and its state-machine stack, and
 * a person's line has dashes there. Each line ends its fixed fields with a position written by
 * Put, and a player line also gets a hand, pouch and throw mark.
 */
#include "app/NetAutoplayMatch.h"

#include <map>
#include <sstream>

#include "AI/AIMan.h"
#include "AI/BotGameView.h"
#include "AI/SML/statemch.h"
#include "AI/TeamMan.h"
#include "gamelogic/Actor.h"
#include "gamelogic/BlockData.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/Player.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/ScoreMan.h"
#include "gamelogic/VumbaGameLogic.h"

namespace GameLogicView {

namespace {

// Writes a leading space, then x y z.
void Put(std::ostringstream& line, const Geometry::Vector3& at) {
    line << ' ' << at.x << ' ' << at.y << ' ' << at.z;
}

// With no AI manager the map is empty, so every player is listed as a person.
std::map<uint16_t, const AI::BotGameView*> BotsByActor() {
    std::map<uint16_t, const AI::BotGameView*> bots;
    const AI::AIMan* ai = AI::AIMan::Get();
    if (ai == nullptr) return bots;
    for (const auto& team : ai->GetTeams()) {
        for (const auto& bot : team->GetBots()) bots[bot->GetActorId()] = bot.get();
    }
    return bots;
}

}  // namespace

std::vector<std::string> HostMatch(VumbaGameLogic& logic) {
    std::vector<std::string> lines;
    // The score line is left out when the logic has no score manager.
    if (const ScoreMan* score = logic.GetScoreMan()) {
        lines.push_back("score " + std::to_string(score->GetRemaining(0)) + ' ' +
                        std::to_string(score->GetRemaining(1)));
    }
    for (const auto& [id, flag] : logic.GetFlagMan().GetFlags()) {
        std::ostringstream line;
        line << "flag " << id << ' ' << static_cast<unsigned>(flag.GetTeam()) << ' '
             << flag.GetState() << ' ' << flag.GetHolder();
        // A flag with an actor gives the actor's position; one without gives its home.
        Put(line, flag.GetActor() ? flag.GetActor()->GetPosition() : flag.GetHome());
        lines.push_back(line.str());
    }
    const std::map<uint16_t, const AI::BotGameView*> bots = BotsByActor();
    std::vector<Player*> players;
    logic.GetPlayerManager().GetAllPlayers(players);
    for (const Player* player : players) {
        const auto bot = bots.find(player->GetActorId());
        const bool isBot = bot != bots.end();
        std::ostringstream line;
        line << "player " << player->GetActorId() << ' ' << static_cast<unsigned>(player->GetTeam())
             << (isBot ? " bot " : " person ") << player->IsDead() << ' '
             << player->CarriesFlag();
        Put(line, player->GetPosition());
        if (!isBot) {
            line << " - -";
        } else {
            line << ' ' << bot->second->GetGoalName() << ' ';
            const char* separator = "";
            // Machines are joined by '/', a null machine is written as '?', and an empty stack as
            // '-'.
            for (const auto& machine : bot->second->GetStack()) {
                line << separator << (machine ? machine->GetName() : std::string("?"));
                separator = "/";
            }
            if (bot->second->GetStack().empty()) line << '-';
        }
        // The hand (h: a block, g: a block whose actor is gone, -: empty), the
        // pouch's blocks, and L while a throw is not allowed.
        const BlockDataPtr& held = player->GetHeldBlock();
        // The mark and the pouch count run together, with no space: an empty hand, two pouch
        // blocks and no throw allowed give "-2L".
        line << ' ' << (!held ? '-' : held->GetActor() ? 'h' : 'g') << player->GetPouch().size()
             << (player->IsThrowAllowed() ? "" : "L");
        lines.push_back(line.str());
    }
    return lines;
}

}  // namespace GameLogicView
