#pragma once
// The glyphs of one font packed in rows into one picture, white with the
// glyph's coverage as alpha, and the texture made from it. The picture grows
// downwards as glyphs come; places already given never move.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/gfx/DeviceResources.h"
#include "platform/gfx/Sprite.h"

namespace Platform {

struct Glyph {
    Rect source;       // in the picture; empty for blank glyphs
    int bearingX = 0;  // from the pen to the left edge, pixels
    int bearingY = 0;  // from the baseline up to the top edge, pixels
    int advance = 0;   // pen movement, pixels
};

class GlyphAtlas {
public:
    explicit GlyphAtlas(int width = 512);

    const Glyph* Find(uint32_t code) const;
    // Copies a coverage bitmap (one byte a pixel, rows pitch bytes apart) in.
    const Glyph& Add(uint32_t code, const uint8_t* coverage, int width, int height, int pitch,
                     int bearingX, int bearingY, int advance);

    // The texture of the picture as it is now; remade after glyphs came.
    const std::shared_ptr<DeviceTexture>& Texture(const DevicePtr& device);

    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<uint8_t>& Pixels() const { return pixels; }

private:
    void Grow(int neededHeight);

    int width;
    int height;
    std::vector<uint8_t> pixels;  // rgba
    int rowX = 0;                 // where the next glyph of the current row goes
    int rowY = 0;
    int rowHeight = 0;
    std::map<uint32_t, Glyph> glyphs;
    std::shared_ptr<DeviceTexture> texture;
    bool changed = true;
};

}  // namespace Platform
