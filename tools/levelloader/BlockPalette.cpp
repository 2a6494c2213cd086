/*
 * Reads a block palette INI file into one list of integer material tags per section, and
 * optionally each list's ActorType string. Sections are addressed by index as "0", "1", ..., and
 * how many material keys to try is found by counting a section's keys other than ActorType, so the
 * keys are expected to run from 0 without gaps.
 */
#include "tools/levelloader/BlockPalette.h"

#include "INI/IniFile.h"
#include "tools/levelloader/RegularFile.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

namespace {

const char* const kListTypeKey = "ActorType";

// Keys other than ActorType are material keys; their count sets how many indices are tried.
std::size_t CountMaterialKeys(const std::vector<Utility::IniFile::Entry>& entries) {
    std::size_t count = 0;
    for (const Utility::IniFile::Entry& entry : entries) {
        if (entry.key != kListTypeKey) ++count;
    }
    return count;
}

}  // namespace

bool ReadBlockPalette(const std::string& path, BlockPalette& out,
                      std::vector<std::string>* listTypes) {
    // Both outputs are cleared first, so a failed read leaves them empty.
    out.clear();
    if (listTypes != nullptr) listTypes->clear();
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

    // The list count comes from how many sections there are, not their names: sections "0" and "7"
    // give two lists, and list 1 is read from a section "1" that the file lacks.
    out.resize(file.GetSectionNames().size());
    if (listTypes != nullptr) listTypes->resize(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::string section = std::to_string(i);
        if (listTypes != nullptr) (*listTypes)[i] = file.GetString(section, kListTypeKey);
        const std::size_t count = CountMaterialKeys(file.GetSection(section));
        // Keys are tried from 0 to count - 1; keys 0, 1 and 3 give count 3, so 0 and 1 are read, 2
        // is logged as missing and 3 is never reached.
        for (std::size_t j = 0; j < count; ++j) {
            const std::string key = std::to_string(j);
            const std::string text = file.GetString(section, key);
            int material = 0;
            if (!file.HasKey(section, key) || !Utility::IniFile::ConvertValue(text, material)) {
                Utility::GfxLog().Write(Utility::LOG_WARNING,
                                        "LevelLoader::LoadPalette: %s: list %s has no material "
                                        "at key %s; left out",
                                        path.c_str(), section.c_str(), key.c_str());
                // A bad entry is skipped, not stored as 0, so later materials move down one place
                // in the list.
                continue;
            }
            out[i].push_back(material);
        }
    }
    return true;
}

}  // namespace GameLogicView
