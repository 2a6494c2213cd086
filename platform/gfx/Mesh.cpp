/*
 * Builds and edits an indexed triangle mesh kept in device vertex and index buffers, together with
 * one attribute id per face and an attribute table of runs of faces. Create validates the input,
 * writes both buffers and builds the table; OptimizeInplace and ComputeNormals rewrite the buffers
 * through WriteVertices and WriteIndices and must leave the table consistent. Indices are 16-bit
 * unless MESH_32BIT is set, and ReadIndices always widens them to 32 bits. DrawSubset binds the
 * buffers on the device and draws one attribute run, while adjacency, cloning and bounding boxes
 * read positions straight from the buffer data.
 */
#include "platform/gfx/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>

#include "platform/gfx/GraphicsDevice.h"

namespace Platform {

namespace {

// Returns the first element with that usage and index, or -1 when the layout has none.
int FindOffset(const std::vector<VertexElement>& elements, DeclUsage usage, int index) {
    for (const auto& e : elements)
        if (e.usage == usage && e.usageIndex == index) return e.offset;
    return -1;
}

void ReadFloat3(const uint8_t* p, float out[3]) {
    // memcpy reads the three floats without assuming the byte pointer is aligned for float.
    std::memcpy(out, p, 12);
}

}  // namespace

Result DeviceMesh::Create(const DevicePtr& device, unsigned options,
                          const std::vector<VertexElement>& elements,
                          const std::vector<uint8_t>& vertices,
                          const std::vector<uint32_t>& indices,
                          const std::vector<uint32_t>& attributes,
                          std::shared_ptr<DeviceMesh>& out) {
    out.reset();
    // Each face needs three indices and one attribute, so 12 indices require exactly 4 attributes.
    if (!device || elements.empty() || indices.empty() || indices.size() % 3 != 0 ||
        attributes.size() != indices.size() / 3)
        return Result::InvalidCall;
    // CreateVertexDeclaration expects an end marker, which the stored element list leaves out.
    std::vector<VertexElement> list = elements;
    list.push_back(VertexElementEnd());
    std::shared_ptr<DeviceMesh> mesh(new DeviceMesh());
    mesh->device = device;
    mesh->elements = elements;
    if (Failed(device->CreateVertexDeclaration(list.data(), mesh->declaration)))
        return Result::InvalidCall;
    mesh->stride = mesh->declaration->VertexSize();
    // The byte count must be a whole number of vertices: 72 bytes at a stride of 24 give 3
    // vertices.
    if (mesh->stride == 0 || vertices.size() % mesh->stride != 0 || vertices.empty())
        return Result::InvalidCall;
    mesh->numVertices = static_cast<unsigned>(vertices.size() / mesh->stride);
    mesh->numFaces = static_cast<unsigned>(attributes.size());
    for (uint32_t i : indices)
        if (i >= mesh->numVertices) return Result::InvalidCall;
    mesh->options = options;
    // A 16-bit index reaches at most 65535, so 70000 vertices force 32-bit indices whatever
    // options asked for.
    if (mesh->numVertices > 0xFFFF) mesh->options |= MESH_32BIT;
    mesh->attributes = attributes;
    mesh->WriteVertices(vertices);
    mesh->WriteIndices(indices);
    // The writers leave a buffer null when its creation fails, and that is caught here.
    if (!mesh->vertexBuffer || !mesh->indexBuffer) return Result::Fail;
    mesh->BuildAttributeTable();
    out = mesh;
    return Result::Ok;
}

void DeviceMesh::WriteVertices(const std::vector<uint8_t>& bytes) {
    // numVertices follows the byte count, so a compacted vertex list also shrinks the count.
    numVertices = static_cast<unsigned>(bytes.size() / stride);
    // A buffer of the same size is reused and overwritten; any other size gets a new buffer.
    if (!vertexBuffer || vertexBuffer->Size() != bytes.size()) {
        vertexBuffer.reset();
        device->CreateVertexBuffer(static_cast<unsigned>(bytes.size()), USAGE_WRITEONLY, 0,
                                   Pool::Managed, vertexBuffer);
        if (!vertexBuffer) return;
    }
    void* data = nullptr;
    if (Succeeded(vertexBuffer->Lock(0, 0, &data, 0))) {
        std::memcpy(data, bytes.data(), bytes.size());
        vertexBuffer->Unlock();
    }
}

void DeviceMesh::WriteIndices(const std::vector<uint32_t>& indices) {
    bool wide = (options & MESH_32BIT) != 0;
    unsigned bytes = static_cast<unsigned>(indices.size() * (wide ? 4 : 2));
    // The byte size depends on the index width, so switching MESH_32BIT also recreates the buffer.
    if (!indexBuffer || indexBuffer->Size() != bytes) {
        indexBuffer.reset();
        device->CreateIndexBuffer(bytes, USAGE_WRITEONLY, wide ? Format::Index32 : Format::Index16,
                                  Pool::Managed, indexBuffer);
        if (!indexBuffer) return;
    }
    void* data = nullptr;
    if (Failed(indexBuffer->Lock(0, 0, &data, 0))) return;
    if (wide) {
        std::memcpy(data, indices.data(), bytes);
    } else {
        auto* out = static_cast<uint16_t*>(data);
        // Each index is narrowed to 16 bits; Create sets MESH_32BIT whenever a vertex index could
        // exceed that range.
        for (size_t i = 0; i < indices.size(); ++i) out[i] = static_cast<uint16_t>(indices[i]);
    }
    indexBuffer->Unlock();
}

std::vector<uint32_t> DeviceMesh::ReadIndices() const {
    // Only numFaces * 3 indices are read, so the index buffer must hold at least that many.
    std::vector<uint32_t> out(numFaces * 3);
    const uint8_t* data = indexBuffer->Data();
    if (options & MESH_32BIT) {
        std::memcpy(out.data(), data, out.size() * 4);
    } else {
        for (size_t i = 0; i < out.size(); ++i) {
            uint16_t v;
            std::memcpy(&v, data + i * 2, 2);
            out[i] = v;
        }
    }
    return out;
}

void DeviceMesh::BuildAttributeTable() {
    attributeTable.clear();
    std::vector<uint32_t> indices = ReadIndices();
    // Consecutive faces with the same id share a run: attributes 0, 0, 1, 0 give runs (0, faces
    // 0–1), (1, face 2) and (0, face 3).
    for (uint32_t f = 0; f < numFaces; ++f) {
        if (attributeTable.empty() || attributeTable.back().attribId != attributes[f] ||
            attributeTable.back().faceStart + attributeTable.back().faceCount != f) {
            AttributeRange range;
            range.attribId = attributes[f];
            range.faceStart = f;
            attributeTable.push_back(range);
        }
        ++attributeTable.back().faceCount;
    }
    for (auto& range : attributeTable) {
        uint32_t lo = 0xFFFFFFFFu, hi = 0;
        // The vertex range spans the smallest to largest index the run uses: indices 4, 9, 6 give
        // vertexStart 4 and vertexCount 6.
        for (uint32_t i = range.faceStart * 3; i < (range.faceStart + range.faceCount) * 3; ++i) {
            lo = std::min(lo, indices[i]);
            hi = std::max(hi, indices[i]);
        }
        range.vertexStart = lo;
        range.vertexCount = hi - lo + 1;
    }
}

std::vector<VertexElement> DeviceMesh::GetDeclaration() const {
    std::vector<VertexElement> list = elements;
    list.push_back(VertexElementEnd());
    return list;
}

Result DeviceMesh::LockVertexBuffer(unsigned flags, void** data) {
    return vertexBuffer->Lock(0, 0, data, flags);
}
Result DeviceMesh::UnlockVertexBuffer() {
    return vertexBuffer->Unlock();
}
Result DeviceMesh::LockIndexBuffer(unsigned flags, void** data) {
    return indexBuffer->Lock(0, 0, data, flags);
}
Result DeviceMesh::UnlockIndexBuffer() {
    return indexBuffer->Unlock();
}

Result DeviceMesh::GetIndexBuffer(std::shared_ptr<DeviceIndexBuffer>& out) const {
    out = indexBuffer;
    return out ? Result::Ok : Result::Fail;
}

Result DeviceMesh::GetVertexBuffer(std::shared_ptr<DeviceVertexBuffer>& out) const {
    out = vertexBuffer;
    return out ? Result::Ok : Result::Fail;
}

int DeviceMesh::PositionOffset() const {
    return FindOffset(elements, DeclUsage::Position, 0);
}
int DeviceMesh::NormalOffset() const {
    return FindOffset(elements, DeclUsage::Normal, 0);
}

// adjacency receives three entries per face, one for each edge starting at corners 0, 1 and 2.
Result DeviceMesh::GenerateAdjacency(float epsilon, uint32_t* adjacency) const {
    if (adjacency == nullptr) return Result::InvalidCall;
    int position = PositionOffset();
    if (position < 0) return Result::Fail;
    // Weld vertices whose positions lie within epsilon, then pair faces that
    // share an edge in opposite directions.
    const uint8_t* data = vertexBuffer->Data();
    std::vector<uint32_t> weld(numVertices);
    std::iota(weld.begin(), weld.end(), 0);
    std::vector<uint32_t> order(numVertices);
    std::iota(order.begin(), order.end(), 0);
    auto x = [&](uint32_t v) {
        float p[3];
        ReadFloat3(data + v * stride + position, p);
        return p[0];
    };
    // Sorting by x lets the sweep stop at the first vertex more than epsilon further along x, so
    // only near neighbours are compared.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return x(a) < x(b); });
    for (size_t i = 0; i < order.size(); ++i) {
        float a[3];
        ReadFloat3(data + order[i] * stride + position, a);
        for (size_t j = i + 1; j < order.size(); ++j) {
            float b[3];
            ReadFloat3(data + order[j] * stride + position, b);
            if (b[0] - a[0] > epsilon) break;
            if (std::fabs(a[1] - b[1]) <= epsilon && std::fabs(a[2] - b[2]) <= epsilon)
                weld[order[j]] = std::min(weld[order[j]], weld[order[i]]);
        }
    }
    std::vector<uint32_t> indices = ReadIndices();
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> edges;
    for (uint32_t f = 0; f < numFaces; ++f)
        for (int e = 0; e < 3; ++e) {
            uint32_t a = weld[indices[f * 3 + e]], b = weld[indices[f * 3 + (e + 1) % 3]];
            // emplace keeps the first face stored for a directed edge, so a later face with the
            // same directed edge does not replace it.
            edges.emplace(std::make_pair(a, b), f);
        }
    for (uint32_t f = 0; f < numFaces; ++f)
        for (int e = 0; e < 3; ++e) {
            uint32_t a = weld[indices[f * 3 + e]], b = weld[indices[f * 3 + (e + 1) % 3]];
            // Faces are neighbours when one holds the edge a to b and the other b to a: face 0 (0,
            // 1, 2) and face 1 (2, 1, 3) give adjacency[1] = 1 for the edge from 1 to 2.
            auto it = edges.find(std::make_pair(b, a));
            adjacency[f * 3 + e] =
                (it != edges.end() && it->second != f) ? it->second : kNoAdjacentFace;
        }
    return Result::Ok;
}

Result DeviceMesh::OptimizeInplace(unsigned flags, const uint32_t*, uint32_t* adjacencyOut,
                                   uint32_t* faceRemap, uint32_t* vertexRemap) {
    std::vector<uint32_t> indices = ReadIndices();
    std::vector<uint32_t> faceOrder(numFaces);
    std::iota(faceOrder.begin(), faceOrder.end(), 0);
    // A stable sort keeps the original face order within each attribute id.
    if (flags & (MESHOPT_ATTRSORT | MESHOPT_VERTEXCACHE))
        std::stable_sort(faceOrder.begin(), faceOrder.end(),
                         [&](uint32_t a, uint32_t b) { return attributes[a] < attributes[b]; });

    // Vertices in order of first use; unused ones go (without COMPACT) to the end.
    const uint32_t unset = 0xFFFFFFFFu;
    std::vector<uint32_t> newIndexOf(numVertices, unset);
    std::vector<uint32_t> vertexOrder;
    // Without VERTEXCACHE or COMPACT, vertices keep their order and indices map to themselves.
    bool reorder = (flags & (MESHOPT_VERTEXCACHE | MESHOPT_COMPACT)) != 0;
    if (reorder) {
        // Faces [2, 0, 1] and [0, 3, 1] over 5 vertices give vertexOrder 2, 0, 1, 3, with vertex 4
        // appended unless COMPACT is set; the new indices become [0, 1, 2] and [1, 3, 2].
        for (uint32_t f : faceOrder)
            for (int k = 0; k < 3; ++k) {
                uint32_t v = indices[f * 3 + k];
                if (newIndexOf[v] == unset) {
                    newIndexOf[v] = static_cast<uint32_t>(vertexOrder.size());
                    vertexOrder.push_back(v);
                }
            }
        if (!(flags & MESHOPT_COMPACT))
            for (uint32_t v = 0; v < numVertices; ++v)
                if (newIndexOf[v] == unset) {
                    newIndexOf[v] = static_cast<uint32_t>(vertexOrder.size());
                    vertexOrder.push_back(v);
                }
    } else {
        vertexOrder.resize(numVertices);
        std::iota(vertexOrder.begin(), vertexOrder.end(), 0);
        std::iota(newIndexOf.begin(), newIndexOf.end(), 0);
    }

    std::vector<uint8_t> newVertices(vertexOrder.size() * stride);
    const uint8_t* old = vertexBuffer->Data();
    for (size_t i = 0; i < vertexOrder.size(); ++i)
        std::memcpy(&newVertices[i * stride], old + vertexOrder[i] * stride, stride);
    std::vector<uint32_t> newIndices(indices.size());
    std::vector<uint32_t> newAttributes(numFaces);
    for (uint32_t i = 0; i < numFaces; ++i) {
        uint32_t f = faceOrder[i];
        for (int k = 0; k < 3; ++k) newIndices[i * 3 + k] = newIndexOf[indices[f * 3 + k]];
        newAttributes[i] = attributes[f];
    }
    // Both remaps are indexed by new position and hold the old face or vertex found there.
    if (faceRemap) std::copy(faceOrder.begin(), faceOrder.end(), faceRemap);
    if (vertexRemap) std::copy(vertexOrder.begin(), vertexOrder.end(), vertexRemap);
    attributes = newAttributes;
    WriteVertices(newVertices);
    WriteIndices(newIndices);
    if (!vertexBuffer || !indexBuffer) return Result::Fail;
    // The table must be rebuilt from the rewritten indices, and adjacency is computed afterwards
    // so it describes the new face order.
    BuildAttributeTable();
    if (adjacencyOut) GenerateAdjacency(0.0f, adjacencyOut);
    return Result::Ok;
}

Result DeviceMesh::DrawSubset(uint32_t attribId) {
    // The first run whose id matches is bound and drawn; an id with no run returns Ok without
    // drawing.
    for (const auto& range : attributeTable) {
        if (range.attribId != attribId) continue;
        device->SetVertexDeclaration(declaration);
        device->SetStreamSource(0, vertexBuffer, 0, stride);
        device->SetIndices(indexBuffer);
        return device->DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, range.vertexStart,
                                            range.vertexCount, range.faceStart * 3,
                                            range.faceCount);
    }
    return Result::Ok;
}

Result DeviceMesh::CloneMesh(unsigned newOptions, const VertexElement* list,
                             const DevicePtr& target, std::shared_ptr<DeviceMesh>& out) const {
    out.reset();
    if (list == nullptr || !target) return Result::InvalidCall;
    std::vector<VertexElement> newElements;
    for (const VertexElement* e = list; !IsVertexElementEnd(*e); ++e) newElements.push_back(*e);
    unsigned newStride = 0;
    // The new stride is the furthest end of any element: Position at offset 0 (12 bytes) and
    // Normal at offset 12 (12 bytes) give 24.
    for (const auto& e : newElements)
        newStride = std::max<unsigned>(newStride, e.offset + DeclTypeSize(e.type));
    if (newStride == 0) return Result::InvalidCall;
    std::vector<uint8_t> vertices(numVertices * newStride, 0);
    const uint8_t* old = vertexBuffer->Data();
    // Data is copied by matching usage and usage index; new elements with no match stay
    // zero-filled.
    for (const auto& e : newElements) {
        int from = FindOffset(elements, e.usage, e.usageIndex);
        if (from < 0) continue;
        const VertexElement* source = nullptr;
        for (const auto& s : elements)
            if (s.usage == e.usage && s.usageIndex == e.usageIndex) source = &s;
        // Copying the smaller of the two sizes keeps each copy inside both the old and the new
        // element.
        unsigned bytes = std::min(DeclTypeSize(e.type), DeclTypeSize(source->type));
        for (unsigned v = 0; v < numVertices; ++v)
            std::memcpy(&vertices[v * newStride + e.offset], old + v * stride + from, bytes);
    }
    std::shared_ptr<DeviceMesh> mesh;
    // Create repeats all validation on the target device and may still switch to 32-bit indices.
    Result r = Create(target, newOptions, newElements, vertices, ReadIndices(), attributes, mesh);
    if (Failed(r)) return r;
    out = mesh;
    return Result::Ok;
}

Result ComputeNormals(DeviceMesh& mesh, const uint32_t*) {
    int position = mesh.PositionOffset();
    int normal = mesh.NormalOffset();
    if (position < 0 || normal < 0) return Result::InvalidCall;
    unsigned stride = mesh.GetNumBytesPerVertex();
    std::shared_ptr<DeviceVertexBuffer> vb;
    mesh.GetVertexBuffer(vb);
    // The whole vertex buffer is copied so that only the normal bytes change before it is written
    // back.
    std::vector<uint8_t> bytes(vb->Data(), vb->Data() + vb->Size());
    std::vector<float> sums(mesh.GetNumVertices() * 3, 0.0f);
    std::vector<uint32_t> indices = mesh.ReadIndices();
    for (size_t f = 0; f + 2 < indices.size(); f += 3) {
        float p[3][3];
        for (int k = 0; k < 3; ++k) ReadFloat3(&bytes[indices[f + k] * stride + position], p[k]);
        float a[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        float b[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        // The cross product of two edges is not normalized, so larger faces weigh more in each
        // vertex's sum.
        float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                      a[0] * b[1] - a[1] * b[0]};
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c) sums[indices[f + k] * 3 + c] += n[c];
    }
    for (unsigned v = 0; v < mesh.GetNumVertices(); ++v) {
        float* n = &sums[v * 3];
        float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // Vertices used by no face, or only by degenerate faces, get a zero normal.
        if (length > 0.0f)
            for (int c = 0; c < 3; ++c) n[c] /= length;
        std::memcpy(&bytes[v * stride + normal], n, 12);
    }
    mesh.WriteVertices(bytes);
    return Result::Ok;
}

Result ComputeBoundingBox(const void* firstPosition, unsigned count, unsigned stride, float min[3],
                          float max[3]) {
    // The stride must reach past the 12 bytes of one position, and the first vertex seeds both
    // corners so no sentinel values are needed.
    if (firstPosition == nullptr || count == 0 || stride < 12) return Result::InvalidCall;
    const auto* p = static_cast<const uint8_t*>(firstPosition);
    ReadFloat3(p, min);
    ReadFloat3(p, max);
    for (unsigned i = 1; i < count; ++i) {
        float v[3];
        ReadFloat3(p + i * stride, v);
        for (int c = 0; c < 3; ++c) {
            min[c] = std::min(min[c], v[c]);
            max[c] = std::max(max[c], v[c]);
        }
    }
    return Result::Ok;
}

}  // namespace Platform
