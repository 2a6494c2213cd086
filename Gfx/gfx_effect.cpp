/*
 * Wraps one device effect and sets its parameters. Named setters resolve handles through Lookup,
 * whose map caches every answer, including empty handles, so each name is asked of the device
 * once. SetValue, SetTexture and SetMatrix log a warning with the effect's id when the device
 * refuses. SetPerObject fills parameters by semantic from an ObjectTransforms and a texture
 * source, while SetPerFrame sets camera and light values by fixed names. Parameter and technique
 * names share one map, so a name used as both resolves to whichever kind was looked up first.
 */
#include "Gfx/gfx_effect.h"

#include "Gfx/gfx_transforms.h"
#include "util/HtmlLog.h"

namespace Gfx {

using Platform::EffectHandle;
using Utility::GfxLog;

namespace {

// Parameters before this index are never scanned for per-object semantics.
constexpr unsigned kFirstPerObjectParameter = 8;

}  // namespace

// The id appears only in warning messages and through GetId.
Effect::Effect(int i, std::shared_ptr<Platform::DeviceEffect> e) : id(i), effect(std::move(e)) {}

Effect::~Effect() {
    handles.clear();
    effect.reset();
}

EffectHandle Effect::Lookup(const std::string& name, bool technique) {
    auto it = handles.find(name);
    if (it != handles.end()) return it->second;
    // Parameters are looked up at the top level, with an empty parent handle.
    EffectHandle handle = technique ? effect->GetTechniqueByName(name)
                                    : effect->GetParameterByName(EffectHandle(), name);
    handles[name] = handle;
    return handle;
}

EffectHandle Effect::GetParameterHandle(const std::string& name) {
    return Lookup(name, false);
}

EffectHandle Effect::GetTechniqueHandle(const std::string& name) {
    return Lookup(name, true);
}

void Effect::SetTechnique(const std::string& name) {
    effect->SetTechnique(GetTechniqueHandle(name));
}

void Effect::SetValue(const std::string& name, const void* data, unsigned bytes) {
    if (Platform::Failed(effect->SetValue(GetParameterHandle(name), data, bytes)))
        GfxLog().Write(Utility::LOG_WARNING,
                       "Effect::SetValue: Value %s could not be set in effect %i", name.c_str(),
                       id);
}

void Effect::SetTexture(const std::string& name, const std::shared_ptr<Texture>& texture) {
    std::shared_ptr<Platform::DeviceTexture> deviceTexture;
    // An empty texture passes an empty device texture.
    if (texture) deviceTexture = texture->GetTexture();
    if (Platform::Failed(effect->SetTexture(GetParameterHandle(name), deviceTexture)))
        GfxLog().Write(Utility::LOG_WARNING,
                       "Effect::SetTexture: Texture %s could not be set in effect %i", name.c_str(),
                       id);
}

void Effect::SetMatrix(EffectHandle handle, const Geometry::Matrix4x4& m) {
    if (Platform::Failed(effect->SetMatrix(handle, Transforms::ToD3DXMatrix(m))))
        GfxLog().Write(Utility::LOG_WARNING,
                       "Effect::SetMatrix: Matrix  could not be set in effect %i", id);
}

void Effect::SetMatrixArray(const std::string& name, const Platform::DeviceMatrix* matrices,
                            unsigned count) {
    effect->SetMatrixArray(GetParameterHandle(name), matrices, count);
}

void Effect::SetVectorArray(const std::string& name,
                            const std::vector<Geometry::Vector4>& vectors) {
    // Converted into a contiguous device array, whose size gives the element count.
    std::vector<Platform::DeviceVector4> list;
    list.reserve(vectors.size());
    for (const auto& v : vectors) list.push_back({v.x, v.y, v.z, v.w});
    effect->SetVectorArray(GetParameterHandle(name), list.data(),
                           static_cast<unsigned>(list.size()));
}

void Effect::SetPerObject(const std::shared_ptr<Effect>& effect, const ObjectTransforms& object,
                          const TextureSource& textures) {
    Platform::DeviceEffect& fx = *effect->effect;
    Platform::EffectDesc desc;
    fx.GetDesc(desc);
    // An effect with eight or fewer parameters gets nothing set here.
    for (unsigned i = kFirstPerObjectParameter; i < desc.parameters; ++i) {
        EffectHandle handle = fx.GetParameter(EffectHandle(), i);
        Platform::ParameterDesc param;
        // Parameters whose description fails, or that carry no semantic, are skipped.
        if (Platform::Failed(fx.GetParameterDesc(handle, param)) || param.semantic.empty())
            continue;
        const std::string& semantic = param.semantic;
        // Semantics must match exactly; any other semantic is left alone.
        if (semantic == "WORLD") {
            effect->SetMatrix(handle, object.world);
        } else if (semantic == "WORLDVIEWPROJ") {
            effect->SetMatrix(handle, object.viewProjection.Multiply(object.world));
        } else if (semantic == "WORLDVIEW") {
            effect->SetMatrix(handle, object.view.Multiply(object.world));
        } else if (semantic == "RADIUS") {
            // The radius is written as the raw bytes of one float.
            fx.SetValue(handle, &object.radius, sizeof(float));
        } else if (semantic == "EXTTEXTURE") {
            // Without a TextureID annotation the tag stays 0.
            int tag = 0;
            EffectHandle annotation = fx.GetAnnotationByName(handle, "TextureID");
            if (annotation) fx.GetInt(annotation, tag);
            // Having no texture source at all also yields an empty texture.
            std::shared_ptr<Texture> texture = textures ? textures(tag) : nullptr;
            // A tag without a texture clears the parameter rather than keep
            // whatever texture an earlier object left there.
            fx.SetTexture(handle, texture ? texture->GetTexture() : nullptr);
        }
    }
}

void Effect::SetPerFrame(const std::shared_ptr<Effect>& effect, const CameraFrame& camera) {
    Platform::DeviceEffect& fx = *effect->effect;
    const std::pair<const char*, const Geometry::Matrix4x4*> matrices[] = {
        {"ViewProjection", &camera.viewProjection},
        {"Projection", &camera.projection},
        {"Billboard", &camera.billboard}};
    // These three are looked up by name on the device on each call, bypassing the handle cache,
    // and go through SetMatrix for its warning.
    for (const auto& entry : matrices)
        effect->SetMatrix(fx.GetParameterByName(EffectHandle(), entry.first), *entry.second);
    // 12 bytes is three floats: the x, y and z of each vector.
    effect->SetValue("CameraEye", &camera.eye, 12);
    effect->SetValue("CameraUp", &camera.up, 12);
    effect->SetValue("CameraSide", &camera.side, 12);
    effect->SetValue("LightDir", &LightDirection(), 12);
}

const Geometry::Vector3& Effect::LightDirection() {
    // Normalised once, on the first call: the length is sqrt(1.98) ≈ 1.407, giving about (0.497,
    // -0.497, 0.711).
    static const Geometry::Vector3 direction =
        Geometry::Normalized(Geometry::Vector3{0.7f, -0.7f, 1.0f});
    return direction;
}

}  // namespace Gfx
