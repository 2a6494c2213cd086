/*
 * Places one level object from its definition INI. Load checks that the file has more than two
 * sections and reads the object palette that [CONFIG] names, resolved relative to the objects
 * folder. It then settles the palette choice and the actor type. Every section after the second
 * names an instance file, which ReadInstances turns into one batch of create requests. Problems
 * found before the instance files make Load return false; a bad instance section is logged and
 * skipped without failing the load.
 */
#include "tools/levelloader/ObjectDef.h"

#include <vector>

#include "INI/IniFile.h"
#include "gamelogic/Actor.h"
#include "gamelogic/VumbaGameLogic.h"
#include "tools/levelloader/ActorTypeNames.h"
#include "tools/levelloader/ObjectsFile.h"
#include "tools/levelloader/RegularFile.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

namespace {

// Every object part is put on team 1 with state tag 0.
constexpr uint8_t kObjectTeam = 1;
constexpr uint32_t kObjectStateTag = 0;
// The first two sections of a definition are headers. Instance sections start at index 2.
constexpr int kHeadersBeforeInstances = 2;

// An empty ActorType name quietly means massless_box. Only a name that is given but unknown is
// logged.
const ActorType& ObjectActorType(const std::string& path, const std::string& name) {
    if (name.empty()) return ActorTypes::MasslessBox();
    if (const ActorType* type = FindActorType(name)) return *type;
    Utility::GfxLog().Write(Utility::LOG_WARNING,
                            "ObjectDef::Load: %s: ActorType \"%s\" is no actor type; using "
                            "massless_box",
                            path.c_str(), name.c_str());
    return ActorTypes::MasslessBox();
}

}  // namespace

bool ObjectDef::Load(ObjectsFile& objects, const std::string& path, int X, int Z, int T) {
    const Utility::IniFile definition(IsRegularFile(path) ? path : std::string());
    if (!definition.IsLoaded()) {
        Utility::GfxLog().Write(Utility::LOG_ERROR, "ObjectDef::Load: could not read \"%s\"",
                                path.c_str());
        return false;
    }
    const std::vector<Utility::IniFile::Entry> headers = definition.GetSections();
    // For example, a file holding only [CONFIG] and one other section has 2 sections, and so
    // places nothing.
    if (headers.size() <= kHeadersBeforeInstances) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "ObjectDef::Load: %s names no instance files (the first two "
                                "sections are passed over)",
                                path.c_str());
        return false;
    }

    ObjectPalette palette;
    if (!ReadPalette(objects.GetFolder() + definition.GetString("CONFIG", "palette"), palette)) {
        return false;
    }
    // The choice starts from the ObjectsFile's current value. A convertible paletteChoice in the
    // definition replaces that value, and later definitions loaded through the same ObjectsFile
    // start from it.
    int32_t choice = objects.GetPaletteChoice();
    if (Utility::IniFile::ConvertValue(definition.GetString("CONFIG", "paletteChoice"), choice)) {
        objects.SetPaletteChoice(choice);
    }
    // A palette with no lists rejects every choice, including 0.
    if (choice < 0 || static_cast<std::size_t>(choice) >= palette.size()) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "ObjectDef::Load: %s: paletteChoice %d is not one of the %d "
                                "lists of its palette",
                                path.c_str(), static_cast<int>(choice),
                                static_cast<int>(palette.size()));
        return false;
    }
    const ActorType& actorType = ObjectActorType(path, definition.GetString("CONFIG", "ActorType"));

    // A section without a file key is skipped. Load still returns true even when no instance file
    // can be read.
    for (std::size_t i = kHeadersBeforeInstances; i < headers.size(); ++i) {
        const std::string file = definition.GetString(headers[i].section, "file");
        if (file.empty()) {
            Utility::GfxLog().Write(Utility::LOG_ERROR,
                                    "ObjectDef::Load: %s: section [%s] names no file", path.c_str(),
                                    headers[i].section.c_str());
            continue;
        }
        ReadInstances(objects, objects.GetFolder() + file, X, T, Z, actorType, palette);
    }
    return true;
}

bool ObjectDef::ReadPalette(const std::string& path, ObjectPalette& out) {
    std::optional<ObjectPalette> palette = ReadObjectPalette(path);
    if (!palette) {
        out.clear();
        return false;
    }
    out = std::move(*palette);
    return true;
}

void ObjectDef::ReadInstances(ObjectsFile& objects, const std::string& path, int X, int T, int Z,
                              const ActorType& actorType, const ObjectPalette& palette) {
    // An unreadable instance file places nothing. The failure has already been logged by
    // OpenObjectFile.
    const std::optional<std::vector<ObjectInstance>> instances = ReadObjectInstances(path);
    if (!instances) return;
    const int32_t choice = objects.GetPaletteChoice();
    // The choice is checked again because ReadInstances is public and can be called without going
    // through Load.
    if (choice < 0 || static_cast<std::size_t>(choice) >= palette.size()) return;
    const std::vector<int32_t>& colours = palette[choice];

    std::vector<ActorCreateParams> requests;
    for (const ObjectInstance& instance : *instances) {
        if (instance.color < 0 || static_cast<std::size_t>(instance.color) >= colours.size()) {
            Utility::GfxLog().Write(Utility::LOG_ERROR,
                                    "ObjectDef::ReadInstances: %s: [%s] color %d is not in "
                                    "palette list %d of %d entries; part skipped",
                                    path.c_str(), instance.section.c_str(),
                                    static_cast<int>(instance.color), static_cast<int>(choice),
                                    static_cast<int>(colours.size()));
            continue;
        }
        // The test is written in negated form so that a NaN scale is rejected too.
        if (!(instance.scaleX > 0.0f && instance.scaleY > 0.0f && instance.scaleZ > 0.0f)) {
            Utility::GfxLog().Write(Utility::LOG_ERROR,
                                    "ObjectDef::ReadInstances: %s: [%s] has a scale that is not "
                                    "above 0; part skipped",
                                    path.c_str(), instance.section.c_str());
            continue;
        }
        ActorCreateParams request;
        // The position is the centre of the part: its corner offset by the cell plus half its
        // scale. For example, posX 2, X -5 and scaleX 4 give -3 + 2 = -1.
        request.position =
            Geometry::Vector3{static_cast<float>(instance.posX + X) + instance.scaleX / 2.0f,
                              static_cast<float>(instance.posY + T) + instance.scaleY / 2.0f,
                              static_cast<float>(instance.posZ + Z) + instance.scaleZ / 2.0f};
        request.scale = Geometry::Vector3{instance.scaleX, instance.scaleY, instance.scaleZ};
        request.params = ActorParams(kObjectTeam, kObjectStateTag, actorType);
        request.requestedTags.materialTag = colours[instance.color];
        // A texture of -1 leaves the request's texture tag at its default.
        if (instance.texture != -1) request.requestedTags.textureTag = instance.texture;
        requests.push_back(request);
    }
    // All parts of the file are created in one CreateLevelObject call, even when the batch is
    // empty. Without an owner nothing is created.
    if (objects.GetOwner() != nullptr) objects.GetOwner()->CreateLevelObject(requests);
}

}  // namespace GameLogicView
