/*
 * Keeps a process-wide, reference-counted table of registered font files and makes FreeType fonts
 * from it by family name. CreateFont looks up a file in the table; DeviceFont then opens that file
 * again with its own library, sizes it, decides whether bold or italic must be synthesized, and
 * renders glyphs on demand into its atlas, printable ASCII first. Device loss and reset only leave
 * a note in the device's recording.
 */
#include "platform/gfx/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <strings.h>
#include <map>

#include "platform/gfx/GraphicsDevice.h"

namespace Platform {

namespace {

// count is the number of Add calls for the path not yet matched by Remove; the other fields come
// from the file's first face.
struct RegisteredFont {
    int count = 0;
    std::string family;
    bool bold = false;
    bool italic = false;
    int faces = 0;
};

// The process's font table: registered files by path.
class FontTable {
public:
    FontTable() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FontTable() {
        if (library) FT_Done_FreeType(library);
    }

    // A repeat registration only bumps the count and returns the face total read the first time.
    // Unreadable files are not stored, so removing them later returns false.
    int Add(const std::string& file) {
        auto it = fonts.find(file);
        if (it != fonts.end()) {
            ++it->second.count;
            return it->second.faces;
        }
        if (!library) return 0;
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0) return 0;
        RegisteredFont font;
        font.count = 1;
        font.family = face->family_name ? face->family_name : "";
        font.bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        font.italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
        font.faces = static_cast<int>(face->num_faces);
        FT_Done_Face(face);
        fonts[file] = font;
        return font.faces;
    }

    bool Remove(const std::string& file) {
        auto it = fonts.find(file);
        if (it == fonts.end()) return false;
        if (--it->second.count == 0) fonts.erase(it);
        return true;
    }

    // The file of a registered family, the one of that weight and slant when
    // registered; empty when none.
    std::string Find(const std::string& family, bool bold, bool italic) const {
        // Families compare without case. An exact weight and slant match returns at once;
        // otherwise the fallback is the first file of the family in path order, replaced by any
        // regular one. Example: only a bold file is registered and a normal-weight italic is
        // asked, so the bold file comes back and the font is slanted but not thickened.
        std::string any;
        for (const auto& entry : fonts) {
            if (strcasecmp(entry.second.family.c_str(), family.c_str()) != 0) continue;
            if (entry.second.bold == bold && entry.second.italic == italic) return entry.first;
            if (any.empty() || (!entry.second.bold && !entry.second.italic)) any = entry.first;
        }
        return any;
    }

private:
    FT_Library library = nullptr;
    std::map<std::string, RegisteredFont> fonts;
};

FontTable& Table() {
    static FontTable table;
    return table;
}

// Rounds 26.6 fixed point to the nearest pixel: 1000 (15.625 px) becomes 1032 >> 6 = 16.
int Pixels(FT_Pos value) {
    return static_cast<int>((value + 32) >> 6);
}

}  // namespace

int AddFontResource(const std::string& file) {
    return Table().Add(file);
}

bool RemoveFontResource(const std::string& file) {
    return Table().Remove(file);
}

struct DeviceFont::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    bool embolden = false;
    bool slant = false;
    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

DeviceFont::DeviceFont(DevicePtr d, FontDesc f) : device(std::move(d)), desc(std::move(f)) {
    // Until opened is moved into face, an early return frees it and leaves face null, so IsOpen
    // reports the failure.
    auto opened = std::make_unique<Face>();
    if (FT_Init_FreeType(&opened->library) != 0) {
        opened->library = nullptr;
        return;
    }
    if (FT_New_Face(opened->library, desc.file.c_str(), 0, &opened->face) != 0) {
        opened->face = nullptr;
        return;
    }
    FT_Face ft = opened->face;
    FT_Error sized;
    if (desc.height > 0) {
        // Like the system's fonts: a positive height is the cell, ascent plus descent.
        FT_Size_RequestRec request{FT_SIZE_REQUEST_TYPE_CELL, 0, desc.height * 64, 0, 0};
        sized = FT_Request_Size(ft, &request);
    } else {
        sized = FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(-desc.height));
    }
    if (sized != 0) return;
    // Style is synthesized only when the file itself lacks it.
    opened->embolden = desc.weight >= FW_BOLD && !(ft->style_flags & FT_STYLE_FLAG_BOLD);
    opened->slant = desc.italic && !(ft->style_flags & FT_STYLE_FLAG_ITALIC);
    ascent = Pixels(ft->size->metrics.ascender);
    descent = Pixels(-ft->size->metrics.descender);
    // Must precede the glyph loop, since GetGlyph reads the face through this member.
    face = std::move(opened);
    // Printable ASCII up front, so that texts of a frame rarely make the
    // glyph picture change (and split the sprite's batch) mid-frame.
    for (int code = 32; code < 127; ++code) GetGlyph(static_cast<uint8_t>(code));
}

DeviceFont::~DeviceFont() = default;

const Glyph& DeviceFont::GetGlyph(uint8_t code) {
    if (const Glyph* known = atlas.Find(code)) return *known;
    FT_Face ft = face->face;
    // Skipping embedded bitmaps keeps an outline that emboldening and obliquing can change; a
    // glyph that fails to load is stored empty with zero advance.
    if (FT_Load_Char(ft, code, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return atlas.Add(code, nullptr, 0, 0, 0, 0, 0, 0);
    FT_GlyphSlot slot = ft->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (face->embolden) FT_GlyphSlot_Embolden(slot);
        if (face->slant) FT_GlyphSlot_Oblique(slot);
    }
    // Read after emboldening, which can widen it, and before rendering, so a glyph that fails to
    // render still advances the pen.
    int advance = Pixels(slot->advance.x);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return atlas.Add(code, nullptr, 0, 0, 0, 0, 0, advance);
    const FT_Bitmap& bitmap = slot->bitmap;
    return atlas.Add(code, bitmap.buffer, static_cast<int>(bitmap.width),
                     static_cast<int>(bitmap.rows), bitmap.pitch, slot->bitmap_left,
                     slot->bitmap_top, advance);
}

Result DeviceFont::OnLostDevice() {
    if (device->IsRecording())
        device->Record("Font::OnLostDevice " + desc.faceName + " " + std::to_string(desc.height));
    return Result::Ok;
}

Result DeviceFont::OnResetDevice() {
    if (device->IsRecording())
        device->Record("Font::OnResetDevice " + desc.faceName + " " + std::to_string(desc.height));
    return Result::Ok;
}

Result CreateFont(const DevicePtr& device, int height, int, int weight, int, bool italic,
                  const std::string& faceName, std::shared_ptr<DeviceFont>& out) {
    // Cleared first so every failure leaves out empty; the width and mip level arguments are
    // ignored.
    out.reset();
    if (!device || height == 0) return Result::InvalidCall;
    std::string file = Table().Find(faceName, weight >= FW_BOLD, italic);
    if (file.empty()) return Result::NotAvailable;
    FontDesc desc;
    desc.height = height;
    desc.weight = weight;
    desc.italic = italic;
    desc.faceName = faceName;
    desc.file = file;
    auto font = std::make_shared<DeviceFont>(device, desc);
    if (!font->IsOpen()) return Result::Fail;
    out = font;
    return Result::Ok;
}

}  // namespace Platform
