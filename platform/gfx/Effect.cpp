/*
 * Holds an effect's parameter values, techniques and pass states on the processor side. storage[i]
 * holds the value of description.parameters[i], and shared parameters point at one storage that an
 * EffectPool hands to every effect using that name. Handles are index pairs, validated on each
 * call by Parameter or Annotation. Drawing runs Begin, then BeginPass, CommitChanges and EndPass
 * for each pass, then End. End restores the render and sampler states that Begin saved, and the
 * native effect, when present, is told at each pass step.
 */
#include "platform/gfx/Effect.h"

#include <cstring>

#include "platform/gfx/GraphicsDevice.h"

namespace Platform {

namespace {

std::shared_ptr<ParameterStorage> NewStorage(const EffectParameterDecl& param) {
    auto s = std::make_shared<ParameterStorage>();
    s->type = param.type;
    s->elements = param.elements;
    // Values start as Size() zero bytes.
    s->bytes.assign(param.Size(), 0);
    return s;
}

}  // namespace

std::shared_ptr<ParameterStorage> EffectPool::Join(const EffectParameterDecl& param) {
    // The first effect to declare a name fixes its type and element count; later joins must match
    // both.
    auto it = values.find(param.name);
    if (it == values.end()) {
        auto s = NewStorage(param);
        values[param.name] = s;
        return s;
    }
    // A mismatch returns null, which MakeEffectStorage turns into an error message.
    if (it->second->type != param.type || it->second->elements != param.elements) return nullptr;
    return it->second;
}

bool MakeEffectStorage(const EffectDescription& description, EffectPool* pool,
                       std::vector<std::shared_ptr<ParameterStorage>>& storage,
                       std::string& errors) {
    storage.clear();
    // storage is filled in parameter order so storage[i] stays aligned with
    // description.parameters[i], which every getter and setter relies on.
    for (const auto& param : description.parameters) {
        std::shared_ptr<ParameterStorage> s;
        if (param.shared && pool != nullptr) {
            s = pool->Join(param);
            if (!s) {
                // The message names the effect file and the line where the parameter is declared.
                errors = description.file + "(" + std::to_string(param.line) +
                         "): error: shared parameter '" + param.name +
                         "' differs in type from the one in the effect pool";
                // storage is cleared so a failure leaves no partial list.
                storage.clear();
                return false;
            }
        } else {
            s = NewStorage(param);
        }
        storage.push_back(s);
    }
    return true;
}

DeviceEffect::DeviceEffect(DevicePtr d, EffectDescription desc, std::shared_ptr<EffectPool> p,
                           std::vector<std::shared_ptr<ParameterStorage>> s,
                           std::unique_ptr<NativeEffect> n)
    : device(std::move(d)),
      description(std::move(desc)),
      pool(std::move(p)),
      storage(std::move(s)),
      native(std::move(n)),
      technique(description.techniques.empty() ? -1 : 0) {}

DeviceEffect::~DeviceEffect() = default;

Result DeviceEffect::GetDesc(EffectDesc& desc) const {
    desc.parameters = static_cast<unsigned>(description.parameters.size());
    desc.techniques = static_cast<unsigned>(description.techniques.size());
    return Result::Ok;
}

EffectHandle DeviceEffect::GetParameter(EffectHandle parent, unsigned index) const {
    // Only top-level parameters exist, so any non-empty parent yields an empty handle.
    if (parent || index >= description.parameters.size()) return EffectHandle();
    EffectHandle h;
    h.kind = EffectHandle::Kind::Parameter;
    h.index = static_cast<int>(index);
    return h;
}

EffectHandle DeviceEffect::GetParameterByName(EffectHandle parent, const std::string& name) const {
    if (parent) return EffectHandle();
    for (size_t i = 0; i < description.parameters.size(); ++i)
        if (description.parameters[i].name == name) return GetParameter(EffectHandle(), i);
    return EffectHandle();
}

const EffectParameterDecl* DeviceEffect::Parameter(EffectHandle h) const {
    // Each lookup checks kind and range, so a handle of another kind or an index past the list
    // fails instead of reading out of bounds.
    if (h.kind != EffectHandle::Kind::Parameter || h.index < 0 ||
        h.index >= static_cast<int>(description.parameters.size()))
        return nullptr;
    return &description.parameters[h.index];
}

const EffectAnnotation* DeviceEffect::Annotation(EffectHandle h) const {
    if (h.kind != EffectHandle::Kind::Annotation || h.parameter < 0 ||
        h.parameter >= static_cast<int>(description.parameters.size()))
        return nullptr;
    const auto& list = description.parameters[h.parameter].annotations;
    if (h.index < 0 || h.index >= static_cast<int>(list.size())) return nullptr;
    return &list[h.index];
}

Result DeviceEffect::GetParameterDesc(EffectHandle h, ParameterDesc& desc) const {
    const EffectParameterDecl* p = Parameter(h);
    if (p == nullptr) return Result::InvalidCall;
    desc.name = p->name;
    desc.semantic = p->semantic;
    desc.type = p->type;
    desc.elements = static_cast<unsigned>(p->elements);
    desc.annotations = static_cast<unsigned>(p->annotations.size());
    desc.bytes = static_cast<unsigned>(p->Size());
    desc.shared = p->shared;
    return Result::Ok;
}

EffectHandle DeviceEffect::GetAnnotationByName(EffectHandle parameter,
                                               const std::string& name) const {
    const EffectParameterDecl* p = Parameter(parameter);
    if (p == nullptr) return EffectHandle();
    for (size_t i = 0; i < p->annotations.size(); ++i)
        if (p->annotations[i].name == name) {
            EffectHandle h;
            h.kind = EffectHandle::Kind::Annotation;
            h.index = static_cast<int>(i);
            // An annotation handle also keeps its parameter's index, which Annotation needs to
            // find the list.
            h.parameter = parameter.index;
            return h;
        }
    return EffectHandle();
}

EffectHandle DeviceEffect::GetTechniqueByName(const std::string& name) const {
    for (size_t i = 0; i < description.techniques.size(); ++i)
        if (description.techniques[i].name == name) {
            EffectHandle h;
            h.kind = EffectHandle::Kind::Technique;
            h.index = static_cast<int>(i);
            return h;
        }
    return EffectHandle();
}

Result DeviceEffect::GetInt(EffectHandle h, int& value) const {
    // Annotations are tried first; a parameter handle fails that kind check and falls through.
    if (const EffectAnnotation* a = Annotation(h)) {
        if (a->type == AnnotationType::String) return Result::InvalidCall;
        value = a->intValue;
        return Result::Ok;
    }
    const EffectParameterDecl* p = Parameter(h);
    if (p == nullptr) return Result::InvalidCall;
    const auto& s = *storage[h.index];
    if (p->type == ParamType::Int || p->type == ParamType::Bool) {
        // Only the first 4 bytes are read, so an array yields its first element.
        std::memcpy(&value, s.bytes.data(), 4);
        return Result::Ok;
    }
    if (p->type == ParamType::Float) {
        float f;
        std::memcpy(&f, s.bytes.data(), 4);
        // Float to int truncates toward zero: 2.7 gives 2 and -2.7 gives -2.
        value = static_cast<int>(f);
        return Result::Ok;
    }
    return Result::InvalidCall;
}

Result DeviceEffect::GetFloat(EffectHandle h, float& value) const {
    if (const EffectAnnotation* a = Annotation(h)) {
        if (a->type == AnnotationType::String) return Result::InvalidCall;
        value = a->floatValue;
        return Result::Ok;
    }
    const EffectParameterDecl* p = Parameter(h);
    if (p == nullptr) return Result::InvalidCall;
    const auto& s = *storage[h.index];
    if (p->type == ParamType::Float) {
        std::memcpy(&value, s.bytes.data(), 4);
        return Result::Ok;
    }
    // Bool parameters are not accepted here, unlike in GetInt.
    if (p->type == ParamType::Int) {
        int i;
        std::memcpy(&i, s.bytes.data(), 4);
        value = static_cast<float>(i);
        return Result::Ok;
    }
    return Result::InvalidCall;
}

Result DeviceEffect::GetValue(EffectHandle h, void* data, unsigned bytes) const {
    const EffectParameterDecl* p = Parameter(h);
    if (p == nullptr || data == nullptr || p->type == ParamType::Texture)
        return Result::InvalidCall;
    const auto& s = *storage[h.index];
    // A shorter read copies only the leading bytes; a longer one fails.
    if (bytes == 0 || bytes > s.bytes.size()) return Result::InvalidCall;
    std::memcpy(data, s.bytes.data(), bytes);
    return Result::Ok;
}

std::shared_ptr<DeviceTexture> DeviceEffect::GetTexture(EffectHandle h) const {
    const EffectParameterDecl* p = Parameter(h);
    if (p == nullptr || p->type != ParamType::Texture) return nullptr;
    return storage[h.index]->texture;
}

Result DeviceEffect::Write(EffectHandle h, const void* data, unsigned bytes, bool matrixOnly) {
    const EffectParameterDecl* p = Parameter(h);
    if (p == nullptr || data == nullptr || p->type == ParamType::Texture)
        return Result::InvalidCall;
    if (matrixOnly && p->type != ParamType::Float4x4) return Result::InvalidCall;
    auto& s = *storage[h.index];
    // A write shorter than the storage replaces only the leading bytes and keeps the rest; a
    // longer one fails as a whole. version goes up on every successful write.
    if (bytes == 0 || bytes > s.bytes.size()) return Result::InvalidCall;
    std::memcpy(s.bytes.data(), data, bytes);
    ++s.version;
    return Result::Ok;
}

Result DeviceEffect::SetValue(EffectHandle h, const void* data, unsigned bytes) {
    return Write(h, data, bytes, false);
}

Result DeviceEffect::SetInt(EffectHandle h, int value) {
    const EffectParameterDecl* p = Parameter(h);
    // An int set on a float parameter is converted and stored as a float.
    if (p != nullptr && p->type == ParamType::Float) return SetFloat(h, static_cast<float>(value));
    if (p == nullptr || (p->type != ParamType::Int && p->type != ParamType::Bool))
        return Result::InvalidCall;
    return Write(h, &value, 4, false);
}

Result DeviceEffect::SetFloat(EffectHandle h, float value) {
    const EffectParameterDecl* p = Parameter(h);
    if (p == nullptr || p->type != ParamType::Float) return Result::InvalidCall;
    return Write(h, &value, 4, false);
}

Result DeviceEffect::SetMatrix(EffectHandle h, const DeviceMatrix& matrix) {
    // Only Float4x4 parameters accept this call, because matrixOnly is passed as true.
    return Write(h, matrix.m, sizeof(matrix.m), true);
}

Result DeviceEffect::SetMatrixArray(EffectHandle h, const DeviceMatrix* matrices, unsigned count) {
    // A count of zero writes nothing and only checks that the handle names a parameter.
    if (count == 0) return Parameter(h) ? Result::Ok : Result::InvalidCall;
    // Example: 3 matrices are 192 bytes. A parameter declared with fewer elements has less
    // storage, and the whole call then fails.
    return Write(h, matrices, count * sizeof(DeviceMatrix), true);
}

Result DeviceEffect::SetVectorArray(EffectHandle h, const DeviceVector4* vectors, unsigned count) {
    const EffectParameterDecl* p = Parameter(h);
    if (p == nullptr || p->type != ParamType::Float4) return Result::InvalidCall;
    if (count == 0) return Result::Ok;
    // Example: 3 vectors are 48 bytes.
    return Write(h, vectors, count * sizeof(DeviceVector4), false);
}

Result DeviceEffect::SetTexture(EffectHandle h, const std::shared_ptr<DeviceTexture>& texture) {
    const EffectParameterDecl* p = Parameter(h);
    if (p == nullptr || p->type != ParamType::Texture) return Result::InvalidCall;
    auto& s = *storage[h.index];
    // The texture pointer is shared, not copied, and passing null clears the parameter.
    s.texture = texture;
    ++s.version;
    return Result::Ok;
}

Result DeviceEffect::SetTechnique(EffectHandle h) {
    // Only a technique handle in range is accepted. The choice is read by Begin and by each
    // BeginPass.
    if (h.kind != EffectHandle::Kind::Technique || h.index < 0 ||
        h.index >= static_cast<int>(description.techniques.size()))
        return Result::InvalidCall;
    technique = h.index;
    return Result::Ok;
}

EffectHandle DeviceEffect::GetCurrentTechnique() const {
    EffectHandle h;
    if (technique >= 0) {
        h.kind = EffectHandle::Kind::Technique;
        h.index = technique;
    }
    return h;
}

Result DeviceEffect::Begin(unsigned& passes, unsigned flags) {
    if (begun || technique < 0) return Result::InvalidCall;
    begun = true;
    pass = -1;
    passes = static_cast<unsigned>(description.techniques[technique].passes.size());
    // States are saved unless FX_DONOTSAVESTATE is set, and End restores only what was saved.
    restoreStates = !(flags & FX_DONOTSAVESTATE);
    if (restoreStates) {
        savedRenderStates.clear();
        for (int i = 0; i < static_cast<int>(RenderState::Count); ++i)
            savedRenderStates.push_back(device->GetRenderState(static_cast<RenderState>(i)));
        savedSamplerStates.clear();
        // Sampler states are saved unit by unit, SamplerState::Count values for each of
        // kMaxSamplers units, so 8 × 3 = 24 in all. End walks them in the same order with one
        // running index.
        for (int unit = 0; unit < kMaxSamplers; ++unit)
            for (int i = 0; i < static_cast<int>(SamplerState::Count); ++i)
                savedSamplerStates.push_back(
                    device->GetSamplerState(unit, static_cast<SamplerState>(i)));
    }
    return Result::Ok;
}

Result DeviceEffect::BeginPass(unsigned index) {
    // Only one pass may be open at a time, so BeginPass fails while a pass is open.
    if (!begun || pass >= 0 || index >= description.techniques[technique].passes.size())
        return Result::InvalidCall;
    pass = static_cast<int>(index);
    // Pass states go to the device in declaration order before the native pass starts.
    for (const auto& state : description.techniques[technique].passes[index].states)
        device->SetRenderState(state.first, state.second);
    if (native) native->BeginPass(*this, technique, pass);
    return Result::Ok;
}

Result DeviceEffect::CommitChanges() {
    if (!begun || pass < 0) return Result::InvalidCall;
    // Valid only inside an open pass; the native effect, if there is one, is handed the whole
    // effect.
    if (native) native->Commit(*this);
    return Result::Ok;
}

Result DeviceEffect::EndPass() {
    if (!begun || pass < 0) return Result::InvalidCall;
    if (native) native->EndPass();
    pass = -1;
    return Result::Ok;
}

Result DeviceEffect::End() {
    if (!begun) return Result::InvalidCall;
    // End closes a pass left open, so callers may skip the last EndPass.
    if (pass >= 0) EndPass();
    begun = false;
    if (restoreStates) {
        for (int i = 0; i < static_cast<int>(RenderState::Count); ++i) {
            auto state = static_cast<RenderState>(i);
            // Render states are set only where they differ from the saved value, while the sampler
            // states below are all set again.
            if (device->GetRenderState(state) != savedRenderStates[i])
                device->SetRenderState(state, savedRenderStates[i]);
        }
        size_t k = 0;
        for (int unit = 0; unit < kMaxSamplers; ++unit)
            for (int i = 0; i < static_cast<int>(SamplerState::Count); ++i, ++k)
                device->SetSamplerState(unit, static_cast<SamplerState>(i), savedSamplerStates[k]);
    }
    return Result::Ok;
}

Result DeviceEffect::OnLostDevice() {
    // Apart from recording, losing or resetting the device takes no work here.
    if (device->IsRecording()) device->Record("Effect::OnLostDevice " + description.file);
    return Result::Ok;
}

Result DeviceEffect::OnResetDevice() {
    if (device->IsRecording()) device->Record("Effect::OnResetDevice " + description.file);
    return Result::Ok;
}

}  // namespace Platform
