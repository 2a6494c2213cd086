#pragma once
// Reads one graphics asset file: seven sections, looked for in this order,
// each of entries "label tag fields...":
//   MATERIALS_START  [diffuse] [specular] [emissive] [power]       MATERIALS_END
//   EFFECTS_START word prefix  [file]                              EFFECTS_END
//   TECHNIQUES_START  [technique name]                             TECHNIQUES_END
//   TEXTURES_START word prefix  [file]                             TEXTURES_END
//   MODELS_START word prefix  MSH [file] | SKN [file] [channels] | PBUFF [quads]
//                             | BOX [vector] [texture repeat] | INST [model tag] [copies]
//                                                                  MODELS_END
//   CAMERAS_START  [fov] [aspect] [near] [far] [eye] [look-at] [up]
//                  [pitch divisor a] [pitch divisor b] [min distance] [max distance]
//                                                                  CAMERAS_END
//   FONTS_START word prefix  [file] [face name] [size] [style]     FONTS_END
// File paths are the prefix followed directly by the field. A missing section,
// or a field that cannot be read, ends the reading of the file.
#include <functional>
#include <string>

#include "Gfx/gfx_asciifileinput.h"
#include "util/GeometryVector.h"

namespace Gfx {

class StateMan;

// What a CAMERAS_ entry holds.
struct CameraEntry {
    float fieldOfView = 0.0f;  // radians
    float aspect = 0.0f;       // width / height
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    Geometry::Float3 eye;
    Geometry::Float3 lookAt;
    Geometry::Float3 up;
    float pitchDivisorA = 0.0f;  // pitch limits are pi / a and pi / b
    float pitchDivisorB = 0.0f;
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
};

// Font styles: "BOLD" 1, "ITALICS" 2, "BOLDITALICS" 3, anything else 0.
int FontStyleFromText(const std::string& style);

// Where the entries of an asset file go. Materials, effects, techniques and
// textures go to the asset states; models to the engine's model builders;
// cameras to the camera manager; fonts to the text manager. An empty hook
// reads its entries and drops them.
struct AssetTargets {
    StateMan* states = nullptr;
    std::function<void(const std::string& file, int tag)> loadModelMesh;
    std::function<void(const std::string& file, int channels, int tag)> loadModelMeshSkinned;
    std::function<void(int quads, int tag)> loadModelIV;
    std::function<void(float textureRepeat, int tag)> loadBoxModel;
    std::function<void(int sourceTag, int copies, int tag)> loadInstanceModel;
    std::function<void(int tag, const CameraEntry& camera)> loadCamera;
    std::function<void(int id, const std::string& fontFile, const std::string& faceName, int height,
                       int style)>
        loadFont;
};

class GfxLevelLoader : public AsciiFileInput {
public:
    explicit GfxLevelLoader(const std::string& path) : AsciiFileInput(path) {}

    void Load(const AssetTargets& targets);

private:
    // Reads "label tag" of the next entry; false at the end word or when the
    // section (or the file) ends.
    bool NextEntry(const std::string& endWord, int& tag);
    // The two words after a start word; the second is the path prefix.
    std::string ReadPrefix();

    void LoadMaterials(const AssetTargets& targets);
    void LoadEffects(const AssetTargets& targets);
    void LoadTechniques(const AssetTargets& targets);
    void LoadTextures(const AssetTargets& targets);
    void LoadModels(const AssetTargets& targets);
    void LoadCameras(const AssetTargets& targets);
    void LoadFonts(const AssetTargets& targets);
};

}  // namespace Gfx
