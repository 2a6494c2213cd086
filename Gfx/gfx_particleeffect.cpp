/*
 * Drives a set of particle systems that start at staggered times and share one moving position.
 * Update runs only the systems whose start time the elapsed time has reached, passes each the
 * distance the effect moved since the previous Update, and removes finished ones. QueueDraw
 * forwards the same started systems for drawing.
 */
#include "Gfx/gfx_particleeffect.h"

#include <algorithm>

#include "Gfx/gfx_drawobjpsys.h"

namespace Gfx {

ParticleEffect::ParticleEffect(const Geometry::Vector3& start, const Geometry::Vector3& dir,
                               const Geometry::Quaternion& startTurn)
    : startPosition(start),
      direction(dir),
      startOrientation(startTurn),
      lastPosition(start),
      position(start),
      orientation(startTurn) {}

void ParticleEffect::AddSystem(std::shared_ptr<ParticleSystem> system, float startTime) {
    entries.push_back(Entry{std::move(system), startTime});
}

void ParticleEffect::Update(float dt) {
    // This is zero on the first call, because lastPosition starts at the construction position.
    const Geometry::Vector3 displacement = Geometry::Subtract(position, lastPosition);
    float farthest = 0.0f;
    for (size_t i = 0; i < entries.size();) {
        Entry& entry = entries[i];
        if (entry.startTime > elapsed) {
            ++i;
            continue;
        }
        farthest = std::max(farthest, entry.system->UpdateParticles(dt, displacement));
        if (entry.system->GetData().followSystem) {
            entry.system->GetDrawObject()->SetOrientation(orientation);
        }
        if (entry.system->IsFinished()) {
            // i is not advanced after an erase, since the next entry has moved into slot i.
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    lastPosition = position;
    extent = farthest;
}

void ParticleEffect::QueueDraw(const ParticleDrawContext& context) {
    for (const Entry& entry : entries) {
        if (entry.startTime <= elapsed) entry.system->QueueDraw(position, context);
    }
}

void ParticleEffect::SetEmission(float emission) {
    // Systems that have not started yet are set too.
    for (const Entry& entry : entries) entry.system->SetEmission(emission);
}

}  // namespace Gfx
