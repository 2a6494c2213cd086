#pragma once
// Counts captured flags per team and ends the game when a team has captured
// enough; the counting itself joins with the flag rules.
#include <cstdint>

namespace GameLogicView {

class VumbaGameLogic;

class ScoreMan {
public:
    void SetLogic(VumbaGameLogic* owner) { logic = owner; }
    VumbaGameLogic* GetLogic() const { return logic; }

private:
    VumbaGameLogic* logic = nullptr;
};

}  // namespace GameLogicView
