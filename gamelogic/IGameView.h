#pragma once
// A view attached to the logic: the human view, a bot, a network server view.
#include <cstdint>

namespace GameLogicView {

class IGameView {
public:
    virtual ~IGameView() = default;
    // Called right after the logic appended the view and gave it its id.
    virtual void OnAttach() = 0;
    // The view's per-frame update, run by the logic after its processes.
    virtual void VOnUpdate(int ms) = 0;
    // Drawing; the main loop calls it for the human view only.
    virtual void VOnRender(int ms) = 0;
    virtual void VOnLostDevice() {}
    virtual void VOnRestoreDevice() {}

    uint32_t GetViewId() const { return viewId; }
    void SetViewId(uint32_t id) { viewId = id; }

private:
    uint32_t viewId = 0;
};

}  // namespace GameLogicView
