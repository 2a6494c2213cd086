// The readers of the particle files: whitespace-separated words after a start
// word, each template an entry header followed by its keys, "End" last.
#include <functional>
#include <string>
#include <unordered_map>

#include "Gfx/gfx_particleman.h"
#include "util/GeometryText.h"

namespace Gfx {

namespace {

// A value that cannot be read leaves its field as it was; the stream is made
// readable again so that the offending word is read next.
template <typename T>
void ReadValue(std::istream& in, T& field) {
    // Reads into a copy because a failed arithmetic extraction stores 0 in its target. At end of
    // input the failure stays set, which ends the caller's word loop.
    T value = field;
    if (in >> value) {
        field = value;
    } else if (!in.eof()) {
        in.clear();
    }
}

// Works like ReadValue with a vector reader in place of >>. The copy keeps the field whole when
// the reader fails partway.
template <typename T>
void ReadWith(std::istream& in, T& field, std::istream& (*reader)(std::istream&, T&)) {
    T value = field;
    if (reader(in, value)) {
        field = value;
    } else if (!in.eof()) {
        in.clear();
    }
}

std::string ReadWord(std::istream& in) {
    std::string word;
    in >> word;
    // Empty when no word is left.
    return word;
}

// "false" alone is false.
bool TrueUnlessFalse(const std::string& word) {
    // Any other word, including an empty one at end of input, counts as true.
    return word != "false";
}

using KeyReader = std::function<void(std::istream&, ParticleSystemData&)>;

// An asset tag requested into the template's state.
KeyReader RequestTag(bool (GfxState::*request)(int tag)) {
    return [request](std::istream& in, ParticleSystemData& data) {
        int tag = 0;
        // The tag is requested only when an integer was read, and the request's result is not
        // checked.
        if (in >> tag) (data.state.*request)(tag);
    };
}

const std::unordered_map<std::string, KeyReader>& SystemKeys() {
    using D = ParticleSystemData;
    // Built once, on first use. Radius and Extent both set radius, so whichever comes later in a
    // template wins.
    static const std::unordered_map<std::string, KeyReader> keys = {
        {"NumParticles", [](std::istream& in, D& d) { ReadValue(in, d.particleCount); }},
        {"SpawnRate", [](std::istream& in, D& d) { ReadValue(in, d.spawnRate); }},
        {"MinAngle", [](std::istream& in, D& d) { ReadValue(in, d.minAngle); }},
        {"MaxAngle", [](std::istream& in, D& d) { ReadValue(in, d.maxAngle); }},
        {"MinLife", [](std::istream& in, D& d) { ReadValue(in, d.minLife); }},
        {"MaxLife", [](std::istream& in, D& d) { ReadValue(in, d.maxLife); }},
        {"MinSpeed", [](std::istream& in, D& d) { ReadValue(in, d.minSpeed); }},
        {"MaxSpeed", [](std::istream& in, D& d) { ReadValue(in, d.maxSpeed); }},
        {"EndSpeed", [](std::istream& in, D& d) { ReadValue(in, d.endSpeed); }},
        {"MinRotSpeed", [](std::istream& in, D& d) { ReadValue(in, d.minRotSpeed); }},
        {"MaxRotSpeed", [](std::istream& in, D& d) { ReadValue(in, d.maxRotSpeed); }},
        {"EndRotSpeed", [](std::istream& in, D& d) { ReadValue(in, d.endRotSpeed); }},
        {"Radius", [](std::istream& in, D& d) { ReadValue(in, d.radius); }},
        {"Extent", [](std::istream& in, D& d) { ReadValue(in, d.radius); }},
        {"InnerAngle", [](std::istream& in, D& d) { ReadValue(in, d.innerAngle); }},
        {"Center", [](std::istream& in, D& d) { ReadWith(in, d.centre, Geometry::ReadVector3); }},
        {"StartScale",
         [](std::istream& in, D& d) { ReadWith(in, d.startScale, Geometry::ReadVector2); }},
        {"EndScale",
         [](std::istream& in, D& d) { ReadWith(in, d.endScale, Geometry::ReadVector2); }},
        {"MinColor",
         [](std::istream& in, D& d) { ReadWith(in, d.minColour, Geometry::ReadVector4); }},
        {"MaxColor",
         [](std::istream& in, D& d) { ReadWith(in, d.maxColour, Geometry::ReadVector4); }},
        {"EndColor",
         [](std::istream& in, D& d) { ReadWith(in, d.endColour, Geometry::ReadVector4); }},
        {"SpawnMethod",
         [](std::istream& in, D& d) {
             // An unknown word leaves the field as it was; the same holds for BlendMode and
             // FieldType.
             const std::string word = ReadWord(in);
             if (word == "Once") d.spawnMethod = SpawnMethod::Once;
             if (word == "Continuous") d.spawnMethod = SpawnMethod::Continuous;
             if (word == "Permanent") d.spawnMethod = SpawnMethod::Permanent;
         }},
        {"BlendMode",
         [](std::istream& in, D& d) {
             const std::string word = ReadWord(in);
             if (word == "Add") d.blendMode = ParticleBlend::Add;
             if (word == "Modulate") d.blendMode = ParticleBlend::Modulate;
         }},
        {"FieldType",
         [](std::istream& in, D& d) {
             const std::string word = ReadWord(in);
             if (word == "Line") d.fieldType = FieldType::Line;
             if (word == "Square") d.fieldType = FieldType::Square;
             if (word == "Cube") d.fieldType = FieldType::Cube;
         }},
        {"PermanentParticles",
         [](std::istream& in, D& d) { d.permanentParticles = ReadWord(in) == "true"; }},
        {"EvenSpaced",
         [](std::istream& in, D& d) { d.evenSpaced = TrueUnlessFalse(ReadWord(in)); }},
        {"FollowSystem",
         [](std::istream& in, D& d) { d.followSystem = TrueUnlessFalse(ReadWord(in)); }},
        {"Billboarded",
         [](std::istream& in, D& d) { d.billboarded = TrueUnlessFalse(ReadWord(in)); }},
        {"Model", RequestTag(&GfxState::RequestModel)},
        {"Technique", RequestTag(&GfxState::RequestTechnique)},
        {"Texture", RequestTag(&GfxState::RequestTexture)},
        {"Effect", RequestTag(&GfxState::RequestEffect)},
    };
    return keys;
}

ParticleKind KindFromWord(const std::string& word) {
    if (word == "PointSystem") return ParticleKind::Point;
    if (word == "FieldSystem") return ParticleKind::Field;
    if (word == "ConeSystem") return ParticleKind::Cone;
    if (word == "CircleSystem") return ParticleKind::Circle;
    // Unknown words give None, which MakeSystem turns into no system.
    return ParticleKind::None;
}

bool SkipTo(std::istream& in, const char* start) {
    std::string word;
    // Consumes every word up to and including start; returns false when the input runs out first.
    while (in >> word) {
        if (word == start) return true;
    }
    return false;
}

}  // namespace

void ParticleMan::LoadSystems(std::istream& in) {
    // Without the start word nothing is added, yet LoadParticleData has already cleared the
    // templates by then.
    if (!SkipTo(in, "PARTICLE_SYSTEMS_START")) return;
    const auto& keys = SystemKeys();
    std::shared_ptr<ParticleSystemData> working;
    std::string word;
    while (in >> word) {
        const auto key = keys.find(word);
        // Key words apply to the open template; before the first header there is none, so the key
        // does nothing.
        if (key != keys.end()) {
            if (working) key->second(in, *working);
            continue;
        }
        // Any other word closes the open template, storing it under its id and replacing an
        // earlier template with that id. Only this path stores, so a template still open when the
        // input ends is not kept.
        if (working) templates->systems[working->id] = working;
        working.reset();
        if (word == "End") return;
        // The word just read begins a header, followed by the id (0 if unreadable), a skipped word
        // and the kind word. For example, a header word, 7, a skipped word and ConeSystem give id
        // 7 of kind Cone.
        working = std::make_shared<ParticleSystemData>();
        ReadValue(in, working->id);
        ReadWord(in);
        working->kind = KindFromWord(ReadWord(in));
    }
}

void ParticleMan::LoadEffects(std::istream& in) {
    if (!SkipTo(in, "PARTICLE_EFFECTS_START")) return;
    bool reading = false;
    int32_t id = 0;
    std::vector<ParticleEffectTemplateEntry> entries;
    std::string word;
    while (in >> word) {
        // SYS is followed by a system id and a start time. Both are read even before the first
        // header, where the entry is then dropped, and a value that fails to read keeps its
        // default.
        if (word == "SYS") {
            ParticleEffectTemplateEntry entry;
            ReadValue(in, entry.systemId);
            ReadValue(in, entry.startTime);
            if (reading) entries.push_back(entry);
            continue;
        }
        // As in LoadSystems, any other word stores the open effect, replacing one with the same
        // id. An effect with no SYS lines is stored empty.
        if (reading) templates->effects[id] = entries;
        reading = false;
        if (word == "End") return;
        id = 0;
        // The header word is followed by the effect id, which is 0 when it cannot be read.
        ReadValue(in, id);
        entries.clear();
        reading = true;
    }
}

}  // namespace Gfx
