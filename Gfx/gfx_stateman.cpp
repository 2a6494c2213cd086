/*
 * Keeps each asset kind in its own map by tag and carries drawing states to the effect that draws
 * them. SetState and ApplyState change the effect, technique, model, material, texture and alpha
 * only where they differ from the current state. BeginState then opens or switches the pass, or
 * commits pending parameter changes, and EndEffect closes the effect. StartEffect and
 * parameterHolder decide whether the cached texture and material still hold for the effect being
 * started.
 */
#include "Gfx/gfx_stateman.h"

#include "util/HtmlLog.h"

namespace Gfx {

using Utility::GfxLog;

namespace {

const char* const kNoTextureSuffix = "_NoTexture";

// Shared lookup of every Request method: it copies the mapped value only on a hit, so out keeps
// what it held on a miss, and it logs the warning with the tag formatted into it.
template <typename Map, typename Value>
bool Request(const Map& map, int tag, Value& out, const char* warning) {
    auto found = map.find(tag);
    if (found == map.end()) {
        GfxLog().Write(Utility::LOG_WARNING, warning, tag);
        return false;
    }
    out = found->second;
    return true;
}

}  // namespace

StateMan::StateMan(D3D9Core& c) : core(c) {
    GfxLog().Write(Utility::LOG_ALLOC, "StateMan class created.");
}

StateMan::~StateMan() {
    GfxLog().Write(Utility::LOG_RELEASE, "StateMan class destroyed.");
    // The counts are the passes begun and the commits done by BeginState and CommitTexture over
    // the object's life.
    GfxLog().Write(Utility::LOG_RELEASE, "StateMan performed %i BeginStates and %i CommitChanges.",
                   beginCount, commitCount);
    current = GfxState();
    states.clear();
    techniques.clear();
    models.clear();
    materials.clear();
    textures.clear();
    effects.clear();
}

std::shared_ptr<Effect> StateMan::LoadEffect(int tag, const std::string& path) {
    auto found = effects.find(tag);
    // A hit returns the stored effect without using the path, so loading the same tag from another
    // file gives the first effect.
    if (found != effects.end()) return found->second;
    std::shared_ptr<Effect> effect = core.CreateEffect(path, tag);
    effects[tag] = effect;
    GfxLog().Write(Utility::LOG_INFO, "StateMan::LoadEffect: Effect %i loaded from %s", tag,
                   path.c_str());
    return effect;
}

std::shared_ptr<Texture> StateMan::LoadTexture(int tag, const std::string& path) {
    auto found = textures.find(tag);
    if (found != textures.end()) return found->second;
    std::shared_ptr<Texture> texture = core.CreateTexture(path, tag);
    textures[tag] = texture;
    GfxLog().Write(Utility::LOG_INFO, "StateMan::LoadTexture: Texture %i loaded from %s", tag,
                   path.c_str());
    return texture;
}

std::shared_ptr<Material> StateMan::LoadMaterial(int tag, const Geometry::Float3& diffuse,
                                                 const Geometry::Float3& specular,
                                                 const Geometry::Float3& emissive, float power) {
    auto found = materials.find(tag);
    if (found != materials.end()) return found->second;
    auto material = std::make_shared<Material>();
    material->diffuse = diffuse;
    material->specular = specular;
    material->emissive = emissive;
    material->power = power;
    material->tag = tag;
    materials[tag] = material;
    GfxLog().Write(Utility::LOG_INFO, "StateMan::LoadMaterial: Material %i loaded", tag);
    return material;
}

std::shared_ptr<Material> StateMan::LoadMaterial(const Material& material, int tag) {
    return LoadMaterial(tag, material.diffuse, material.specular, material.emissive,
                        material.power);
}

std::shared_ptr<IModel> StateMan::AddModel(int tag, std::shared_ptr<IModel> model) {
    auto found = models.find(tag);
    if (found != models.end()) return found->second;
    models[tag] = model;
    return model;
}

std::shared_ptr<IModel> StateMan::LoadModelMesh(int tag, const BoundingBox& box,
                                                std::shared_ptr<Mesh> mesh) {
    // Checking the tag before construction means no model object is built for a tag already taken.
    if (models.count(tag)) return models[tag];
    return AddModel(tag, std::make_shared<ModelMesh>(tag, box, std::move(mesh)));
}

std::shared_ptr<IModel> StateMan::LoadModelMeshSkinned(int tag, const BoundingBox& box,
                                                       std::shared_ptr<MeshSkinned> mesh) {
    if (models.count(tag)) return models[tag];
    return AddModel(tag, std::make_shared<ModelMeshSkinned>(tag, box, std::move(mesh)));
}

std::shared_ptr<IModel> StateMan::LoadModelIV(int tag, const BoundingBox& box,
                                              std::shared_ptr<IndexBuffer> indices) {
    if (models.count(tag)) return models[tag];
    return AddModel(tag, std::make_shared<ModelIVBuffer>(tag, box, std::move(indices), core));
}

void StateMan::AddTechnique(int tag, const std::string& name) {
    techniques.emplace(tag, name);
}

void StateMan::AddState(int tag, const GfxState& state) {
    states[tag] = state;
}

bool StateMan::RequestState(int tag, GfxState& out) {
    return Request(states, tag, out, "StateMan::RequestState: State with tag %i cannot be found");
}

bool StateMan::RequestModel(int tag, std::shared_ptr<IModel>& out) {
    return Request(models, tag, out, "StateMan::RequestModel: Model with tag %i cannot be found");
}

bool StateMan::RequestMaterial(int tag, std::shared_ptr<Material>& out) {
    return Request(materials, tag, out,
                   "StateMan::RequestMaterial: Material with tag %i cannot be found");
}

bool StateMan::RequestTexture(int tag, std::shared_ptr<Texture>& out) {
    return Request(textures, tag, out,
                   "StateMan::RequestTexture: Texture with tag %i cannot be found");
}

bool StateMan::RequestTechnique(int tag, std::string& out) {
    return Request(techniques, tag, out,
                   "StateMan::RequestTechnique: Technique with tag %i cannot be found");
}

bool StateMan::RequestEffect(int tag, std::shared_ptr<Effect>& out) {
    return Request(effects, tag, out,
                   "StateMan::RequestEffect: Effect with tag %i cannot be found");
}

void StateMan::SetState(const GfxState& state) {
    ApplyState(state, state.technique);
}

void StateMan::ApplyState(const GfxState& state, const std::string& techniqueName) {
    std::string technique = techniqueName;
    // A textureless state draws with the technique name plus the suffix; for example, Basic
    // becomes Basic_NoTexture.
    if (!state.texture) technique += kNoTextureSuffix;
    // A state with no effect of its own keeps the current effect; if none is current either, no
    // effect is begun and only the model can change.
    std::shared_ptr<Effect> effect = state.effect ? state.effect : current.effect;
    if (effect) SetEffect(effect, technique);

    if (state.model && state.model != current.model) SetModel(state.model);
    // Material, texture and alpha are parameters of the current effect: with
    // none begun there is nothing to hold them.
    if (!current.effect) return;
    if (state.material && state.material != current.material) SetMaterial(state.material);
    if (state.texture && state.texture != current.texture) SetTexture(state.texture);
    // Alpha is sent on every call, even when unchanged, so every applied state with an effect
    // marks the parameters dirty.
    SetAlpha(state.alpha);
}

void StateMan::SetEffect(const std::shared_ptr<Effect>& effect, const std::string& technique) {
    // With no current effect (first use or after EndEffect), this starts the effect, sends the
    // per-frame camera values and begins; only this path sends per-frame values.
    if (!current.effect) {
        StartEffect(effect, technique);
        CameraFrame frame;
        if (frameSource && frameSource(frame)) Effect::SetPerFrame(effect, frame);
        effect->SetTechnique(technique);
        unsigned passes = 0;
        effect->GetEffect()->Begin(passes, 0);
        return;
    }
    if (effect == current.effect) {
        // A new technique on the same effect ends it and begins again; texture and material stay
        // cached because parameterHolder is unchanged.
        if (technique == currentTechnique) return;
        StopEffect();
        effect->SetTechnique(technique);
        unsigned passes = 0;
        effect->GetEffect()->Begin(passes, 0);
        currentTechnique = technique;
        return;
    }
    // With a different effect, the old one is ended, and StartEffect forgets the cached texture
    // and material unless the new effect was the last to receive them.
    StopEffect();
    StartEffect(effect, technique);
    effect->SetTechnique(technique);
    unsigned passes = 0;
    effect->GetEffect()->Begin(passes, 0);
}

// Makes the effect current. Its parameters hold the current texture and
// material only if it was the last effect they were sent to.
void StateMan::StartEffect(const std::shared_ptr<Effect>& effect, const std::string& technique) {
    current.effect = effect;
    currentTechnique = technique;
    currentPass = -1;
    // For example, effect A draws with texture T, then B starts, then A again: the holder is B, so
    // T is reset and ApplyState sends it to A once more.
    if (parameterHolder.lock() != effect) {
        current.texture.reset();
        current.material.reset();
        parameterHolder = effect;
    }
}

// Ends the active pass and the effect; the effect stays current.
void StateMan::StopEffect() {
    const auto& device = current.effect->GetEffect();
    if (currentPass != -1) device->EndPass();
    device->End();
    currentPass = -1;
}

void StateMan::SetModel(const std::shared_ptr<IModel>& model) {
    DevicePtr device = core.GetDevice();
    // Models are compared by tag, not pointer, so a second model with the same tag is never bound.
    if (current.model && current.model->GetTag() == model->GetTag()) return;
    if (current.model) current.model->Unbind(device);
    current.model = model;
    model->Bind(device);
    dirty = true;
}

void StateMan::SetMaterial(const std::shared_ptr<Material>& material) {
    current.material = material;
    dirty = true;
    // Each colour goes to the effect as 12 bytes and the power as 4.
    current.effect->SetValue("mDiffuse", &material->diffuse, 12);
    current.effect->SetValue("mEmissive", &material->emissive, 12);
    current.effect->SetValue("mSpecular", &material->specular, 12);
    current.effect->SetValue("mPower", &material->power, 4);
}

void StateMan::SetTexture(const std::shared_ptr<Texture>& texture) {
    current.texture = texture;
    dirty = true;
    current.effect->SetTexture("Tex", texture);
}

void StateMan::SetAlpha(float alpha) {
    current.alpha = alpha;
    dirty = true;
    current.effect->SetValue("mAlpha", &alpha, 4);
}

void StateMan::BeginState(int pass) {
    if (!current.effect || pass < 0) return;
    const auto& device = current.effect->GetEffect();
    // For example, BeginState(0), then a SetState changing the texture, then BeginState(0) gives
    // one BeginPass and then one CommitChanges. A pass switch begins the new pass without
    // committing, and dirty stays set until a same-pass call.
    if (currentPass == -1) {
        device->BeginPass(static_cast<unsigned>(pass));
        currentPass = pass;
        ++beginCount;
    } else if (pass != currentPass) {
        device->EndPass();
        device->BeginPass(static_cast<unsigned>(pass));
        currentPass = pass;
        ++beginCount;
    } else if (dirty) {
        dirty = false;
        device->CommitChanges();
        ++commitCount;
    }
}

void StateMan::CommitTexture(const std::shared_ptr<Texture>& texture) {
    if (!current.effect) return;
    SetTexture(texture);
    // The texture is committed here, so the next BeginState on the same pass has nothing left to
    // commit.
    dirty = false;
    current.effect->GetEffect()->CommitChanges();
    ++commitCount;
}

void StateMan::EndEffect() {
    if (!current.effect) return;
    StopEffect();
    // Clearing the effect sends the next SetEffect down its first branch, which resends the
    // per-frame values; parameterHolder is kept, so the same effect keeps its cached texture and
    // material.
    current.effect.reset();
    currentTechnique.clear();
}

void StateMan::OnLostDevice() {
    // Effects come first, then models; empty entries, which a failed load can register, are
    // skipped.
    for (const auto& entry : effects)
        if (entry.second) entry.second->GetEffect()->OnLostDevice();
    for (const auto& entry : models)
        if (entry.second) entry.second->OnLostDevice();
}

void StateMan::OnResetDevice() {
    for (const auto& entry : effects)
        if (entry.second) entry.second->GetEffect()->OnResetDevice();
    for (const auto& entry : models)
        if (entry.second) entry.second->OnResetDevice();
}

}  // namespace Gfx
