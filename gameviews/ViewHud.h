#pragma once
// What the view's actor and player managers tell the HUD: the local player's
// position, teammate icons, the flag and goal markers, and the pouch. The HUD
// screen implements it; every call does nothing by default.
#include <memory>

#include "util/GeometryVector.h"

namespace GameLogicView {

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
    virtual void ShowGoalMarkers() {}
    virtual void HideGoalMarkers() {}
    virtual void PouchAddBlock(const std::shared_ptr<ViewBlock>& /*block*/) {}
    virtual void PouchRemoveLastBlock() {}
    virtual void PouchClear() {}
};

}  // namespace GameLogicView
