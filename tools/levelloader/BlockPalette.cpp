#include "tools/levelloader/BlockPalette.h"

#include "INI/IniFile.h"
#include "tools/levelloader/RegularFile.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

bool ReadBlockPalette(const std::string& path, BlockPalette& out) {
    out.clear();
    if (!IsRegularFile(path)) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "LevelLoader::LoadPalette: could not read palette \"%s\"",
                                path.c_str());
        return false;
    }
    const Utility::IniFile file(path);
    if (!file.IsLoaded()) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "LevelLoader::LoadPalette: could not read palette \"%s\"",
                                path.c_str());
        return false;
    }

    out.resize(file.GetSectionNames().size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::string section = std::to_string(i);
        const std::size_t count = file.GetSection(section).size();
        for (std::size_t j = 0; j < count; ++j) {
            const std::string key = std::to_string(j);
            const std::string text = file.GetString(section, key);
            int material = 0;
            if (!file.HasKey(section, key) || !Utility::IniFile::ConvertValue(text, material)) {
                Utility::GfxLog().Write(Utility::LOG_WARNING,
                                        "LevelLoader::LoadPalette: %s: list %s has no material "
                                        "at key %s; left out",
                                        path.c_str(), section.c_str(), key.c_str());
                continue;
            }
            out[i].push_back(material);
        }
    }
    return true;
}

}  // namespace GameLogicView
