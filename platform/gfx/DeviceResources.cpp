/*
 * Keeps buffer bytes in processor memory and hands out pointers into them between Lock and Unlock.
 * Unlock pushes the locked range to the backend mirror, and vertex declarations report their
 * stream 0 size.
 */
#include "platform/gfx/DeviceResources.h"

#include <cstdio>

#include "platform/gfx/GraphicsDevice.h"

namespace Platform {

DeviceBuffer::DeviceBuffer(DevicePtr d, const BufferDesc& dsc, std::unique_ptr<NativeBuffer> n)
    : device(std::move(d)), desc(dsc), bytes(dsc.size), native(std::move(n)) {}

DeviceBuffer::~DeviceBuffer() = default;

Result DeviceBuffer::Lock(unsigned offset, unsigned size, void** data, unsigned flags) {
    if (data == nullptr || locked) return Result::InvalidCall;
    if (offset == 0 && size == 0) size = desc.size;
    // The check is written as size > desc.size - offset after offset has been bounded, so the sum
    // cannot overflow. Example: a 100-byte buffer locked at offset 90 allows at most 10 bytes.
    if (offset > desc.size || size > desc.size - offset) return Result::InvalidCall;
    if (device->IsRecording()) {
        char line[96];
        std::snprintf(line, sizeof(line), "Lock %u %u%s%s", offset, size,
                      (flags & LOCK_DISCARD) ? " DISCARD" : "",
                      (flags & LOCK_NOOVERWRITE) ? " NOOVERWRITE" : "");
        device->Record(line);
    }
    locked = true;
    lockOffset = offset;
    lockSize = size;
    lockFlags = flags;
    *data = bytes.data() + offset;
    return Result::Ok;
}

Result DeviceBuffer::Unlock() {
    if (!locked) return Result::InvalidCall;
    locked = false;
    // Read-only locks and zero-byte locks upload nothing. The whole buffer is passed along with
    // the locked range.
    if (native && !(lockFlags & LOCK_READONLY) && lockSize > 0)
        native->Upload(bytes.data(), desc.size, lockOffset, lockSize, lockFlags & LOCK_DISCARD);
    return Result::Ok;
}

Result DeviceBuffer::GetDesc(BufferDesc& out) const {
    out = desc;
    return Result::Ok;
}

VertexDeclaration::VertexDeclaration(DevicePtr d, std::vector<VertexElement> e)
    : device(std::move(d)), elements(std::move(e)) {}

unsigned VertexDeclaration::VertexSize() const {
    unsigned size = 0;
    for (const auto& e : elements)
        if (e.stream == 0 && e.offset + DeclTypeSize(e.type) > static_cast<int>(size))
            size = e.offset + DeclTypeSize(e.type);
    return size;
}

DeviceTexture::DeviceTexture(DevicePtr d, const TextureDesc& dsc, std::unique_ptr<NativeTexture> n)
    : device(std::move(d)), desc(dsc), native(std::move(n)) {}

}  // namespace Platform
