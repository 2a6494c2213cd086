#pragma once
// What a player holds, as one side of a network game has it, written for
// scripts that compare the two sides (Logs/holdings.txt, rewritten each
// second by the autoplay).
//
// One line per player: "<actor> <hand block> <pouch blocks, top first>", with
// 65535 for an empty hand. The host writes the players of its clients from
// its logic, then "thrown <block> <state> <x> <y> <z>" for the last block a
// client threw (its BlockState and where the logic has it). A client writes
// its own player from its view, then "hud <blocks in the HUD's pouch>",
// "above <height of the hand block over the player>" and "thrown <block> <x>
// <y> <z>" for the last block it threw, where its view draws it.
#include <cstdint>
#include <string>
#include <vector>

namespace GameLogicView {

class HumanGameView;
class VumbaGameLogic;

// The host's lines for the players of its connected clients.
std::vector<std::string> HostHoldings(VumbaGameLogic& logic, uint16_t thrownBlock);
// The client's lines for its own player; none while it has no view of it.
std::vector<std::string> ClientHoldings(const HumanGameView& view, uint16_t ownActor,
                                        uint16_t thrownBlock);
// Written aside and renamed, so a reader never sees half a file.
void WriteLines(const std::string& path, const std::vector<std::string>& lines);

}  // namespace GameLogicView
