#pragma once
// Font files registered with the process (like the system's font table) and
// fonts made from them by face name, through FreeType. A font lays text out
// and queues its glyphs on a sprite.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/DeviceResources.h"
#include "platform/gfx/GlyphAtlas.h"
#include "platform/gfx/Sprite.h"

namespace Platform {

// Registers a font file; returns the number of faces it holds, 0 when the
// file is no font FreeType can read. Each registration needs one removal.
int AddFontResource(const std::string& file);
// False when the file was not registered.
bool RemoveFontResource(const std::string& file);

enum : int { FW_NORMAL = 400, FW_BOLD = 700 };

// Text format bits of DrawText.
enum : unsigned {
    DT_TOP = 0x0,
    DT_LEFT = 0x0,
    DT_CENTER = 0x1,
    DT_RIGHT = 0x2,
    DT_VCENTER = 0x4,  // the whole block of lines, centred in the rectangle
    DT_BOTTOM = 0x8,
    DT_WORDBREAK = 0x10,  // lines break between words to fit the width
    DT_SINGLELINE = 0x20,
    DT_NOCLIP = 0x100,
    DT_CALCRECT = 0x400,  // measures only
};

struct FontDesc {
    int height = 0;  // pixels: ascent plus descent; negative: the em size
    int weight = FW_NORMAL;
    bool italic = false;
    std::string faceName;
    std::string file;  // the registered file the face comes from
};

class DeviceFont {
public:
    // Opens the face of desc.file; IsOpen tells whether that worked.
    DeviceFont(DevicePtr device, FontDesc desc);
    ~DeviceFont();
    DeviceFont(const DeviceFont&) = delete;
    DeviceFont& operator=(const DeviceFont&) = delete;

    bool IsOpen() const { return face != nullptr; }
    const FontDesc& GetDesc() const { return desc; }
    int Ascent() const { return ascent; }
    int LineHeight() const { return ascent + descent; }

    // Lays count bytes of text (all when negative; each byte one Latin-1
    // character) out in rect by the format and queues the glyphs on the
    // sprite in colour (a << 24 | r << 16 | g << 8 | b). With DT_CALCRECT it
    // only sets rect's right and bottom to fit the text. Returns the height
    // of the text, 0 on failure.
    int DrawText(DeviceSprite* sprite, const char* text, int count, Rect* rect, unsigned format,
                 uint32_t colour);

    // Glyph pictures are kept by the device across a loss: nothing to do.
    Result OnLostDevice();
    Result OnResetDevice();

private:
    struct Face;
    const Glyph& GetGlyph(uint8_t code);
    int Width(const std::string& line);

    DevicePtr device;
    FontDesc desc;
    std::unique_ptr<Face> face;
    int ascent = 0;
    int descent = 0;
    GlyphAtlas atlas;
};

// A font of a registered family; fails when no registered file holds it. A
// registered file of the family with the asked weight and slant is taken
// first; without one, bold and italic are made from the regular face.
Result CreateFont(const DevicePtr& device, int height, int width, int weight, int mipLevels,
                  bool italic, const std::string& faceName, std::shared_ptr<DeviceFont>& out);

}  // namespace Platform
