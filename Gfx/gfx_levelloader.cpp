/*
 * Walks a graphics asset file through the AsciiFileInput stream and hands each section's entries
 * to the hooks in AssetTargets. Load looks for the seven sections in a fixed order. Each section
 * loader pulls entries with NextEntry until its end word, then reads the bracketed fields with the
 * base-class readers. It passes those fields, with the entry's tag, either to the asset states or
 * to a std::function hook. Sections that carry paths read their prefix once with ReadPrefix and
 * join it to every file field. A field that fails to read makes the current section loader return.
 */
#include "Gfx/gfx_levelloader.h"

#include "Gfx/gfx_stateman.h"

namespace Gfx {

// The match is exact and case-sensitive, so "bold" or " BOLD" gives 0.
int FontStyleFromText(const std::string& style) {
    if (style == "BOLD") return 1;
    if (style == "ITALICS") return 2;
    if (style == "BOLDITALICS") return 3;
    return 0;
}

// A section loader runs only when SkipToSection returns true for its start word, and the sections
// are sought in this order.
void GfxLevelLoader::Load(const AssetTargets& targets) {
    if (SkipToSection("MATERIALS_START")) LoadMaterials(targets);
    if (SkipToSection("EFFECTS_START")) LoadEffects(targets);
    if (SkipToSection("TECHNIQUES_START")) LoadTechniques(targets);
    if (SkipToSection("TEXTURES_START")) LoadTextures(targets);
    if (SkipToSection("MODELS_START")) LoadModels(targets);
    if (SkipToSection("CAMERAS_START")) LoadCameras(targets);
    if (SkipToSection("FONTS_START")) LoadFonts(targets);
}

// The label is only compared with endWord, and any other word counts as an entry. For example,
// "MAT 4 ..." sets tag to 4 and gives true, while "MATERIALS_END" gives false and leaves tag as it
// was. A tag that is not an integer also gives false and leaves the stream failed.
bool GfxLevelLoader::NextEntry(const std::string& endWord, int& tag) {
    std::string label;
    if (!(in >> label) || label == endWord) return false;
    return static_cast<bool>(in >> tag);
}

// The first word after the start word is discarded, and only the second is kept. If the stream
// fails, an empty prefix comes back.
std::string GfxLevelLoader::ReadPrefix() {
    std::string ignored, prefix;
    in >> ignored >> prefix;
    return prefix;
}

void GfxLevelLoader::LoadMaterials(const AssetTargets& targets) {
    int tag = 0;
    while (NextEntry("MATERIALS_END", tag)) {
        Geometry::Float3 diffuse, specular, emissive;
        float power = 0.0f;
        ReadBracketedVector(diffuse);
        ReadBracketedVector(specular);
        ReadBracketedVector(emissive);
        ReadBracketedFloat(power);
        // A field that could not be read stays 0; the material still counts.
        if (targets.states) targets.states->LoadMaterial(tag, diffuse, specular, emissive, power);
        // Ends the section after a failed field. The entry that failed has already been passed on
        // above, and a failed stream would also make the next NextEntry fail.
        if (in.fail()) return;
    }
}

void GfxLevelLoader::LoadEffects(const AssetTargets& targets) {
    std::string prefix = ReadPrefix();
    int tag = 0;
    std::string file;
    // Stops at the end word or at the first entry whose file field cannot be read. The file string
    // is reused, so each read overwrites the previous entry's value.
    while (NextEntry("EFFECTS_END", tag) && ReadBracketedString(file))
        if (targets.states) targets.states->LoadEffect(tag, prefix + file);
}

void GfxLevelLoader::LoadTechniques(const AssetTargets& targets) {
    int tag = 0;
    std::string name;
    while (NextEntry("TECHNIQUES_END", tag) && ReadBracketedString(name))
        if (targets.states) targets.states->AddTechnique(tag, name);
}

void GfxLevelLoader::LoadTextures(const AssetTargets& targets) {
    std::string prefix = ReadPrefix();
    int tag = 0;
    std::string file;
    while (NextEntry("TEXTURES_END", tag) && ReadBracketedString(file))
        if (targets.states) targets.states->LoadTexture(tag, prefix + file);
}

void GfxLevelLoader::LoadModels(const AssetTargets& targets) {
    std::string prefix = ReadPrefix();
    int tag = 0;
    while (NextEntry("MODELS_END", tag)) {
        std::string kind, file;
        // The kind word decides which fields follow. An unknown kind reads nothing more, so the
        // next word is taken as the label of the following entry.
        if (!(in >> kind)) return;
        if (kind == "MSH") {
            if (!ReadBracketedString(file)) return;
            if (targets.loadModelMesh) targets.loadModelMesh(prefix + file, tag);
        } else if (kind == "SKN") {
            int channels = 0;
            // Both fields must read before the hook runs. A failure ends the section with nothing
            // passed on for this entry.
            if (!ReadBracketedString(file) || !ReadBracketedInt(channels)) return;
            if (targets.loadModelMeshSkinned)
                targets.loadModelMeshSkinned(prefix + file, channels, tag);
        } else if (kind == "PBUFF") {
            int quads = 0;
            if (!ReadBracketedInt(quads)) return;
            if (targets.loadModelIV) targets.loadModelIV(quads, tag);
        } else if (kind == "BOX") {
            // The size vector is read and not used: every box is built alike.
            Geometry::Float3 size;
            float repeat = 0.0f;
            if (!ReadBracketedVector(size) || !ReadBracketedFloat(repeat)) return;
            if (targets.loadBoxModel) targets.loadBoxModel(repeat, tag);
        } else if (kind == "INST") {
            int source = 0, copies = 0;
            if (!ReadBracketedInt(source) || !ReadBracketedInt(copies)) return;
            if (targets.loadInstanceModel) targets.loadInstanceModel(source, copies, tag);
        }
    }
}

void GfxLevelLoader::LoadCameras(const AssetTargets& targets) {
    int tag = 0;
    while (NextEntry("CAMERAS_END", tag)) {
        CameraEntry camera;
        // The && chain stops at the first field that fails, so later fields keep their zero
        // defaults and the whole entry is dropped without reaching loadCamera.
        bool read = ReadBracketedFloat(camera.fieldOfView) && ReadBracketedFloat(camera.aspect) &&
                    ReadBracketedFloat(camera.nearPlane) && ReadBracketedFloat(camera.farPlane) &&
                    ReadBracketedVector(camera.eye) && ReadBracketedVector(camera.lookAt) &&
                    ReadBracketedVector(camera.up) && ReadBracketedFloat(camera.pitchDivisorA) &&
                    ReadBracketedFloat(camera.pitchDivisorB) &&
                    ReadBracketedFloat(camera.minDistance) &&
                    ReadBracketedFloat(camera.maxDistance);
        if (!read) return;
        if (targets.loadCamera) targets.loadCamera(tag, camera);
    }
}

void GfxLevelLoader::LoadFonts(const AssetTargets& targets) {
    std::string prefix = ReadPrefix();
    int tag = 0;
    while (NextEntry("FONTS_END", tag)) {
        std::string file, face, style;
        int size = 0;
        if (!ReadBracketedString(file) || !ReadBracketedString(face) || !ReadBracketedInt(size) ||
            !ReadBracketedString(style))
            return;
        if (targets.loadFont)
            targets.loadFont(tag, prefix + file, face, size, FontStyleFromText(style));
    }
}

}  // namespace Gfx
