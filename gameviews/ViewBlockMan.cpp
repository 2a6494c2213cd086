/*
 * Tracks the view's blocks by actor id. PickBlock chooses among loose blocks the way the logic's
 * picker does. The event handlers keep each block's fields current: a landing, a collision or the
 * block going inactive clears thrown; an explosion stops the bomb's effects; and a fade marks the
 * block and hands its actor to a fade process. The held, thrown and fading fields, set here and in
 * ViewBlock, decide which blocks the picker may choose.
 */
#include "gameviews/ViewBlockMan.h"

#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/EventManager.h"
#include "gameviews/FadeActorProcess.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewTunables.h"
#include "processes/ProcessManager.h"

namespace GameLogicView {

namespace {

// This is the starting best squared distance, so a block more than about 316 units from the origin
// is never chosen.
constexpr float kNoBestYet = 100000.0f;

}  // namespace

ViewBlockMan::ViewBlockMan() {
    using namespace EventTypes;
    EventSystem::BindHandler(listeners, EventUpdateBlockActive::StaticType(), *this,
                             &ViewBlockMan::OnBlockInactive);
    EventSystem::BindHandler(listeners, EventUpdateCollision::StaticType(), *this,
                             &ViewBlockMan::OnCollision);
    EventSystem::BindHandler(listeners, EventUpdateExplosion::StaticType(), *this,
                             &ViewBlockMan::OnExplosion);
    EventSystem::BindHandler(listeners, EventUpdateBlockFade::StaticType(), *this,
                             &ViewBlockMan::OnBlockFade);
}

ViewBlockMan::~ViewBlockMan() = default;

bool ViewBlockMan::AddBlock(const std::shared_ptr<ViewActor>& actor) {
    if (!actor || actor->GetId() == 0xFFFF) return false;
    // A block view is made around the actor here. If the id is already known, emplace keeps the
    // old block.
    blocks.emplace(actor->GetId(), std::make_shared<ViewBlock>(actor));
    return true;
}

std::shared_ptr<ViewBlock> ViewBlockMan::Find(uint16_t id) const {
    const auto found = blocks.find(id);
    return found == blocks.end() ? nullptr : found->second;
}

std::shared_ptr<ViewBlock> ViewBlockMan::PickBlock(const Geometry::Vector3& origin,
                                                   const Geometry::Vector3& look) const {
    const ViewTunables& tunables = ViewTunables::Get();
    // The logic's picker lifts the same aim the same way, so the block
    // highlighted here is the one a pick-up takes. No look, no pick.
    if (Geometry::Equal(look, Geometry::Vector3{})) return nullptr;
    Geometry::Vector3 v = look;
    // The look is raised by pickZOffset in y before normalising. If the raised vector has zero
    // length, nothing is picked.
    v.y += tunables.pickZOffset;
    if (!Geometry::TryNormalize(v)) return nullptr;
    const Geometry::Vector3 d = Geometry::Scale(v, tunables.pickDistance);
    // Reach adds pickSphereIncrease to the look length, which widens the rough distance test
    // below.
    const float reach = tunables.pickDistance + tunables.pickSphereIncrease;

    std::shared_ptr<ViewBlock> best;
    float bestDist2 = kNoBestYet;
    for (const auto& [id, block] : blocks) {
        // Blocks that are in a hand, in flight or fading are never picked.
        if (block->held || block->thrown || block->fading) continue;
        const Geometry::Vector3 p = block->GetActor()->GetPosition();
        const Geometry::Vector3 delta = Geometry::Subtract(p, origin);
        const float dist2 = Geometry::LengthSquared(delta);
        const float outer = block->radius + reach;
        // Rough test: a centre farther away than radius plus reach is skipped before any line
        // test.
        if (outer * outer < dist2) continue;
        // A negative dot product means the block lies behind the look direction.
        if (Geometry::Dot(delta, d) < 0.0f) continue;
        if (block->IsSolid() || block->IsFlag()) continue;
        // The line origin + t d against the block's sphere.
        const float a = Geometry::LengthSquared(d);
        const float b = 2.0f * Geometry::Dot(d, Geometry::Subtract(origin, p));
        // c expands to |origin - p|² - r². For example, with origin 0, d=(0,0,2), p=(0,0.5,3) and
        // r=1: a=4, b=-12, c=8.25, so 144-132=12 and the line meets the sphere.
        const float c = Geometry::LengthSquared(origin) + Geometry::LengthSquared(p) -
                        2.0f * Geometry::Dot(origin, p) - block->radius * block->radius;
        // A negative discriminant means the infinite line misses the sphere; reach was already
        // bounded above.
        if (b * b - 4.0f * a * c < 0.0f) continue;
        // Ties and ranking use the distance to the block's centre, not to the point where the line
        // enters the sphere.
        if (dist2 < bestDist2) {
            best = block;
            bestDist2 = dist2;
        }
    }
    return best;
}

bool ViewBlockMan::OnBlockInactive(const EventSystem::IEvent& event) {
    const auto* data = static_cast<const EventTypes::EventUpdateBlockActive&>(event).GetRecord();
    if (!data) return false;
    // This handler is bound to the block-active event and clears only the thrown field. Unknown
    // ids are ignored.
    if (auto block = Find(data->actorId)) block->thrown = 0;
    return false;
}

void ViewBlockMan::Landed(uint16_t id) {
    auto block = Find(id);
    if (!block) return;
    // A flag keeps its effects on landing, while any other block loses its trail.
    if (!block->IsFlag()) block->GetActor()->StopEffects();
    block->thrown = 0;
}

bool ViewBlockMan::OnCollision(const EventSystem::IEvent& event) {
    // A host sees the physics' report, a client its wire copy.
    if (const auto* hit = dynamic_cast<const EventTypes::EventUpdateCollision*>(&event)) {
        if (const auto* data = hit->GetRecord()) {
            Landed(data->actorIdA);
            Landed(data->actorIdB);
        }
    } else if (const auto* copy =
                   dynamic_cast<const EventTypes::EventUpdateCollisionToClient*>(&event)) {
        if (const auto* data = copy->GetRecord()) {
            Landed(data->actorIdA);
            Landed(data->actorIdB);
        }
    }
    return false;
}

bool ViewBlockMan::OnExplosion(const EventSystem::IEvent& event) {
    const auto* data = static_cast<const EventTypes::EventUpdateExplosion&>(event).GetRecord();
    if (!data) return false;
    auto block = Find(data->bombId);
    // The bomb's block stops its effects unless it is a flag.
    if (block && !block->IsFlag()) block->GetActor()->StopEffects();
    return false;
}

bool ViewBlockMan::OnBlockFade(const EventSystem::IEvent& event) {
    const auto* data = static_cast<const EventTypes::EventUpdateBlockFade&>(event).GetRecord();
    if (!data) return false;
    auto block = Find(data->actorId);
    if (!block) return false;
    // Setting fading first keeps PickBlock from choosing the block from now on.
    block->fading = 1;
    block->GetActor()->RemoveEffects();
    if (processes) {
        // The process gets a shared pointer to the actor, so the actor lives until the fade ends
        // even if the block is erased.
        processes->Attach(std::make_shared<FadeActorProcess>(
            block->GetActor(), ViewTunables::Get().unitBlockFadeTimeMs));
    }
    return false;
}

}  // namespace GameLogicView
