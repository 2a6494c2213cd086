#pragma once
// The view's side of one actor of the logic: what it looks like, where its
// draw object stands in the spatial database (under the actor's id), the
// particle effects attached to it and, for a character, its animation.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gamelogic/ActorTypes.h"
#include "gamelogic/ObjectStateTags.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"

namespace Gfx {
class IDrawObj;
class DrawObjActorAnimated;
}  // namespace Gfx

namespace EventTypes {
struct EventUpdateCreateActorData;
}

namespace GameLogicView {

struct ViewActorDesc {
    uint16_t id = 0xFFFF;
    uint8_t team = 255;
    Geometry::Vector3 position;
    Geometry::Vector3 scale{1.0f, 1.0f, 1.0f};
    Geometry::Quaternion orientation;
    ObjectStateTags tags;
    uint32_t typeId = 0;
    Geometry::Vector3 halfExtents;

    static ViewActorDesc FromEvent(const EventTypes::EventUpdateCreateActorData& data);
};

class ViewActor {
public:
    // The effect tag that asks for a skinned, animated draw object.
    static constexpr int32_t kAnimatedEffectTag = 12;

    struct AttachedEffect {
        int32_t instance;  // the particle manager's id, -1 when none started
        Geometry::Vector3 offset;
        uint8_t flag;
    };

    // Builds the draw object; needs the draw screen.
    explicit ViewActor(const ViewActorDesc& desc);
    // Destroys the draw object and removes the attached effects.
    ~ViewActor();
    ViewActor(const ViewActor&) = delete;
    ViewActor& operator=(const ViewActor&) = delete;

    void SetPosition(const Geometry::Vector3& position);
    void SetOrientation(const Geometry::Quaternion& orientation);
    void SetTransform(const Geometry::Vector3& position, const Geometry::Quaternion& orientation,
                      bool moveEffects);
    // False for an index that names no attached effect.
    bool MoveEffect(size_t index, const Geometry::Vector3& position,
                    const Geometry::Quaternion& orientation);
    // Index of the new attachment.
    size_t AttachEffect(int templateId, const Geometry::Vector3& offset,
                        const Geometry::Vector3& direction, uint8_t flag);
    void StopEffects();
    void RemoveEffects();
    // Only an animated actor plays; weight 1.0.
    void PlayAnimation(int set, float speed, bool loop);

    uint16_t GetId() const { return desc.id; }
    uint8_t GetTeam() const { return desc.team; }
    const Geometry::Vector3& GetPosition() const { return desc.position; }
    const Geometry::Quaternion& GetOrientation() const { return desc.orientation; }
    const Geometry::Vector3& GetHalfExtents() const { return desc.halfExtents; }
    const ObjectStateTags& GetTags() const { return desc.tags; }
    uint32_t GetTypeId() const { return desc.typeId; }
    bool IsOfType(const ActorType& type) const { return desc.typeId == type.id; }
    bool IsPlayer() const;

    bool IsHidden() const { return hidden != 0; }
    void SetHidden(bool value) { hidden = value ? 1 : 0; }

    const std::shared_ptr<Gfx::IDrawObj>& GetDrawObj() const { return drawObj; }
    // Null unless the draw object is animated.
    Gfx::DrawObjActorAnimated* GetAnimated() const;
    const std::vector<AttachedEffect>& GetEffects() const { return effects; }

private:
    void MoveAttached(const AttachedEffect& effect);

    ViewActorDesc desc;
    uint8_t hidden = 0;
    std::shared_ptr<Gfx::IDrawObj> drawObj;
    std::vector<AttachedEffect> effects;
};

}  // namespace GameLogicView
