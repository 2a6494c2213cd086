#pragma once
// The render queue's batch: consecutive instanced objects that share texture,
// effect and technique are gathered here and drawn as copies of the instance
// model in one draw call per pass, at most 45 at a time (fewer when the limit
// is lowered: a limit of 1 draws every object on its own). Each copy carries
// its own material, so blocks of many colours share a batch.
#include <cstdint>
#include <vector>

#include "Gfx/gfx_drawobj.h"
#include "Gfx/gfx_material.h"

namespace Gfx {

class Camera;

class DrawObjInstanced : public IDrawObj {
public:
    static constexpr uint32_t kInstanceLimit = 45;
    // Tag of the model every batch draws, whatever its objects name.
    static constexpr int kInstanceModelTag = 8;

    DrawObjInstanced(Platform::DevicePtr device, const GfxState& state);

    // The camera whose matrices the per-object parameters take.
    void SetCamera(std::shared_ptr<Camera> viewer) { camera = std::move(viewer); }

    // A state that differs in texture, effect tag or technique flushes what
    // is pending first; true when it did.
    bool SetState(const GfxState& state);
    // True when the batch filled up and was drawn. Without a material the
    // copy is white, with no emissive or specular light.
    bool AddInstance(const Geometry::Vector3& position, const Geometry::Vector3& instanceScale,
                     const Geometry::Quaternion& instanceOrientation, const Material* material,
                     float alpha);
    void Draw(Platform::DevicePtr device) override;

    // Copies per draw, 1 to kInstanceLimit; what is pending is drawn first.
    void SetLimit(uint32_t copies);
    uint32_t GetLimit() const { return limit; }
    uint32_t GetPendingCount() const { return pending; }
    // Primitives the last draw asked the model for, per pass.
    uint32_t GetLastPrimitiveCount() const { return lastPrimitives; }

private:
    Platform::DevicePtr device;
    uint32_t pending = 0;
    uint32_t limit = kInstanceLimit;
    std::vector<Geometry::Vector4> scales;
    std::vector<Geometry::Vector4> positions;
    std::vector<Geometry::Vector4> orientations;
    std::vector<Geometry::Vector4> colours;
    std::vector<Geometry::Vector4> emissives;
    std::vector<Geometry::Vector4> speculars;
    std::shared_ptr<Camera> camera;
    uint32_t lastPrimitives = 0;
};

// Passes of the technique the effect has selected; 0 without a device effect.
int CurrentPassCount(const std::shared_ptr<Effect>& effect);

}  // namespace Gfx
