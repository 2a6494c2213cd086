/*
 * Wraps the particle manager reached through the draw screen's spatial. Each call looks its effect
 * up again by instance id, so an id whose effect has ended, or -1, is ignored.
 */
#include "gameviews/ViewParticles.h"

#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_particleeffect.h"
#include "Gfx/gfx_particleman.h"

namespace GameLogicView {
namespace ViewParticles {

namespace {

Gfx::ParticleMan* Manager() {
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    // Null when there is no draw screen or it has no spatial.
    return screen && screen->GetSpatial() ? screen->GetSpatial()->GetParticleMan() : nullptr;
}

// An effect that has run out is gone from the manager: quietly nothing.
std::shared_ptr<Gfx::ParticleEffect> Find(int32_t instance) {
    // A negative id, such as -1 from an Add that started nothing, never reaches the manager.
    Gfx::ParticleMan* manager = instance < 0 ? nullptr : Manager();
    if (!manager) return nullptr;
    const auto found = manager->GetEffects().find(instance);
    return found == manager->GetEffects().end() ? nullptr : found->second;
}

}  // namespace

int32_t Add(int templateId, const Geometry::Vector3& position, const Geometry::Vector3& direction,
            bool noCull, const Geometry::Quaternion& orientation) {
    Gfx::ParticleMan* manager = Manager();
    if (!manager) return -1;
    return manager->AddParticleEffect(templateId, position, direction, noCull, orientation);
}

void Move(int32_t instance, const Geometry::Vector3& position,
          const Geometry::Quaternion& orientation) {
    if (auto effect = Find(instance)) {
        effect->SetPosition(position);
        effect->SetOrientation(orientation);
    }
}

void Stop(int32_t instance) {
    if (auto effect = Find(instance)) effect->SetEmission(0.0f);
}

void Remove(int32_t instance) {
    // Find has already shown that the manager exists, so the second Manager() call here is not
    // null.
    if (Find(instance)) Manager()->RemoveParticleEffect(instance);
}

}  // namespace ViewParticles
}  // namespace GameLogicView
