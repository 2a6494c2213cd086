#pragma once
// The match as the host's logic has it, for scripts that follow a hosted game
// over time (Logs/match.txt, rewritten each second by the host's autoplay,
// which puts "clock <game ms played> <frames played>" first):
//
//   score <captures team 0 still needs> <captures team 1 still needs>
//   flag <actor> <team> <state: 0 home, 1 carried, 2 dropped, 3 captured> <holder> <x> <y> <z>
//   player <actor> <team> <bot|person> <dead 0/1> <carries a flag 0/1> <x> <y> <z> <goal> <machines>
//
// A person has "-" for goal and machines; a bot's machines are its stack
// from the bottom up, joined by '/'.
#include <string>
#include <vector>

namespace GameLogicView {

class VumbaGameLogic;

std::vector<std::string> HostMatch(VumbaGameLogic& logic);

}  // namespace GameLogicView
