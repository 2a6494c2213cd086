#pragma once
// Indexed triangle meshes with an attribute (material) id per face, loaded
// from DirectX .x files, optimised, cloned into other vertex layouts and drawn
// subset by subset.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/DeviceResources.h"

struct aiScene;

namespace Platform {

// Mesh options.
enum : unsigned { MESH_32BIT = 0x1, MESH_MANAGED = 0x220 };
// Optimisation flags.
enum : unsigned {
    MESHOPT_COMPACT = 0x01000000,
    MESHOPT_ATTRSORT = 0x02000000,
    MESHOPT_VERTEXCACHE = 0x04000000,
};
constexpr uint32_t kNoAdjacentFace = 0xFFFFFFFFu;

struct AttributeRange {
    uint32_t attribId = 0;
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
    uint32_t vertexStart = 0;
    uint32_t vertexCount = 0;
};

class DeviceMesh {
public:
    // vertices: numVertices * stride bytes in the layout of elements (stream 0);
    // indices: three per face; attributes: one per face.
    static Result Create(const DevicePtr& device, unsigned options,
                         const std::vector<VertexElement>& elements,
                         const std::vector<uint8_t>& vertices, const std::vector<uint32_t>& indices,
                         const std::vector<uint32_t>& attributes, std::shared_ptr<DeviceMesh>& out);

    unsigned GetNumFaces() const { return numFaces; }
    unsigned GetNumVertices() const { return numVertices; }
    unsigned GetNumBytesPerVertex() const { return stride; }
    unsigned GetOptions() const { return options; }
    // Elements followed by VertexElementEnd().
    std::vector<VertexElement> GetDeclaration() const;
    const DevicePtr& GetDevice() const { return device; }

    Result LockVertexBuffer(unsigned flags, void** data);
    Result UnlockVertexBuffer();
    Result LockIndexBuffer(unsigned flags, void** data);
    Result UnlockIndexBuffer();
    Result GetIndexBuffer(std::shared_ptr<DeviceIndexBuffer>& out) const;
    Result GetVertexBuffer(std::shared_ptr<DeviceVertexBuffer>& out) const;
    std::vector<AttributeRange> GetAttributeTable() const { return attributeTable; }

    // Three neighbours per face (kNoAdjacentFace where an edge is open);
    // vertices closer than epsilon count as one.
    Result GenerateAdjacency(float epsilon, uint32_t* adjacency) const;
    Result OptimizeInplace(unsigned flags, const uint32_t* adjacencyIn, uint32_t* adjacencyOut,
                           uint32_t* faceRemap, uint32_t* vertexRemap);
    // Draws the faces of one attribute id; nothing when there are none.
    Result DrawSubset(uint32_t attribId);
    // A copy in another vertex layout: elements found in both are copied,
    // the rest are zero.
    Result CloneMesh(unsigned newOptions, const VertexElement* elements, const DevicePtr& target,
                     std::shared_ptr<DeviceMesh>& out) const;

    // Position (and normal) element offsets; -1 when absent.
    int PositionOffset() const;
    int NormalOffset() const;

    // Faces' vertex indices, read from the index buffer.
    std::vector<uint32_t> ReadIndices() const;
    // Replaces the vertex data (same layout) and returns the uploaded copy.
    void WriteVertices(const std::vector<uint8_t>& bytes);

private:
    DeviceMesh() = default;
    void BuildAttributeTable();
    void WriteIndices(const std::vector<uint32_t>& indices);

    DevicePtr device;
    unsigned options = 0;
    std::vector<VertexElement> elements;
    std::shared_ptr<VertexDeclaration> declaration;
    std::shared_ptr<DeviceVertexBuffer> vertexBuffer;
    std::shared_ptr<DeviceIndexBuffer> indexBuffer;
    std::vector<uint32_t> attributes;
    std::vector<AttributeRange> attributeTable;
    unsigned numFaces = 0;
    unsigned numVertices = 0;
    unsigned stride = 0;
};

// Loads every mesh of a .x file into one mesh (frame transforms applied,
// material index as attribute id) with position, normal and texture
// coordinate 0. Fails with a message in error.
Result LoadMeshFromX(const std::string& file, unsigned options, const DevicePtr& device,
                     std::vector<uint32_t>* adjacency, std::shared_ptr<DeviceMesh>& out,
                     std::string* error = nullptr);
// The same from a scene assimp has already imported; file names it in errors.
Result MeshFromScene(const aiScene& scene, const std::string& file, unsigned options,
                     const DevicePtr& device, std::vector<uint32_t>* adjacency,
                     std::shared_ptr<DeviceMesh>& out, std::string* error = nullptr);

// Recomputes vertex normals from the faces (area weighted).
Result ComputeNormals(DeviceMesh& mesh, const uint32_t* adjacency);

// Box around count positions spaced stride bytes apart.
Result ComputeBoundingBox(const void* firstPosition, unsigned count, unsigned stride, float min[3],
                          float max[3]);

}  // namespace Platform
