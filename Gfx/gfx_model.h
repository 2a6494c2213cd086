#pragma once
// The geometry half of a drawing state. The asset states bind a model when a
// state with another model tag is applied; draw objects then draw it.
#include <cstdint>
#include <memory>

#include "Gfx/gfx_boundingbox.h"
#include "Gfx/gfx_coretypes.h"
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

class D3D9Core;
class MeshSkinned;

// An animated character: the draw object poses and draws the skinned mesh
// itself, so the model draws nothing.
class ModelMeshSkinned : public IModel {
public:
    ModelMeshSkinned(int tag, const BoundingBox& box, std::shared_ptr<MeshSkinned> mesh)
        : IModel(tag, box), mesh(std::move(mesh)) {}

    void Bind(Platform::DevicePtr) override {}
    void Draw(Platform::DevicePtr) override {}
    void Unbind(Platform::DevicePtr) override {}
    int GetIndexCount() override { return 0; }

    const std::shared_ptr<MeshSkinned>& GetMesh() const { return mesh; }

private:
    std::shared_ptr<MeshSkinned> mesh;
};

// A static mesh from a .x file; only its first material subset is drawn.
class ModelMesh : public IModel {
public:
    ModelMesh(int tag, const BoundingBox& box, std::shared_ptr<Mesh> mesh);

    void Bind(Platform::DevicePtr) override {}
    void Draw(Platform::DevicePtr device) override;
    void Unbind(Platform::DevicePtr) override {}
    int GetIndexCount() override { return 0; }
    // Vertices in the static layout (position, normal, texture coordinate:
    // 32 bytes each), read from a fresh copy of the mesh.
    bool GetVertices(void*& data, unsigned& count) override;
    // The count is the index buffer's bytes / 2: indices are read as 16-bit.
    bool GetIndices(uint16_t*& data, unsigned& count) override;
    void UnlockVertices() override;
    void UnlockIndices() override;

    const std::shared_ptr<Mesh>& GetMesh() const { return mesh; }

private:
    std::shared_ptr<Mesh> mesh;
};

// Indexed geometry in an index buffer and the vertex buffer it holds: the
// particle quads, the textured box and the instancing copies.
class ModelIVBuffer : public IModel {
public:
    // core re-creates default-pool buffers after a device reset.
    ModelIVBuffer(int tag, const BoundingBox& box, std::shared_ptr<IndexBuffer> indices,
                  D3D9Core& core);

    void Bind(Platform::DevicePtr device) override;
    void DrawRange(unsigned startIndex, unsigned primitiveCount,
                   Platform::DevicePtr device) override;
    void Draw(Platform::DevicePtr device) override;
    void Unbind(Platform::DevicePtr) override {}
    // Default-pool buffers do not survive a lost device: their description
    // is kept and they are made anew, empty, at the reset.
    void OnLostDevice() override;
    void OnResetDevice() override;
    int GetIndexCount() override { return indicesPerCopy; }

    const std::shared_ptr<IndexBuffer>& GetIndexBuffer() const { return indexBuffer; }
    // Set by the instance builder: the indices of one copy of its source.
    void SetIndicesPerCopy(int count) { indicesPerCopy = count; }

private:
    bool HasGeometry() const { return indexBuffer && indexBuffer->vertexBuffer; }

    D3D9Core& core;
    std::shared_ptr<IndexBuffer> indexBuffer;
    unsigned indexCapacity = 0;
    unsigned vertexCapacity = 0;
    unsigned vertexStride = 0;
    Platform::PrimitiveType primitiveType = Platform::PrimitiveType::TriangleList;
    VertexDeclPtr vertexDecl;
    bool indexDynamic = false;
    bool vertexDynamic = false;
    // The index buffer's pool at the last loss; none before a first loss.
    bool lostOnce = false;
    Platform::Pool savedPool = Platform::Pool::Managed;
    int indicesPerCopy = 0;
};

}  // namespace Gfx
