#pragma once
// The graphics engine's store of drawing assets by integer tag (effects,
// textures, materials, models, technique names and whole drawing states) and
// its gate to the effect that draws them: applying a state changes only what
// differs from what the effect already holds, and pass changes and parameter
// commits are counted for the shutdown log.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Gfx/gfx_d3d9core.h"
#include "Gfx/gfx_gfxstate.h"

namespace Gfx {

// Fills the active camera's per-frame values; false when there is no camera.
using FrameSource = std::function<bool(CameraFrame& frame)>;

class StateMan : public IDeviceListener {
public:
    // The core makes every device resource the loads need.
    explicit StateMan(D3D9Core& core);
    ~StateMan() override;
    StateMan(const StateMan&) = delete;
    StateMan& operator=(const StateMan&) = delete;

    // Loads return the asset registered under the tag. A tag already taken
    // keeps its first asset: nothing is made and nothing is logged. An asset
    // the device could not make is registered all the same (empty).
    std::shared_ptr<Effect> LoadEffect(int tag, const std::string& path);
    std::shared_ptr<Texture> LoadTexture(int tag, const std::string& path);
    std::shared_ptr<Material> LoadMaterial(int tag, const Geometry::Float3& diffuse,
                                           const Geometry::Float3& specular,
                                           const Geometry::Float3& emissive, float power);
    std::shared_ptr<Material> LoadMaterial(const Material& material, int tag);
    // The model builders' way in: a tag already taken keeps its model and the
    // one handed in is let go. Logs nothing; the builders log their loads.
    std::shared_ptr<IModel> AddModel(int tag, std::shared_ptr<IModel> model);
    // The builders' model kinds, made and added as AddModel does; the result
    // is the model the tag holds.
    std::shared_ptr<IModel> LoadModelMesh(int tag, const BoundingBox& box,
                                          std::shared_ptr<Mesh> mesh);
    std::shared_ptr<IModel> LoadModelMeshSkinned(int tag, const BoundingBox& box,
                                                 std::shared_ptr<MeshSkinned> mesh);
    std::shared_ptr<IModel> LoadModelIV(int tag, const BoundingBox& box,
                                        std::shared_ptr<IndexBuffer> indices);
    // An existing tag keeps its first name.
    void AddTechnique(int tag, const std::string& name);
    // Replaces any earlier state of the tag.
    void AddState(int tag, const GfxState& state);

    // Requests: true with the asset; false with a warning, out left alone.
    bool RequestState(int tag, GfxState& out);
    bool RequestModel(int tag, std::shared_ptr<IModel>& out);
    bool RequestMaterial(int tag, std::shared_ptr<Material>& out);
    bool RequestTexture(int tag, std::shared_ptr<Texture>& out);
    bool RequestTechnique(int tag, std::string& out);
    bool RequestEffect(int tag, std::shared_ptr<Effect>& out);

    // Once per drawn object, before its per-object parameters.
    void SetState(const GfxState& state);
    // SetState with another technique name than the state's own (the
    // particle blend techniques).
    void ApplyState(const GfxState& state, const std::string& technique);
    // Once per pass of the current effect, right before the geometry is drawn.
    void BeginState(int pass);
    // Ends the current pass and effect (the render queue's sky and UI layers).
    void EndEffect();
    // Sets the texture of the current effect and commits it at once, inside
    // a pass (the sky box's faces).
    void CommitTexture(const std::shared_ptr<Texture>& texture);

    void OnLostDevice() override;
    void OnResetDevice() override;

    // Where the per-frame camera values come from (the draw screen).
    void SetFrameSource(FrameSource source) { frameSource = std::move(source); }

private:
    void SetEffect(const std::shared_ptr<Effect>& effect, const std::string& technique);
    void StartEffect(const std::shared_ptr<Effect>& effect, const std::string& technique);
    void StopEffect();
    void SetModel(const std::shared_ptr<IModel>& model);
    void SetMaterial(const std::shared_ptr<Material>& material);
    void SetTexture(const std::shared_ptr<Texture>& texture);
    void SetAlpha(float alpha);

    D3D9Core& core;
    int commitCount = 0;
    int beginCount = 0;
    std::string currentTechnique;
    GfxState current;
    int currentPass = -1;
    bool dirty = false;
    // The effect that holds current's texture and material; another effect
    // has its own values and must be sent them again.
    std::weak_ptr<Effect> parameterHolder;
    FrameSource frameSource;

    std::map<int, std::shared_ptr<Effect>> effects;
    std::map<int, std::shared_ptr<Texture>> textures;
    std::map<int, std::shared_ptr<Material>> materials;
    std::map<int, std::shared_ptr<IModel>> models;
    std::map<int, std::string> techniques;
    std::map<int, GfxState> states;
};

}  // namespace Gfx
