#pragma once
// Screen-space drawing of texture rectangles in batches, as text is drawn:
// between Begin and End every Draw queues one quad, placed by the current
// transform (pixels, row vectors); End draws them all, grouped by texture.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/DeviceResources.h"
#include "platform/gfx/Effect.h"

namespace Platform {

// A rectangle in whole pixels: left and top inside, right and bottom outside.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Begin flags.
enum : unsigned { SPRITE_ALPHABLEND = 0x10, SPRITE_SORT_TEXTURE = 0x20 };

// One queued rectangle: its four corners on the screen, in pixels (top left,
// top right, bottom left, bottom right), with its texture rectangle.
struct SpriteQuad {
    std::shared_ptr<DeviceTexture> texture;
    float x[4];
    float y[4];
    Rect source;
    uint32_t colour;  // a << 24 | r << 16 | g << 8 | b
};

class DeviceSprite {
public:
    explicit DeviceSprite(DevicePtr device);
    ~DeviceSprite();
    DeviceSprite(const DeviceSprite&) = delete;
    DeviceSprite& operator=(const DeviceSprite&) = delete;

    Result Begin(unsigned flags);
    Result SetTransform(const DeviceMatrix& transform);
    // Queues the source rectangle of the texture with its top left corner at
    // (x, y) before the transform, one pixel per texel.
    Result Draw(const std::shared_ptr<DeviceTexture>& texture, const Rect& source, float x, float y,
                uint32_t colour);
    Result End();

    // The vertex buffer is kept by the device across a loss: nothing to do.
    Result OnLostDevice();
    Result OnResetDevice();

    // The quads the last End drew, in drawing order.
    const std::vector<SpriteQuad>& LastBatch() const { return drawn; }

private:
    Result MakeDrawingObjects(size_t vertices);

    DevicePtr device;
    bool begun = false;
    unsigned flags = 0;
    DeviceMatrix transform;
    std::vector<SpriteQuad> queued;
    std::vector<SpriteQuad> drawn;
    std::shared_ptr<DeviceEffect> effect;
    std::shared_ptr<VertexDeclaration> declaration;
    std::shared_ptr<DeviceVertexBuffer> vertices;
    size_t vertexCapacity = 0;
};

Result CreateSprite(const DevicePtr& device, std::shared_ptr<DeviceSprite>& out);

}  // namespace Platform
