/*
 * Builds text lines about what players hold, taken from the host's logic or from a joiner's view,
 * and writes line lists to files. A host lists each connected client's player: actor id, held
 * block id or kNone, then the pouch's block ids from the back. A joiner lists its own player the
 * same way from its view, then the HUD's pouch size and how far the held block sits above the
 * player. Either side adds the last thrown block's position when it can find that block.
 * WriteLines replaces each file whole.
 */
#include "app/NetHoldings.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "Screens/HudScreen.h"
#include "gamelogic/Actor.h"
#include "gamelogic/BlockData.h"
#include "gamelogic/Player.h"
#include "gamelogic/PlayerManager.h"
#include "gamelogic/VumbaGameLogic.h"
#include "gameviews/HumanGameView.h"
#include "gameviews/SceneViews.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewActorMan.h"
#include "gameviews/ViewBlock.h"
#include "gameviews/ViewPlayer.h"
#include "gameviews/ViewPlayerMan.h"
#include "network/NetworkManager.h"

namespace GameLogicView {

namespace {

// Written where a player holds no block.
constexpr unsigned kNone = 0xFFFF;

}  // namespace

std::vector<std::string> HostHoldings(VumbaGameLogic& logic, uint16_t thrownBlock) {
    std::vector<std::string> lines;
    const Networking::NetworkManager* manager = Networking::NetworkManager::Get();
    if (manager == nullptr) return lines;
    for (const Networking::Connection& connection : manager->GetConnections()) {
        if (!connection.used || !connection.hasPlayer) continue;
        // A connection whose player the logic does not know is skipped.
        const Player* player = logic.GetPlayerManager().GetPlayer(connection.playerActorId);
        if (player == nullptr) continue;
        std::ostringstream line;
        line << connection.playerActorId << ' '
             << (player->GetHeldBlock() ? player->GetHeldBlock()->GetId() : kNone);
        const Player::Pouch& pouch = player->GetPouch();
        // The pouch is listed back to front, the same order the joiner uses for its carried
        // blocks, so the two files line up. Null entries are skipped.
        for (auto block = pouch.rbegin(); block != pouch.rend(); ++block) {
            if (*block) line << ' ' << (*block)->GetId();
        }
        lines.push_back(line.str());
    }
    const BlockDataPtr thrown = logic.GetBlockData(thrownBlock);
    // The thrown line appears only while the block exists and still has an actor.
    if (thrown && thrown->GetActor()) {
        const Geometry::Vector3& at = thrown->GetActor()->GetPosition();
        std::ostringstream line;
        line << "thrown " << thrownBlock << ' ' << thrown->GetState() << ' ' << at.x << ' '
             << at.y << ' ' << at.z;
        lines.push_back(line.str());
    }
    return lines;
}

std::vector<std::string> ClientHoldings(const HumanGameView& view, uint16_t ownActor,
                                        uint16_t thrownBlock) {
    std::vector<std::string> lines;
    const SceneViews* scene = view.GetScene();
    const auto player = scene != nullptr ? scene->GetPlayers().FindPlayer(ownActor) : nullptr;
    if (!player) return lines;
    const std::shared_ptr<ViewBlock>& hand = player->GetHandBlock();
    std::ostringstream own;
    own << ownActor << ' ' << (hand ? hand->GetId() : kNone);
    const auto& carried = player->GetCarried();
    // Listed back to front, to match the host's pouch order.
    for (auto block = carried.rbegin(); block != carried.rend(); ++block) {
        own << ' ' << (*block)->GetId();
    }
    lines.push_back(own.str());
    HudScreen* hud = view.GetHud();
    // "hud 0" is written when the view has no HUD.
    lines.push_back("hud " + std::to_string(hud != nullptr ? hud->GetPouch().GetBlocks().size() : 0));
    if (hand) {
        // A positive value means the held block sits higher than the player's actor.
        const float above =
            hand->GetActor()->GetPosition().y - player->GetActor()->GetPosition().y;
        lines.push_back("above " + std::to_string(above));
    }
    if (const auto thrown = scene->GetActors().Find(thrownBlock)) {
        const Geometry::Vector3& at = thrown->GetPosition();
        std::ostringstream line;
        line << "thrown " << thrownBlock << ' ' << at.x << ' ' << at.y << ' ' << at.z;
        lines.push_back(line.str());
    }
    return lines;
}

// Writes path.new, closes it when the inner block ends so the data is flushed, then renames it
// over path. A reader therefore finds either the old file or the complete new one, and an empty
// list writes an empty file.
void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    const std::string scratch = path + ".new";
    {
        std::ofstream out(scratch, std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
    }
    std::rename(scratch.c_str(), path.c_str());
}

}  // namespace GameLogicView
