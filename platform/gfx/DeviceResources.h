#pragma once
// Resources made by a GraphicsDevice. Each keeps its device alive and holds a
// processor-side copy of its data; a backend may attach a native object that
// mirrors the data on the graphics card.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/DeviceTypes.h"

namespace Platform {

class GraphicsDevice;
using DevicePtr = std::shared_ptr<GraphicsDevice>;

// Backend mirror of a buffer's bytes.
class NativeBuffer {
public:
    virtual ~NativeBuffer() = default;
    // Copies bytes [offset, offset + size) of data (the whole buffer) to the card.
    virtual void Upload(const uint8_t* data, unsigned totalSize, unsigned offset, unsigned size,
                        bool discard) = 0;
};

struct BufferDesc {
    Format format = Format::Unknown;  // index format, Unknown for vertex buffers
    unsigned usage = 0;
    Pool pool = Pool::Managed;
    unsigned size = 0;  // bytes
};

class DeviceBuffer {
public:
    DeviceBuffer(DevicePtr device, const BufferDesc& desc, std::unique_ptr<NativeBuffer> native);
    virtual ~DeviceBuffer();
    DeviceBuffer(const DeviceBuffer&) = delete;
    DeviceBuffer& operator=(const DeviceBuffer&) = delete;

    // size 0 with offset 0 locks the whole buffer.
    Result Lock(unsigned offset, unsigned size, void** data, unsigned flags);
    Result Unlock();
    Result GetDesc(BufferDesc& out) const;

    const uint8_t* Data() const { return bytes.data(); }
    unsigned Size() const { return desc.size; }
    NativeBuffer* Native() const { return native.get(); }
    const DevicePtr& GetDevice() const { return device; }

private:
    DevicePtr device;
    BufferDesc desc;
    std::vector<uint8_t> bytes;
    std::unique_ptr<NativeBuffer> native;
    bool locked = false;
    unsigned lockOffset = 0;
    unsigned lockSize = 0;
    unsigned lockFlags = 0;
};

class DeviceVertexBuffer : public DeviceBuffer {
public:
    using DeviceBuffer::DeviceBuffer;
};

class DeviceIndexBuffer : public DeviceBuffer {
public:
    using DeviceBuffer::DeviceBuffer;
};

class VertexDeclaration {
public:
    VertexDeclaration(DevicePtr device, std::vector<VertexElement> elements);
    // Elements without the closing end marker.
    const std::vector<VertexElement>& Elements() const { return elements; }
    // Bytes a vertex of stream 0 needs at least.
    unsigned VertexSize() const;

private:
    DevicePtr device;
    std::vector<VertexElement> elements;
};

// Backend mirror of a texture.
class NativeTexture {
public:
    virtual ~NativeTexture() = default;
};

struct TextureDesc {
    int width = 0;
    int height = 0;
    int levels = 0;
    Format format = Format::A8R8G8B8;
    Pool pool = Pool::Managed;
};

class DeviceTexture {
public:
    DeviceTexture(DevicePtr device, const TextureDesc& desc, std::unique_ptr<NativeTexture> native);
    const TextureDesc& GetDesc() const { return desc; }
    NativeTexture* Native() const { return native.get(); }

private:
    DevicePtr device;
    TextureDesc desc;
    std::unique_ptr<NativeTexture> native;
};

}  // namespace Platform
