#include "platform/gfx/Fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <strings.h>
#include <map>

namespace Platform {

namespace {

struct RegisteredFont {
    int count = 0;
    std::string family;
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

    // The file of a registered family, empty when none.
    std::string Find(const std::string& family) const {
        for (const auto& entry : fonts)
            if (strcasecmp(entry.second.family.c_str(), family.c_str()) == 0) return entry.first;
        return std::string();
    }

private:
    FT_Library library = nullptr;
    std::map<std::string, RegisteredFont> fonts;
};

FontTable& Table() {
    static FontTable table;
    return table;
}

}  // namespace

int AddFontResource(const std::string& file) {
    return Table().Add(file);
}

bool RemoveFontResource(const std::string& file) {
    return Table().Remove(file);
}

DeviceFont::DeviceFont(DevicePtr d, FontDesc f) : device(std::move(d)), desc(std::move(f)) {}
DeviceFont::~DeviceFont() = default;

Result CreateFont(const DevicePtr& device, int height, int, int weight, int, bool italic,
                  const std::string& faceName, std::shared_ptr<DeviceFont>& out) {
    out.reset();
    if (!device || height <= 0) return Result::InvalidCall;
    std::string file = Table().Find(faceName);
    if (file.empty()) return Result::NotAvailable;
    FontDesc desc;
    desc.height = height;
    desc.weight = weight;
    desc.italic = italic;
    desc.faceName = faceName;
    desc.file = file;
    out = std::make_shared<DeviceFont>(device, desc);
    return Result::Ok;
}

DeviceSprite::DeviceSprite(DevicePtr d) : device(std::move(d)) {}

Result CreateSprite(const DevicePtr& device, std::shared_ptr<DeviceSprite>& out) {
    out.reset();
    if (!device) return Result::InvalidCall;
    out = std::make_shared<DeviceSprite>(device);
    return Result::Ok;
}

}  // namespace Platform
