/*
 * Packs one-byte coverage bitmaps into a single RGBA picture of fixed width, storing coverage as
 * alpha over white, left to right in rows with one pixel of padding around each glyph. Add places
 * a glyph, growing the picture downwards through Grow when a row would pass the bottom, and files
 * its metrics and rectangle in the map that Find reads. Texture rebuilds the device texture after
 * any Add that drew pixels.
 */
#include "platform/gfx/GlyphAtlas.h"

#include "platform/gfx/GraphicsDevice.h"

namespace Platform {

namespace {

constexpr int kPadding = 1;  // keeps neighbours out of filtered edges

}  // namespace

// The vector starts zeroed, so every pixel begins white with zero alpha.
GlyphAtlas::GlyphAtlas(int w) : width(w), height(64), pixels(static_cast<size_t>(w) * 64 * 4) {
    for (size_t i = 0; i < pixels.size(); i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
}

const Glyph* GlyphAtlas::Find(uint32_t code) const {
    auto found = glyphs.find(code);
    return found == glyphs.end() ? nullptr : &found->second;
}

// Doubles until the need is met, so 64 rows with a need of 150 become 256; new rows go at the end
// of the row-major buffer, so rectangles already handed out stay valid.
void GlyphAtlas::Grow(int neededHeight) {
    int grown = height;
    while (grown < neededHeight) grown *= 2;
    if (grown == height) return;
    pixels.resize(static_cast<size_t>(width) * grown * 4);
    for (size_t i = static_cast<size_t>(width) * height * 4; i < pixels.size(); i += 4) {
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
        pixels[i + 3] = 0;
    }
    height = grown;
}

const Glyph& GlyphAtlas::Add(uint32_t code, const uint8_t* coverage, int w, int h, int pitch,
                             int bearingX, int bearingY, int advance) {
    Glyph glyph;
    glyph.bearingX = bearingX;
    glyph.bearingY = bearingY;
    glyph.advance = advance;
    // A glyph wider than the picture is cut to it.
    if (w > width - 2 * kPadding) w = width - 2 * kPadding;
    if (w > 0 && h > 0 && coverage) {
        // A glyph whose padded width would pass the right edge starts a new row just below the
        // tallest glyph of the current one.
        if (rowX + w + 2 * kPadding > width) {
            rowY += rowHeight;
            rowX = 0;
            rowHeight = 0;
        }
        Grow(rowY + h + 2 * kPadding);
        int x = rowX + kPadding, y = rowY + kPadding;
        for (int row = 0; row < h; ++row) {
            const uint8_t* from = coverage + static_cast<ptrdiff_t>(row) * pitch;
            uint8_t* to = &pixels[(static_cast<size_t>(y + row) * width + x) * 4];
            for (int column = 0; column < w; ++column) to[column * 4 + 3] = from[column];
        }
        glyph.source = Rect{x, y, x + w, y + h};
        rowX += w + 2 * kPadding;
        if (h + 2 * kPadding > rowHeight) rowHeight = h + 2 * kPadding;
        changed = true;
    }
    // std::map never moves its elements, so the returned reference stays valid; a blank glyph gets
    // an empty source and leaves the cursor where it was.
    return glyphs[code] = glyph;
}

const std::shared_ptr<DeviceTexture>& GlyphAtlas::Texture(const DevicePtr& device) {
    if (changed || !texture) {
        std::shared_ptr<DeviceTexture> made;
        if (device && Succeeded(device->CreateTexture(width, height, pixels.data(), made)))
            texture = made;
        changed = false;
    }
    return texture;
}

}  // namespace Platform
