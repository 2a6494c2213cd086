#pragma once
// One thing the render queue can draw: a placed model with a stack of drawing
// states, of which the top one is drawn. Others push a state to change the
// look of an object for a while and pop it to restore it.
#include <cstdint>
#include <deque>
#include <memory>

#include "Gfx/gfx_boundingbox.h"
#include "Gfx/gfx_gfxstate.h"
#include "platform/gfx/GraphicsDevice.h"
#include "util/Geometry.h"

namespace Gfx {

class StateMan;

// min scaled per axis, max = -min, radius = the whole diagonal.
void ScaleBoundingBox(BoundingBox& box, const Geometry::Vector3& scale);
Geometry::Vector3 GetHalfExtents(const BoundingBox& box);

class IDrawObj {
public:
    IDrawObj(int32_t id, const Geometry::Vector3& position, const Geometry::Quaternion& orientation,
             const Geometry::Vector3& scale, const GfxState& state);
    virtual ~IDrawObj() = default;
    IDrawObj(const IDrawObj&) = delete;
    IDrawObj& operator=(const IDrawObj&) = delete;

    virtual void Draw(Platform::DevicePtr device) = 0;

    // Empty asset fields and the technique are taken from the current top and
    // the flags are or-ed with it; the alpha is the pushed state's own.
    void PushState(const GfxState& state);
    // Callers keep at least one state.
    void PopState();
    GfxState& TopState() { return states.back(); }
    const GfxState& TopState() const { return states.back(); }
    size_t StateCount() const { return states.size(); }
    // The state at that depth of the stack (0 the bottom); callers check the count.
    GfxState& StateAt(size_t index) { return states.at(index); }

    // Scale, then rotation, then translation; recomputed only after a change.
    const Geometry::Matrix4x4& GetWorldMatrix();
    // Multiplies the current bounding box by the factor.
    void SetScale(const Geometry::Vector3& newScale);
    void SetPosition(const Geometry::Vector3& newPosition);
    void SetOrientation(const Geometry::Quaternion& newOrientation);

    int32_t GetId() const { return id; }
    const Geometry::Vector3& GetPosition() const { return position; }
    const Geometry::Quaternion& GetOrientation() const { return orientation; }
    const Geometry::Vector3& GetScale() const { return scale; }
    const BoundingBox& GetBoundingBox() const { return boundingBox; }
    float GetRadius() const { return boundingBox.radius; }
    int32_t GetLastDrawnFrame() const { return lastDrawnFrame; }
    void SetLastDrawnFrame(int32_t frame) { lastDrawnFrame = frame; }

protected:
    // The top state's per-object effect values: this object's world matrix,
    // the draw screen's active camera and the radius.
    void SetPerObjectParameters(StateMan& stateMan);

    int32_t id;
    BoundingBox boundingBox;
    std::deque<GfxState> states;
    Geometry::Vector3 position;
    Geometry::Quaternion orientation;
    Geometry::Vector3 scale;
    Geometry::Matrix4x4 world;
    bool dirty = true;
    int32_t lastDrawnFrame = 0;
};

}  // namespace Gfx
