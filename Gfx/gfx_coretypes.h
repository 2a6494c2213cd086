#pragma once
// Small wrappers around the device's resources, each handed out shared: the
// asset tag or font id with the resource, and for buffers the description the
// models draw with.
#include <memory>
#include <string>
#include <vector>

#include "Gfx/gfx_vertexdecls.h"
#include "platform/gfx/DeviceResources.h"
#include "platform/gfx/Fonts.h"
#include "platform/gfx/Mesh.h"
#include "util/GeometryVector.h"

namespace Gfx {

class Texture {
public:
    Texture(int id, std::shared_ptr<Platform::DeviceTexture> texture);
    int GetId() const { return id; }
    std::shared_ptr<Platform::DeviceTexture> GetTexture() const { return texture; }

private:
    int id;
    std::shared_ptr<Platform::DeviceTexture> texture;
};

class Sprite {
public:
    Sprite(int id, std::shared_ptr<Platform::DeviceSprite> sprite);
    int GetId() const { return id; }
    std::shared_ptr<Platform::DeviceSprite> GetSprite() const { return sprite; }

private:
    int id;
    std::shared_ptr<Platform::DeviceSprite> sprite;
};

class Font {
public:
    Font(int id, std::shared_ptr<Platform::DeviceFont> font, const std::string& fontFile);
    // Unregisters the font file, then lets go of the font.
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    int GetId() const { return id; }
    std::shared_ptr<Platform::DeviceFont> GetFont() const { return font; }
    const std::string& GetFontFile() const { return fontFile; }

private:
    int id;
    std::shared_ptr<Platform::DeviceFont> font;
    std::string fontFile;
};

class VertexBuffer {
public:
    // Takes the buffer and its description; logs and keeps the defaults when
    // the buffer is missing or cannot describe itself.
    void Create(std::shared_ptr<Platform::DeviceVertexBuffer> buffer, VertexDeclPtr declaration,
                Platform::PrimitiveType primitiveType, Platform::Pool pool, bool dynamic,
                unsigned stride);
    // Uploads vertexCount vertices of the buffer's format (two per primitive,
    // the quad layout, in a dynamic buffer) and returns the first primitive
    // written. Nothing beyond the locked range is copied.
    int Fill(const void* vertices, unsigned vertexCount, int primitives);

    int fillPosition = 0;
    bool dynamic = false;
    std::shared_ptr<Platform::DeviceVertexBuffer> buffer;
    VertexDeclPtr declaration;
    unsigned capacity = 0;
    unsigned vertexCount = 0;
    unsigned stride = 0;
    Platform::PrimitiveType primitiveType = Platform::PrimitiveType::TriangleList;
    int primitiveCount = 0;
    Platform::Pool pool = Platform::Pool::Managed;
};

class IndexBuffer {
public:
    IndexBuffer() = default;
    // Lets go of the vertex buffer first, then of the index buffer.
    ~IndexBuffer();
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    void Create(std::shared_ptr<Platform::DeviceIndexBuffer> buffer,
                std::shared_ptr<VertexBuffer> vertexBuffer, Platform::Pool pool, bool dynamic);
    // Uploads a list of triangles' indices and returns the first primitive
    // written; a dynamic buffer appends until it wraps. Nothing beyond the
    // locked range is copied.
    int Fill(const std::vector<uint16_t>& indices, int primitives);

    uint16_t baseVertex = 0;
    int fillPosition = 0;
    bool dynamic = false;
    std::shared_ptr<Platform::DeviceIndexBuffer> buffer;
    std::shared_ptr<VertexBuffer> vertexBuffer;
    unsigned indexCount = 0;
    int usedIndices = 0;
    Platform::Pool pool = Platform::Pool::Managed;
};

class Mesh {
public:
    // Stores the mesh; Prepare makes it ready to draw.
    explicit Mesh(std::shared_ptr<Platform::DeviceMesh> mesh);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Optimize, then fresh normals, then the bounding box.
    void Prepare();
    bool Optimize();
    bool GenerateBoundingBox();

    Geometry::Float3 min;
    Geometry::Float3 max;
    std::shared_ptr<Platform::DeviceMesh> mesh;
    // Read-back copy in the static vertex layout (filled by the model layer).
    std::shared_ptr<Platform::DeviceMesh> readBack;
};

}  // namespace Gfx
