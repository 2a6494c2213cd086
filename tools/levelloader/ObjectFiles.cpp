/*
 * Parses the two kinds of object file into plain data. An object palette has one list of material
 * tags for each section after the first. An instance file gives one ObjectInstance per section.
 * Both readers open their file through OpenObjectFile, which logs the path and returns nullopt
 * when it cannot be read. Range and scale checks are left to ObjectDef.
 */
#include "tools/levelloader/ObjectFiles.h"

#include "INI/IniFile.h"
#include "tools/levelloader/RegularFile.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

namespace {

// method is used only to name the caller in the log line.
std::optional<Utility::IniFile> OpenObjectFile(const std::string& path, const char* method) {
    if (IsRegularFile(path)) {
        Utility::IniFile file(path);
        if (file.IsLoaded()) return file;
    }
    Utility::GfxLog().Write(Utility::LOG_ERROR, "%s: could not read \"%s\"", method, path.c_str());
    return std::nullopt;
}

}  // namespace

std::optional<ObjectPalette> ReadObjectPalette(const std::string& path) {
    const std::optional<Utility::IniFile> file = OpenObjectFile(path, "ObjectDef::ReadPalette");
    if (!file) return std::nullopt;

    // A numColors that is missing, not a number or negative becomes 0, which leaves every list
    // empty.
    int32_t numColors = 0;
    if (!Utility::IniFile::ConvertValue(file->GetString("CONFIG", "numColors"), numColors) ||
        numColors < 0) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "ObjectDef::ReadPalette: %s has no usable [CONFIG] numColors",
                                path.c_str());
        numColors = 0;
    }

    ObjectPalette palette;
    const std::vector<Utility::IniFile::Entry> headers = file->GetSections();
    // The loop starts at 1, so the first section returned by GetSections gives no list.
    for (std::size_t k = 1; k < headers.size(); ++k) {
        const std::string& section = headers[k].section;
        // A list is added for every section, even one that ends up empty, so list indices follow
        // section order.
        std::vector<int32_t>& list = palette.emplace_back();
        for (int32_t i = 0; i < numColors; ++i) {
            int32_t material = 0;
            const std::string key = std::to_string(i);
            // A list stops at its first missing or unconvertible key. For example, numColors 4
            // with only keys 0, 1 and 3 gives a list of 2, and key 3 is ignored.
            if (!file->HasKey(section, key) ||
                !Utility::IniFile::ConvertValue(file->GetString(section, key), material)) {
                Utility::GfxLog().Write(Utility::LOG_WARNING,
                                        "ObjectDef::ReadPalette: %s: list [%s] ends at key %s "
                                        "of %d",
                                        path.c_str(), section.c_str(), key.c_str(),
                                        static_cast<int>(numColors));
                break;
            }
            list.push_back(material);
        }
    }
    return palette;
}

std::optional<std::vector<ObjectInstance>> ReadObjectInstances(const std::string& path) {
    const std::optional<Utility::IniFile> file = OpenObjectFile(path, "ObjectDef::ReadInstances");
    if (!file) return std::nullopt;

    std::vector<ObjectInstance> instances;
    for (const Utility::IniFile::Entry& header : file->GetSections()) {
        const std::string& section = header.section;
        // Every section becomes an instance. Keys that GetValue does not find keep the
        // ObjectInstance's initial member values.
        ObjectInstance& instance = instances.emplace_back();
        instance.section = section;
        file->GetValue(section, "posX", instance.posX);
        file->GetValue(section, "posY", instance.posY);
        file->GetValue(section, "posZ", instance.posZ);
        file->GetValue(section, "scaleX", instance.scaleX);
        file->GetValue(section, "scaleY", instance.scaleY);
        file->GetValue(section, "scaleZ", instance.scaleZ);
        file->GetValue(section, "color", instance.color);
        file->GetValue(section, "texture", instance.texture);
    }
    return instances;
}

}  // namespace GameLogicView
