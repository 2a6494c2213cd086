#pragma once
// A team manager's record of one of its human players: what the bots know
// of how far the person got with throwing, picking up and calling followers.
#include <cstdint>

#include "gamelogic/ActorParams.h"

namespace GameLogicView {
class Player;
}

namespace AI {

struct HumanMember {
    GameLogicView::Player* player = nullptr;
    bool tutorialDone = false;
    bool hasThrown = false;                           // set when the person throws a block
    bool holdsBlock = false;                          // set when the person picks a block up
    bool whistled = false;                            // the whistle called followers
    bool dismissed = false;                           // the whistle sent followers away
    std::uint16_t tutor = GameLogicView::kNoActorId;  // the bot teaching this person
};

}  // namespace AI
