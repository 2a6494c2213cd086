#pragma once
// What the view's actor, player and flag managers tell the HUD: the local
// player's position, teammate icons, the flag and goal markers, the flags'
// states and the pouch. The HUD screen implements it; every call does nothing
// by default.
#include <cstdint>
#include <memory>

#include "util/GeometryVector.h"

namespace GameLogicView {

class ViewActor;
class ViewBlock;
class ViewPlayer;

class IViewHud {
public:
    virtual ~IViewHud() = default;

    virtual void SetLocalPlayerPosition(const Geometry::Vector3& /*position*/) {}
    virtual void AddTeammateIcon(const std::shared_ptr<ViewPlayer>& /*player*/) {}
    virtual bool AreGoalMarkersHidden() const { return true; }
    virtual void ShowFlagIcons() {}
    virtual void HideFlagIcons() {}
    // A marker over a flag of the other team, kept under the flag's actor id.
    virtual void AddFlagIcon(const std::shared_ptr<ViewActor>& /*flag*/) {}
    virtual void RemoveFlagIcon(uint16_t /*flagId*/) {}
    // A flag of the team on the score display: 0 at home, 1 carried, 2
    // dropped, 3 captured; player 0xFFFF when nobody is involved.
    virtual void SetFlagState(uint8_t /*team*/, uint16_t /*player*/, uint32_t /*state*/) {}
    virtual void ShowGoalMarkers() {}
    virtual void HideGoalMarkers() {}
    virtual void PouchAddBlock(const std::shared_ptr<ViewBlock>& /*block*/) {}
    virtual void PouchRemoveLastBlock() {}
    virtual void PouchClear() {}
};

}  // namespace GameLogicView
