#pragma once
// What the view's actor, player and flag managers tell the HUD: the local
// player's position and team, the flag, goal and teammate markers, the score
// slots and the pouch.
// The HUD screen implements it; every call does nothing by default.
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
    // Keeps the goal markers of the local side: those of `otherTeam` go.
    virtual void SetLocalTeam(uint8_t /*otherTeam*/) {}

    // Flag icons, by the flag's actor id.
    virtual void AddFlagIcon(const std::shared_ptr<ViewActor>& /*flag*/) {}
    virtual void RemoveFlagIcon(uint16_t /*flagId*/) {}
    virtual void ShowFlagIcons() {}
    virtual void HideFlagIcons() {}
    // Goal markers over the capture points of a team.
    virtual void LoadGoalMarkers(const Geometry::Vector3& /*position*/, uint8_t /*team*/) {}
    virtual bool AreGoalMarkersHidden() const { return true; }
    virtual void ShowGoalMarkers() {}
    virtual void HideGoalMarkers() {}
    // Teammates, shown while they follow the local player.
    virtual void AddTeammateIcon(const std::shared_ptr<ViewPlayer>& /*player*/) {}
    virtual void ShowFollowMarker(uint16_t /*playerId*/) {}
    virtual void HideFollowMarker(uint16_t /*playerId*/) {}

    // A score slot: `side` is the team that carries or captured the flag
    // (the team whose flag it is not); state 0 home, 1 carried, 2 dropped,
    // 3 captured; player and flag 0xFFFF when unknown.
    virtual void SetFlagState(uint8_t /*side*/, uint16_t /*player*/, int32_t /*state*/,
                              uint16_t /*flagId*/) {}

    virtual void PouchAddBlock(const std::shared_ptr<ViewBlock>& /*block*/) {}
    virtual void PouchRemoveLastBlock() {}
    virtual void PouchClear() {}
};

}  // namespace GameLogicView
