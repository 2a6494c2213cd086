/*
 * Sets the particle looks of a flag's actor: a glow with three team-coloured sparks while it
 * stands, and the glow alone while it is carried. Every look first stops the effects already
 * attached, so looks replace each other rather than piling up. Reduced detail leaves the flag with
 * no effects at all while standing, and with none while carried.
 */
#include "gameviews/ViewFlag.h"

#include "app/core/GlobalGameState.h"
#include "gameviews/ViewActor.h"

namespace GameLogicView {

namespace {

struct Spark {
    Geometry::Vector3 offset;
    Geometry::Vector3 direction;
};

// Three sparks around the pole, a third of a turn apart, rising outwards.
const Spark kSparks[] = {
    {{0.45f, 0.6f, 0.0f}, {0.4f, 1.0f, 0.0f}},
    {{-0.225f, 1.2f, 0.39f}, {-0.2f, 1.0f, 0.35f}},
    {{-0.225f, 1.8f, -0.39f}, {-0.2f, 1.0f, -0.35f}},
};

// The glow sits one unit above the actor's origin and points up.
const Geometry::Vector3 kGlowOffset{0.0f, 1.0f, 0.0f};
const Geometry::Vector3 kUp{0.0f, 1.0f, 0.0f};
// Passed as the attachment's flag for every effect the flag adds.
constexpr uint8_t kFollowsActor = 1;

bool ReducedDetail() {
    const GlobalGameState* state = GlobalGameState::Instance();
    return state && state->IsReducedDetail();
}

}  // namespace

ViewFlag::ViewFlag(std::shared_ptr<ViewActor> flagActor) : actor(std::move(flagActor)) {
    // A new flag starts in its standing look.
    StandingLook();
}

uint16_t ViewFlag::GetId() const {
    return actor ? actor->GetId() : 0xFFFF;
}

uint8_t ViewFlag::GetTeam() const {
    return actor ? actor->GetTeam() : 0xFF;
}

void ViewFlag::AttachGlow() {
    actor->AttachEffect(kGlowEffect, kGlowOffset, kUp, kFollowsActor);
}

void ViewFlag::StandingLook() {
    if (!actor) return;
    actor->StopEffects();
    // In reduced detail the effects are only stopped, and nothing new is attached.
    if (ReducedDetail()) return;
    AttachGlow();
    // Team 0 gets one spark effect, and every other team value gets the team-1 effect.
    const int sparks = actor->GetTeam() == 0 ? kSparksTeam0 : kSparksTeam1;
    for (const Spark& spark : kSparks) {
        actor->AttachEffect(sparks, spark.offset, spark.direction, kFollowsActor);
    }
}

void ViewFlag::CarriedLook() {
    if (!actor) return;
    actor->StopEffects();
    if (!ReducedDetail()) AttachGlow();
}

}  // namespace GameLogicView
