// Uploads into the engine's vertex and index buffers. Dynamic buffers are
// appended to without stalling the card and discarded only when they wrap.
#include <algorithm>
#include <cstring>

#include "Gfx/gfx_coretypes.h"

namespace Gfx {

namespace {

// Copies at most the locked bytes; an oversized list is cut, never written
// past the buffer.
bool Upload(Platform::DeviceBuffer& buffer, unsigned offset, unsigned size, unsigned flags,
            const void* data, size_t bytes) {
    // size 0 locks from offset to the end of the buffer; room is worked out the same way.
    void* target = nullptr;
    if (Platform::Failed(buffer.Lock(offset, size, &target, flags)) || !target) return false;
    unsigned room = size ? size : buffer.Size() - offset;
    if (bytes && data) std::memcpy(target, data, std::min<size_t>(bytes, room));
    buffer.Unlock();
    return true;
}

unsigned LockFlags(int position) {
    // A write at the start discards the old contents. Writes further on promise not to touch data
    // already in use, so the card need not stall.
    return position == 0 ? Platform::LOCK_DISCARD : Platform::LOCK_NOOVERWRITE;
}

}  // namespace

int VertexBuffer::Fill(const void* vertices, unsigned count, int primitives) {
    if (!buffer) return fillPosition;
    int position = fillPosition;
    size_t bytes = size_t(count) * stride;
    if (dynamic) {
        // Positions count primitives, each taking two vertices. With capacity 1000 and
        // fillPosition 480, 20 more primitives need 1000 vertices, which is not under capacity, so
        // the fill wraps to 0 and discards.
        if (static_cast<unsigned>((position + primitives) * 2) >= capacity)
            position = fillPosition = 0;
        if (!Upload(*buffer, position * 2 * stride, primitives * 2 * stride, LockFlags(position),
                    vertices, bytes))
            return position;
        fillPosition += primitives;
    } else if (!Upload(*buffer, 0, 0, 0, vertices, bytes)) {
        return position;
    }
    // Returns the first primitive of this fill, for the draw that follows.
    vertexCount = count;
    primitiveCount = primitives;
    return position;
}

int IndexBuffer::Fill(const std::vector<uint16_t>& indices, int primitives) {
    if (!buffer) return fillPosition;
    int position = fillPosition;
    size_t bytes = indices.size() * sizeof(uint16_t);
    if (dynamic) {
        if (static_cast<unsigned>((position + primitives) * 3) >= indexCount)
            position = fillPosition = 0;
        if (!Upload(*buffer, position * 6, primitives * 6, LockFlags(position), indices.data(),
                    bytes))
            return position;
        fillPosition += primitives;
    } else if (!Upload(*buffer, 0, 0, 0, indices.data(), bytes)) {
        return position;
    }
    usedIndices = static_cast<int>(indices.size());
    // The linked vertex buffer draws as many primitives as this index list holds.
    if (vertexBuffer) vertexBuffer->primitiveCount = primitives;
    return position;
}

}  // namespace Gfx
