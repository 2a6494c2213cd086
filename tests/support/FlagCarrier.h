#pragma once
// A capture by the local player of a scripted game without the walk: it is
// put on an enemy flag that stands at home and, once it carries that flag,
// on its own team's capture point.
#include <string>
#include <vector>

#include "gamelogic/CapMan.h"
#include "gamelogic/FlagMan.h"
#include "tests/support/ScriptedPlay.h"

namespace TestSupport {

// `step` plays one frame. Returns "" once the flag was captured, else why not.
template <class Step>
std::string CarryEnemyFlagHome(ScriptedPlay& play, Step step) {
    using Geometry::Vector3;
    const auto until = [&step](auto done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            step();
        }
        return static_cast<bool>(done());
    };
    // Looked up afresh: a game over may have replaced the logic.
    const auto flagById = [&play](uint16_t id) -> GameLogicView::Flag* {
        GameLogicView::VumbaGameLogic* logic = play.Logic();
        return logic ? logic->GetFlagMan().FindFlag(id) : nullptr;
    };
    if (!until([&] { return play.LocalActor() != nullptr; }, 600)) return "no player";
    if (play.Logic() == nullptr) return "no game";
    const uint8_t team = play.View().GetLocalTeam() == 0 ? 0 : 1;
    const uint8_t enemy = team == 0 ? 1 : 0;
    int flagId = -1;
    for (auto& [id, flag] : play.Logic()->GetFlagMan().GetFlags()) {
        if (flag.GetTeam() == enemy && flag.GetActor() &&
            flag.GetState() == GameLogicView::kFlagHome) {
            flagId = static_cast<int>(id);
            break;
        }
    }
    if (flagId < 0) return "no enemy flag at home";
    const auto taken = static_cast<uint16_t>(flagId);
    const Vector3 flagAt = flagById(taken)->GetActor()->GetPosition();
    play.LocalActor()->SetPosition(Vector3{flagAt.x + 0.5f, flagAt.y + 0.5f, flagAt.z});
    const uint16_t self = play.View().GetLocalPlayerId();
    if (!until(
            [&] {
                const GameLogicView::Flag* flag = flagById(taken);
                return flag && flag->GetState() == GameLogicView::kFlagCarried &&
                       flag->GetHolder() == self;
            },
            120)) {
        return "the flag was not taken";
    }
    const GameLogicView::CapMan* capMan = play.Logic() ? play.Logic()->GetCapMan() : nullptr;
    const auto points = capMan ? capMan->GetCapturePoints(team) : std::vector<Vector3>();
    if (points.empty() || !play.LocalActor()) return "no capture point";
    play.LocalActor()->SetPosition(Vector3{points[0].x, points[0].y + 1.0f, points[0].z});
    if (!until(
            [&] {
                const GameLogicView::Flag* flag = flagById(taken);
                return !flag || flag->GetState() == GameLogicView::kFlagCaptured;
            },
            120)) {
        return "the flag was not captured";
    }
    return "";
}

}  // namespace TestSupport
