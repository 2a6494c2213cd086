/*
 * Wraps device resources together with the id they were loaded under. For buffers, it records
 * sizes and fill state read from the device buffer's own description. Each buffer's Create fills
 * its fields only after that description is read; on failure the fields keep their defaults.
 * Prepare on a Mesh optimizes it, computes normals and finds its bounding box, in that order. A
 * Font ties the registration of its font file to its own lifetime.
 */
#include "Gfx/gfx_coretypes.h"

#include <vector>

#include "util/HtmlLog.h"

namespace Gfx {

using Utility::GfxLog;

Texture::Texture(int i, std::shared_ptr<Platform::DeviceTexture> t)
    : id(i), texture(std::move(t)) {}

Sprite::Sprite(int i, std::shared_ptr<Platform::DeviceSprite> s) : id(i), sprite(std::move(s)) {}

Font::Font(int i, std::shared_ptr<Platform::DeviceFont> f, const std::string& file)
    : id(i), font(std::move(f)), fontFile(file) {}

Font::~Font() {
    // Pairs with the AddFontResource done before the Font was built, so the file stays registered
    // only while this object lives.
    Platform::RemoveFontResource(fontFile);
    font.reset();
}

void VertexBuffer::Create(std::shared_ptr<Platform::DeviceVertexBuffer> b, VertexDeclPtr decl,
                          Platform::PrimitiveType type, Platform::Pool p, bool isDynamic,
                          unsigned vertexStride) {
    buffer = std::move(b);
    if (!buffer) {
        GfxLog().Write(Utility::LOG_WARNING, "VertexBuffer::Create: Null vertex buffer");
        return;
    }
    Platform::BufferDesc desc;
    // A zero stride is rejected here because it is the divisor below.
    if (Platform::Failed(buffer->GetDesc(desc)) || vertexStride == 0) {
        GfxLog().Write(Utility::LOG_WARNING,
                       "VertexBuffer::Create: Could not retrieve vertex buffer description");
        return;
    }
    // Capacity counts whole vertices: a 1000-byte buffer with a 32-byte stride gives 31, and the 8
    // spare bytes go unused.
    capacity = desc.size / vertexStride;
    stride = vertexStride;
    declaration = std::move(decl);
    primitiveType = type;
    dynamic = isDynamic;
    pool = p;
    // Counts and fill position restart at zero, so a Create on a reused wrapper fills from the
    // front.
    vertexCount = 0;
    fillPosition = 0;
    primitiveCount = 0;
}

IndexBuffer::~IndexBuffer() {
    vertexBuffer.reset();
    buffer.reset();
}

void IndexBuffer::Create(std::shared_ptr<Platform::DeviceIndexBuffer> b,
                         std::shared_ptr<VertexBuffer> vb, Platform::Pool p, bool isDynamic) {
    buffer = std::move(b);
    Platform::BufferDesc desc;
    if (!buffer || Platform::Failed(buffer->GetDesc(desc))) {
        GfxLog().Write(Utility::LOG_WARNING,
                       "IndexBuffer::Create: Could not retrieve index buffer description");
        return;
    }
    // Indices are 16-bit, two bytes each, so a 600-byte buffer holds 300 indices.
    indexCount = desc.size / 2;
    vertexBuffer = std::move(vb);
    dynamic = isDynamic;
    pool = p;
    baseVertex = 0;
    fillPosition = 0;
    usedIndices = 0;
}

Mesh::Mesh(std::shared_ptr<Platform::DeviceMesh> m) : mesh(std::move(m)) {}

Mesh::~Mesh() {
    mesh.reset();
    readBack.reset();
}

void Mesh::Prepare() {
    Optimize();
    // Normals are computed after Optimize so they follow the compacted and reordered vertices.
    Platform::ComputeNormals(*mesh, nullptr);
    GenerateBoundingBox();
}

bool Mesh::Optimize() {
    // Three adjacency entries per face; with zero faces the vector is empty and the face check
    // below stops before it is used.
    std::vector<uint32_t> adjacency(mesh->GetNumFaces() * 3);
    bool ok =
        mesh->GetNumFaces() > 0 &&
        Platform::Succeeded(mesh->GenerateAdjacency(0.0f, adjacency.data())) &&
        Platform::Succeeded(mesh->OptimizeInplace(
            Platform::MESHOPT_COMPACT | Platform::MESHOPT_ATTRSORT | Platform::MESHOPT_VERTEXCACHE,
            adjacency.data(), nullptr, nullptr, nullptr));
    if (!ok) GfxLog().Write(Utility::LOG_WARNING, "Mesh::Optimize: Could not optimize mesh");
    return ok;
}

bool Mesh::GenerateBoundingBox() {
    void* data = nullptr;
    bool ok = false;
    if (Platform::Succeeded(mesh->LockVertexBuffer(Platform::LOCK_READONLY, &data))) {
        float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
        int position = mesh->PositionOffset();
        // The scan starts at the position element's byte offset and steps by the whole vertex
        // size; a negative offset means no position element and counts as failure, leaving min and
        // max unchanged.
        ok = position >= 0 && Platform::Succeeded(Platform::ComputeBoundingBox(
                                  static_cast<const uint8_t*>(data) + position,
                                  mesh->GetNumVertices(), mesh->GetNumBytesPerVertex(), lo, hi));
        if (ok) {
            min = {lo[0], lo[1], lo[2]};
            max = {hi[0], hi[1], hi[2]};
        }
        // Unlock runs whenever the lock succeeded, whether the box was found or not.
        mesh->UnlockVertexBuffer();
    }
    if (!ok) GfxLog().Write(Utility::LOG_ERROR, "Mesh::GenerateBoundingBox: Failed");
    return ok;
}

}  // namespace Gfx
