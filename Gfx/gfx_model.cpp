/*
 * Draws and reads back the model kinds behind IModel. ModelMesh draws the first subset of a loaded
 * mesh. It also hands out its vertices, through a cloned copy in the static layout, and its locked
 * indices; each successful Get must be paired with the matching Unlock. ModelIVBuffer draws from
 * an index buffer and the vertex buffer that buffer holds. Bind sets the declaration, stream and
 * indices, and DrawRange or Draw issue indexed draws. The lost and reset handlers drop and remake
 * default-pool buffers from a saved description.
 */
#include "Gfx/gfx_model.h"

#include "Gfx/gfx_d3d9core.h"
#include "Gfx/gfx_vertexdecls.h"

namespace Gfx {

ModelMesh::ModelMesh(int tag, const BoundingBox& box, std::shared_ptr<Mesh> mesh)
    : IModel(tag, box), mesh(std::move(mesh)) {}

void ModelMesh::Draw(Platform::DevicePtr) {
    // Draws subset 0 only; an empty or unloaded mesh draws nothing.
    if (mesh && mesh->mesh) mesh->mesh->DrawSubset(0);
}

bool ModelMesh::GetVertices(void*& data, unsigned& count) {
    if (!mesh || !mesh->mesh) return false;
    const auto& source = *mesh->mesh;
    // count is set before the clone, so it changes even when the call later returns false.
    count = source.GetNumVertices();
    // Any earlier read-back copy is dropped first. The clone is converted to the position, normal
    // and texture-coordinate layout whatever the source layout is, and it stays locked until
    // UnlockVertices.
    mesh->readBack.reset();
    if (Platform::Failed(source.CloneMesh(source.GetOptions(), VertexElementsPosNormTex,
                                          source.GetDevice(), mesh->readBack)))
        return false;
    return Platform::Succeeded(mesh->readBack->LockVertexBuffer(Platform::LOCK_READONLY, &data));
}

bool ModelMesh::GetIndices(uint16_t*& data, unsigned& count) {
    if (!mesh || !mesh->mesh) return false;
    void* locked = nullptr;
    // The index buffer is locked before its description is read. After a successful lock, each
    // path either unlocks it or hands the data out for UnlockIndices to release.
    bool lockedOk =
        Platform::Succeeded(mesh->mesh->LockIndexBuffer(Platform::LOCK_READONLY, &locked));
    std::shared_ptr<Platform::DeviceIndexBuffer> indices;
    Platform::BufferDesc desc;
    if (Platform::Failed(mesh->mesh->GetIndexBuffer(indices)) ||
        Platform::Failed(indices->GetDesc(desc))) {
        if (lockedOk) mesh->mesh->UnlockIndexBuffer();
        return false;
    }
    // The count is bytes / 2, so a 72-byte buffer gives 36 indices. count is set even when the
    // lock failed and false is returned.
    count = desc.size / 2;
    if (!lockedOk) return false;
    data = static_cast<uint16_t*>(locked);
    return true;
}

void ModelMesh::UnlockVertices() {
    if (mesh && mesh->readBack) mesh->readBack->UnlockVertexBuffer();
}

void ModelMesh::UnlockIndices() {
    if (mesh && mesh->mesh) mesh->mesh->UnlockIndexBuffer();
}

ModelIVBuffer::ModelIVBuffer(int tag, const BoundingBox& box, std::shared_ptr<IndexBuffer> indices,
                             D3D9Core& core)
    : IModel(tag, box), core(core), indexBuffer(std::move(indices)) {
    // Taken from the buffer now so the index capacity is known from the start.
    if (indexBuffer) indexCapacity = indexBuffer->indexCount;
}

void ModelIVBuffer::Bind(Platform::DevicePtr device) {
    if (!HasGeometry() || !device) return;
    const VertexBuffer& vertices = *indexBuffer->vertexBuffer;
    device->SetVertexDeclaration(vertices.declaration);
    device->SetStreamSource(0, vertices.buffer, 0, vertices.stride);
    device->SetIndices(indexBuffer->buffer);
}

void ModelIVBuffer::DrawRange(unsigned startIndex, unsigned primitiveCount,
                              Platform::DevicePtr device) {
    if (!HasGeometry() || !device) return;
    const VertexBuffer& vertices = *indexBuffer->vertexBuffer;
    // Indices are read relative to the buffer's baseVertex, and the full vertex count is given as
    // the range they may touch.
    device->DrawIndexedPrimitive(vertices.primitiveType, indexBuffer->baseVertex, 0,
                                 vertices.vertexCount, startIndex, primitiveCount);
}

void ModelIVBuffer::Draw(Platform::DevicePtr device) {
    if (!HasGeometry()) return;
    // Draws every primitive the vertex buffer records, starting at index 0.
    DrawRange(0, static_cast<unsigned>(indexBuffer->vertexBuffer->primitiveCount),
              std::move(device));
}

void ModelIVBuffer::OnLostDevice() {
    if (!indexBuffer) return;
    lostOnce = true;
    savedPool = indexBuffer->pool;
    // Only default-pool buffers are dropped. Any other pool keeps its buffer, and OnResetDevice
    // then does nothing.
    if (savedPool != Platform::Pool::Default) return;
    indexCapacity = indexBuffer->indexCount;
    indexDynamic = indexBuffer->dynamic;
    if (const auto& vertices = indexBuffer->vertexBuffer) {
        vertexDynamic = vertices->dynamic;
        vertexCapacity = vertices->capacity;
        vertexDecl = vertices->declaration;
        vertexStride = vertices->stride;
        primitiveType = vertices->primitiveType;
    }
    // Drops this model's reference once the capacities, flags and vertex layout have been saved
    // above.
    indexBuffer.reset();
}

void ModelIVBuffer::OnResetDevice() {
    // Only a buffer dropped at the loss is made again; one still held (a
    // second reset, a managed buffer) stays as it is.
    if (!lostOnce || savedPool != Platform::Pool::Default || indexBuffer) return;
    // The vertex buffer is made first because the index buffer is created holding it, and neither
    // buffer is refilled. If no index buffer comes back, HasGeometry keeps Bind and Draw idle.
    auto vertices = core.CreateVertexBuffer(vertexCapacity, vertexDecl, vertexStride, primitiveType,
                                            vertexDynamic);
    indexBuffer = core.CreateIndexBuffer(indexCapacity, vertices, indexDynamic);
}

}  // namespace Gfx
