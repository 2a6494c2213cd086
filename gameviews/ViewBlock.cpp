/*
 * Gives a block its looks by stacking graphics states on its actor's draw object and by adding
 * particle effects. Picking up, highlighting and throwing each push or pop a state. The held,
 * selected and thrown fields record which looks are applied, so pushes and pops stay paired.
 * Reduced detail skips the particle effects.
 */
#include "gameviews/ViewBlock.h"

#include "Gfx/gfx_drawobj.h"
#include "Gfx/gfx_gfxengine.h"
#include "app/core/GlobalGameState.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewParticles.h"

namespace GameLogicView {

namespace {

// Returns false when there is no global game state, so effects are shown in that case.
bool ReducedDetail() {
    const GlobalGameState* state = GlobalGameState::Instance();
    return state && state->IsReducedDetail();
}

}  // namespace

// The radius is the length of the half extents, the sphere around the box. For example, half
// extents of (1,1,1) give about 1.73. The actor must not be null.
ViewBlock::ViewBlock(std::shared_ptr<ViewActor> blockActor)
    : radius(Geometry::Length(blockActor->GetHalfExtents())), actor(std::move(blockActor)) {}

bool ViewBlock::IsFlag() const {
    return actor->IsOfType(ActorTypes::Flag());
}

bool ViewBlock::IsSolid() const {
    return actor->IsOfType(ActorTypes::Solid());
}

uint16_t ViewBlock::GetId() const {
    return actor->GetId();
}

void ViewBlock::PushState(int stateTag) {
    Gfx::GfxState state;
    // Without an engine, the default GfxState is pushed.
    if (Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance()) engine->RequestState(stateTag, state);
    if (actor->GetDrawObj()) actor->GetDrawObj()->PushState(state);
    actor->SetHidden(true);
}

void ViewBlock::PushEmptyState() {
    if (actor->GetDrawObj()) actor->GetDrawObj()->PushState(Gfx::GfxState());
    actor->SetHidden(true);
}

void ViewBlock::Pop() {
    actor->SetHidden(false);
    if (actor->GetDrawObj()) actor->GetDrawObj()->PopState();
}

void ViewBlock::HeldLook(bool carrierIsLocal) {
    // A flag keeps its effects while it is carried.
    if (!IsFlag()) actor->StopEffects();
    if (carrierIsLocal) {
        // The highlight's state is popped first, so the held state is pushed onto the state below
        // it.
        RemoveHighlight();
        PushState(IsFlag() ? kHeldFlagState : kHeldState);
    }
    if (!ReducedDetail()) {
        // The pick-up burst starts half a unit below the block and points up.
        const Geometry::Vector3 at = Geometry::Subtract(actor->GetPosition(), {0.0f, 0.5f, 0.0f});
        ViewParticles::Add(kPickUpEffect, at, {0.0f, 1.0f, 0.0f}, false,
                           Geometry::IdentityQuaternion);
    }
    held = 1;
}

void ViewBlock::ThrownLook(uint8_t throwerTeam) {
    if (!ReducedDetail()) {
        // Team 0 gets one trail and every other team value gets the team-1 trail. The trail sits
        // one unit below the block and follows it.
        actor->AttachEffect(throwerTeam == 0 ? kTrailEffectTeam0 : kTrailEffectTeam1,
                            {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, 1);
    }
    thrown = 1;
    // Shows the actor again and pops the top state.
    Pop();
    held = 0;
}

void ViewBlock::Highlight(bool pickable) {
    // The guard means repeated calls push only one state.
    if (selected) return;
    PushState(pickable ? kPickableState : kPouchFullState);
    selected = 1;
}

void ViewBlock::RemoveHighlight() {
    if (!selected) return;
    if (actor->GetDrawObj()) actor->GetDrawObj()->PopState();
    selected = 0;
}

}  // namespace GameLogicView
