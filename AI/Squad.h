#pragma once
// A squad: up to three bots in formation behind a leader, a person who
// whistled for followers or an offensive bot. Each member holds one of three
// formation slots around the leader.
#include <array>
#include <vector>

#include "util/GeometryVector.h"

namespace GameLogicView {
class Player;
}

namespace AI {

class BotGameView;

struct FormationSlot {
    bool taken = false;
    Geometry::Vector3 offset;
};

struct Squad {
    static constexpr std::size_t kMaxMembers = 3;

    GameLogicView::Player* leader = nullptr;  // null once disbanded
    std::vector<BotGameView*> members;        // in joining order
    std::array<FormationSlot, kMaxMembers> slots{{{false, {3.0f, 0.0f, -3.0f}},
                                                  {false, {-3.0f, 0.0f, -3.0f}},
                                                  {false, {0.0f, 0.0f, -6.0f}}}};
    bool humanLeader = false;  // joining and leaving are announced to the person's view
};

}  // namespace AI
