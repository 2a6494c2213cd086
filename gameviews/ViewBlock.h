#pragma once
// The view state of one block (or flag): its actor, its bounding-sphere
// radius, and whether it is held, highlighted, in flight or fading. Its
// looks push and pop drawing states on the actor's draw object.
#include <cstdint>
#include <memory>

namespace GameLogicView {

class ViewActor;

class ViewBlock {
public:
    // Object states of the looks.
    static constexpr int kHeldState = 29;
    static constexpr int kHeldFlagState = 72;
    static constexpr int kPickableState = 30;
    static constexpr int kPouchFullState = 55;
    // Particle effects of the looks.
    static constexpr int kPickUpEffect = 17;
    static constexpr int kTrailEffectTeam0 = 30;
    static constexpr int kTrailEffectTeam1 = 31;

    explicit ViewBlock(std::shared_ptr<ViewActor> actor);

    // Pushes the object state of the tag (all its fields over the current
    // top) and hides the actor.
    void PushState(int stateTag);
    // Pushes a state that changes nothing and hides the actor.
    void PushEmptyState();
    // Shows the actor and removes the top state, keeping the last one.
    void Pop();

    // Taken into a hand or a pouch.
    void HeldLook(bool carrierIsLocal);
    // Thrown by a player of the team.
    void ThrownLook(uint8_t throwerTeam);
    // The picker's choice: pickable, or the pouch is full.
    void Highlight(bool pickable);
    void RemoveHighlight();

    const std::shared_ptr<ViewActor>& GetActor() const { return actor; }
    bool IsFlag() const;
    bool IsSolid() const;
    uint16_t GetId() const;

    float radius = 0.0f;
    uint8_t held = 0;
    uint8_t selected = 0;
    uint8_t thrown = 0;
    uint8_t fading = 0;

private:
    std::shared_ptr<ViewActor> actor;
};

}  // namespace GameLogicView
