#pragma once
// An effect of the engine: its asset tag, the device effect and one cache from
// name to handle shared by parameters and techniques. Per frame the camera and
// light values are set when an effect is set up for drawing; per object the
// transforms are found by their semantics from parameter 8 on.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Gfx/gfx_coretypes.h"
#include "platform/gfx/Effect.h"
#include "util/Geometry.h"

namespace Gfx {

// What the per-object set-up reads of a draw object and the active camera.
struct ObjectTransforms {
    Geometry::Matrix4x4 world;           // the draw object's world matrix
    Geometry::Matrix4x4 viewProjection;  // the active camera's
    Geometry::Matrix4x4 view;            // the active camera's
    float radius = 0.0f;                 // the draw object's bounding-sphere radius
};

// What the per-frame set-up reads of the active camera.
struct CameraFrame {
    Geometry::Matrix4x4 viewProjection;
    Geometry::Matrix4x4 projection;
    Geometry::Matrix4x4 billboard;
    Geometry::Vector3 eye;
    Geometry::Vector3 up;
    Geometry::Vector3 side;
};

// The texture registered under an asset tag, empty when there is none.
using TextureSource = std::function<std::shared_ptr<Texture>(int tag)>;

class Effect {
public:
    Effect(int id, std::shared_ptr<Platform::DeviceEffect> effect);
    // Clears the handle cache, then lets go of the effect.
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    int GetId() const { return id; }
    const std::shared_ptr<Platform::DeviceEffect>& GetEffect() const { return effect; }

    // Cached lookups; a name the effect lacks is cached as the empty handle.
    Platform::EffectHandle GetParameterHandle(const std::string& name);
    Platform::EffectHandle GetTechniqueHandle(const std::string& name);

    void SetTechnique(const std::string& name);
    void SetValue(const std::string& name, const void* data, unsigned bytes);
    void SetTexture(const std::string& name, const std::shared_ptr<Texture>& texture);
    void SetMatrix(Platform::EffectHandle handle, const Geometry::Matrix4x4& m);
    void SetMatrixArray(const std::string& name, const Platform::DeviceMatrix* matrices,
                        unsigned count);
    void SetVectorArray(const std::string& name, const std::vector<Geometry::Vector4>& vectors);

    // The transforms, radius and annotated texture of one draw object.
    static void SetPerObject(const std::shared_ptr<Effect>& effect, const ObjectTransforms& object,
                             const TextureSource& textures);
    // The camera's matrices and vectors and the light direction.
    static void SetPerFrame(const std::shared_ptr<Effect>& effect, const CameraFrame& camera);

    // The one light direction: normalise(0.7, -0.7, 1.0).
    static const Geometry::Vector3& LightDirection();

private:
    Platform::EffectHandle Lookup(const std::string& name, bool technique);

    int id;
    std::shared_ptr<Platform::DeviceEffect> effect;
    std::map<std::string, Platform::EffectHandle> handles;
};

}  // namespace Gfx
