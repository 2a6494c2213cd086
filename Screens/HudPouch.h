#pragma once
// The blocks the local player carries, shown in the HUD: a small spinning
// copy of each block's model slides along a fixed curve ([VIEW] HudBlockPts),
// the newest at the start, older ones further along, growing or shrinking
// and fading with the distance travelled. Picking up adds a block, a throw
// removes the newest, a death empties the pouch. The console command
// "reload_hud_blocks" reads the curve again while playing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Screens/HudTunables.h"
#include "Screens/PouchCurve.h"
#include "util/Console.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace Gfx {
class IDrawObj;
}

namespace GameLogicView {

class ViewActor;

struct PouchBlock {
    float angle = 0.0f;
    PouchCurve::Point screen;
    float distance = 0.0f;
    float target = 0.0f;
    float speed = 0.0f;              // arc length per second
    std::weak_ptr<ViewActor> actor;  // the game's view owns it
    int32_t objectId = -1;
    std::shared_ptr<Gfx::IDrawObj> object;  // null without a draw screen
    float scale = 1.0f;
    Geometry::Vector3 halfExtents;
    Geometry::Vector3 drawScale{1.0f, 1.0f, 1.0f};  // the model's scale at scale 1
    Geometry::Quaternion baseOrientation;
};

class HudPouch {
public:
    // The effect a new block plays in the interface layer, where, and the
    // screen-space technique its copy is drawn with.
    static constexpr int kPickUpEffect = 16;
    static constexpr int kScreenEffectTag = 20;
    static constexpr const char* kModelTechnique = "ScreenModel";

    // Registers "reload_hud_blocks"; call Load to read the curve.
    HudPouch(std::string configPath, const HudTunables& tunables);
    ~HudPouch();
    HudPouch(const HudPouch&) = delete;
    HudPouch& operator=(const HudPouch&) = delete;

    // (Re)reads [VIEW] HudBlockPts, rebuilds the curve and lays the blocks
    // out again from where they are.
    void Load();
    void SetPoints(const std::vector<PouchCurve::Point>& points);

    void AddBlockToPouch(const std::shared_ptr<ViewActor>& block);
    // The newest block (the thrown one).
    void PopBlock();
    void Clear();
    void Update(float seconds);

    // Where block i of m (0 the oldest) heads on a curve of that length.
    static float Target(int pouchSize, float length, size_t blockCount, size_t index);
    // The block's half-extents scaled to a length between 0.8 and 1.15.
    static float NormalisingFactor(const Geometry::Vector3& halfExtents);

    const PouchCurve& GetCurve() const { return curve; }
    const std::vector<PouchBlock>& GetBlocks() const { return blocks; }

private:
    void Layout();
    void Place(PouchBlock& block, float depth);

    std::string configPath;
    HudTunables tunables;
    PouchCurve curve;
    std::vector<PouchBlock> blocks;  // oldest first
    Utility::ConsoleRegistrations console;
};

}  // namespace GameLogicView
