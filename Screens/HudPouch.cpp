/*
 * Keeps each block the local player carries as a screen-space copy of its draw object on a curve,
 * and moves, spins, scales and fades those copies on each Update. Layout is the one place that
 * sets targets and speeds. SetPoints (through Load), AddBlockToPouch and PopBlock all end in it,
 * so any change to the curve or the list sends blocks gliding to new targets. Update then advances
 * each block's distance by its speed until it arrives, and calls Place to push position and scale
 * to the block's object. Blocks with no object still move and keep their screen point.
 */
#include "Screens/HudPouch.h"

#include <algorithm>
#include <cmath>

#include "Gfx/gfx_drawobj.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_particleman.h"
#include "INI/IniFile.h"
#include "Screens/ScreenActions.h"
#include "Screens/ScreenLayout.h"
#include "app/core/GlobalGameState.h"
#include "gameviews/ViewActor.h"

namespace GameLogicView {

namespace {

constexpr float kMinNormalLength = 0.8f;
constexpr float kMaxNormalLength = 1.15f;
constexpr float kNormalDivisor = 1.5f;
constexpr float kSpacingGrowth = 0.03f;
constexpr int kDefaultMaterial = 0;
const Geometry::Vector3 kEffectPosition{0.09f, 0.73f, 0.5f};
// The diagonal the blocks spin about.
const Geometry::Vector3 kSpinAxis = Geometry::Normalized({0.5f, 0.5f, 0.5f});
constexpr float kFullTurn = 6.28318531f;

// Returns null when no draw screen exists, and every caller here checks for that before touching
// the scene.
Gfx::Spatial* Scene() {
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    return screen != nullptr ? screen->GetSpatial() : nullptr;
}

// The look of the block's draw object as it was made, drawn in screen space.
Gfx::GfxState ScreenLook(const ViewActor& actor) {
    // An actor with no draw object starts from a default state, so only the settings below apply
    // to it.
    Gfx::GfxState look;
    if (const std::shared_ptr<Gfx::IDrawObj>& drawn = actor.GetDrawObj()) {
        look = drawn->StateAt(0);
    }
    look.alpha = 1.0f;
    // Level blocks take their colour from the level; the copy needs its own.
    if (!look.material) look.RequestMaterial(kDefaultMaterial);
    look.effect.reset();
    look.RequestEffect(HudPouch::kScreenEffectTag);
    look.technique = HudPouch::kModelTechnique;
    // The screen effect draws one block at a time, never through the batch.
    look.flags = (look.flags & ~Gfx::STATE_INSTANCED) | Gfx::STATE_NOT_FADED;
    return look;
}

// Converts only x from the 4:3 layout to the window, pinned to the left edge; y and z pass through
// unchanged.
Geometry::Vector3 InWindow(const Geometry::Vector3& laidOut) {
    return {ScreenLayout::Current().ToWindowX(laidOut.x, Anchor::Left), laidOut.y, laidOut.z};
}

void StartPickUpEffect(const Gfx::GfxState& look) {
    Gfx::Spatial* scene = Scene();
    Gfx::ParticleMan* particles = scene != nullptr ? scene->GetInterfaceParticleMan() : nullptr;
    if (particles == nullptr) return;
    const int32_t id =
        particles->AddParticleEffect(HudPouch::kPickUpEffect, InWindow(kEffectPosition),
                                     {0.0f, 1.0f, 0.0f}, true, Geometry::IdentityQuaternion);
    const std::shared_ptr<Gfx::ParticleEffect> effect = particles->GetParticleEffect(id);
    // Without a material there is no colour to copy, so the effect keeps its own colours.
    if (!effect || effect->GetSystems().empty() || !look.material) return;
    // The first emitter sparkles in the block's own colour.
    const Geometry::Float3& colour = look.material->diffuse;
    Gfx::ParticleSystemData& data = effect->GetSystems().front().system->GetData();
    data.minColour = {colour.x, colour.y, colour.z, data.minColour.w};
    data.maxColour = {colour.x, colour.y, colour.z, data.maxColour.w};
}

}  // namespace

HudPouch::HudPouch(std::string path, const HudTunables& hudTunables)
    : configPath(std::move(path)), tunables(hudTunables) {
    // The command just calls Load again, so blocks already in the pouch keep their distance and
    // slide to targets on the new curve.
    console.RegisterCommand("reload_hud_blocks", [this](std::stringstream&) { Load(); });
}

HudPouch::~HudPouch() {
    Clear();
}

void HudPouch::Load() {
    std::string text;
    Utility::IniFile(configPath).GetValue("VIEW", "HudBlockPts", text);
    // The points are laid out for a 4:3 window; the pouch keeps to the left edge.
    std::vector<PouchCurve::Point> points = PouchCurve::ParsePoints(text);
    const ScreenLayout layout = ScreenLayout::Current();
    for (PouchCurve::Point& point : points) point.x = layout.ToWindowX(point.x, Anchor::Left);
    SetPoints(points);
}

void HudPouch::SetPoints(const std::vector<PouchCurve::Point>& points) {
    curve.Build(points);
    Layout();
}

// For half-extents (1, 1, 1) the length is about 1.732. Divided by 1.5 that is about 1.155, which
// clamps to 1.15, so the factor is about 0.664. A zero or non-finite length returns 1 and leaves
// the size alone.
float HudPouch::NormalisingFactor(const Geometry::Vector3& halfExtents) {
    const float r = Geometry::Length(halfExtents);
    if (!(r > 0.0f) || !std::isfinite(r)) return 1.0f;
    return std::clamp(r / kNormalDivisor, kMinNormalLength, kMaxNormalLength) / r;
}

// k counts from the newest block: the newest has k = 1 and target 0, and the oldest has k =
// blockCount. With pouchSize 5, length 1 and 3 blocks, index 0 gives k = 3, spacing 4 + 0.03 * 9 =
// 4.27 and target 2 / 4.27, about 0.47. A pouchSize below 1 counts as 1.
float HudPouch::Target(int pouchSize, float length, size_t blockCount, size_t index) {
    if (index >= blockCount) return 0.0f;
    const float k = static_cast<float>(blockCount - index);
    const float spacing = static_cast<float>(std::max(pouchSize, 1) - 1) + kSpacingGrowth * k * k;
    return (k - 1.0f) / spacing * length;
}

void HudPouch::AddBlockToPouch(const std::shared_ptr<ViewActor>& actor) {
    if (!actor) return;
    PouchBlock block;
    block.actor = actor;
    const Gfx::GfxState look = ScreenLook(*actor);
    // Each block gets a fresh object id, which PopBlock and Clear use to destroy its UI object.
    block.objectId = static_cast<int32_t>(Gfx::Spatial::NextObjectId());
    const float factor = NormalisingFactor(actor->GetHalfExtents());
    block.halfExtents = Geometry::Scale(actor->GetHalfExtents(), factor);
    const Geometry::Vector3 modelScale =
        actor->GetDrawObj() ? actor->GetDrawObj()->GetScale() : Geometry::Vector3{1, 1, 1};
    block.drawScale = Geometry::Scale(modelScale, factor);
    block.scale = tunables.blockStartScale;
    block.baseOrientation = actor->GetOrientation();
    // The block starts at the curve's start with distance 0, the same point that the newest
    // block's target of 0 gives.
    block.screen = curve.PointAtLength(0.0f);
    // Without a draw screen the block is still kept and laid out, but it has no object to draw.
    if (Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance(); screen && screen->GetSpatial()) {
        Gfx::Spatial::CreateUIObject(*screen, block.object, block.objectId,
                                     {block.screen.x, block.screen.y, 0.0f},
                                     Geometry::Scale(block.drawScale, block.scale), look);
        block.object->SetOrientation(block.baseOrientation);
    }
    blocks.push_back(std::move(block));
    Layout();
    // The pick-up sparkle is skipped in reduced detail, while the UI effect is queued either way.
    if (!GlobalGameState::Instance()->IsReducedDetail()) StartPickUpEffect(look);
    ScreenActions::QueueUiEffect("AddBlockToPouch");
}

void HudPouch::PopBlock() {
    if (blocks.empty()) return;
    // Removes the newest block and its UI object; Layout then gives the remaining blocks targets
    // for one block fewer.
    if (blocks.back().object) {
        if (Gfx::Spatial* scene = Scene()) scene->DestroyUIObject(blocks.back().objectId);
    }
    blocks.pop_back();
    Layout();
}

void HudPouch::Clear() {
    Gfx::Spatial* scene = Scene();
    for (const PouchBlock& block : blocks) {
        if (block.object && scene != nullptr) scene->DestroyUIObject(block.objectId);
    }
    blocks.clear();
}

void HudPouch::Layout() {
    const float length = curve.GetLength();
    // A move time that is zero, negative or not finite snaps blocks onto their targets. Otherwise
    // each speed covers the gap in exactly blockMoveTime, however far the block is. For example,
    // going from 0.2 to 0.5 with a move time of 0.5 s gives a speed of 0.6 per second.
    const bool instant = !(tunables.blockMoveTime > 0.0f) || !std::isfinite(tunables.blockMoveTime);
    for (size_t i = 0; i < blocks.size(); ++i) {
        PouchBlock& block = blocks[i];
        block.target = Target(tunables.pouchSize, length, blocks.size(), i);
        if (instant) {
            block.distance = block.target;
            block.speed = 0.0f;
        } else {
            block.speed = (block.target - block.distance) / tunables.blockMoveTime;
        }
    }
}

void HudPouch::Place(PouchBlock& block, float depth) {
    block.screen = curve.PointAtLength(block.distance);
    if (!block.object) return;
    block.object->SetPosition({block.screen.x, block.screen.y, depth});
    // Setting a scale also rescales the bounding box, so only on a change.
    const Geometry::Vector3 scale = Geometry::Scale(block.drawScale, block.scale);
    if (Geometry::NotEqual(scale, block.object->GetScale())) block.object->SetScale(scale);
}

void HudPouch::Update(float dt) {
    const float length = curve.GetLength();
    const size_t count = blocks.size();
    // Walks from the newest block to the oldest. It stops after the first block whose alpha falls
    // below zero, and the older blocks beyond it keep their last placement.
    for (size_t n = count; n-- > 0;) {
        PouchBlock& block = blocks[n];
        const bool moving = block.speed != 0.0f;
        block.angle +=
            (moving ? tunables.blockMovingRotationSpeed : tunables.blockRotationSpeed) * dt;
        block.angle = std::fmod(block.angle, kFullTurn);

        if (moving) {
            block.distance += block.speed * dt;
            // Arrival is checked in the direction of travel, so a step that overshoots lands on
            // the target; a non-finite distance also snaps to it.
            const bool arrived = block.speed > 0.0f ? block.distance >= block.target
                                                    : block.distance <= block.target;
            if (arrived || !std::isfinite(block.distance)) {
                block.distance = block.target;
                block.speed = 0.0f;
            }
        }
        // along is the fraction of the curve covered, and scale and alpha interpolate linearly in
        // it, so halfway gives the mean of the start and end values.
        const float along = length > 0.0f ? block.distance / length : 0.0f;
        block.scale =
            tunables.blockStartScale + along * (tunables.blockEndScale - tunables.blockStartScale);
        // Depth runs from 0 for the oldest block to -(count - 1) / count for the newest, e.g. 0,
        // -1/3 and -2/3 for three blocks.
        Place(block, -static_cast<float>(n) / static_cast<float>(count));
        if (block.object) {
            const Geometry::Quaternion spin = Geometry::QuatFromAxisAngle(kSpinAxis, block.angle);
            block.object->SetOrientation(Geometry::QuatMultiply(block.baseOrientation, spin));
        }

        const float alpha =
            tunables.blockStartAlpha + along * (tunables.blockEndAlpha - tunables.blockStartAlpha);
        if (block.object) block.object->TopState().alpha = std::clamp(alpha, 0.0f, 1.0f);
        if (alpha < 0.0f) break;
    }
}

}  // namespace GameLogicView
