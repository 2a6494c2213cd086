#pragma once
// The geometry half of a drawing state. The asset states bind a model when a
// state with another model tag is applied; draw objects then draw it.
#include <cstdint>
#include <memory>

#include "Gfx/gfx_boundingbox.h"
#include "platform/gfx/GraphicsDevice.h"

namespace Gfx {

class IModel {
public:
    IModel(int tag, const BoundingBox& box) : tag(tag), box(box) {}
    virtual ~IModel() = default;
    IModel(const IModel&) = delete;
    IModel& operator=(const IModel&) = delete;

    // Makes the vertex stream, declaration and indices current on the device.
    virtual void Bind(Platform::DevicePtr device) = 0;
    virtual void DrawRange(unsigned /*startIndex*/, unsigned /*primitiveCount*/,
                           Platform::DevicePtr /*device*/) {}
    virtual void Draw(Platform::DevicePtr device) = 0;
    // Called on the model being replaced by another.
    virtual void Unbind(Platform::DevicePtr device) = 0;
    virtual void OnLostDevice() {}
    virtual void OnResetDevice() {}
    // Indices of one copy of an instancing model.
    virtual int GetIndexCount() = 0;
    // Read-back of the geometry; only static meshes can give it.
    virtual bool GetVertices(void*& /*data*/, unsigned& /*count*/) { return false; }
    virtual bool GetIndices(uint16_t*& /*data*/, unsigned& /*count*/) { return false; }
    virtual void UnlockVertices() {}
    virtual void UnlockIndices() {}

    int GetTag() const { return tag; }
    const BoundingBox& GetBox() const { return box; }

protected:
    int tag;
    BoundingBox box;
};

}  // namespace Gfx
