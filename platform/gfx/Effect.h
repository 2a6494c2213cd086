#pragma once
// Effects: the parameters of an effect file with their values, technique
// selection and passes. Values are kept here for every backend; the backend's
// NativeEffect hands them to its shader programs when a pass begins and when
// changes are committed.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/DeviceResources.h"
#include "platform/gfx/EffectFile.h"

namespace Platform {

// The value of one parameter; shared parameters share one storage per pool.
struct ParameterStorage {
    ParamType type = ParamType::Float;
    int elements = 0;
    std::vector<uint8_t> bytes;
    std::shared_ptr<DeviceTexture> texture;
    uint64_t version = 0;  // grows with every change
};

// Values of the parameters that effect files mark "shared".
class EffectPool {
public:
    // The pool's storage for a shared parameter; empty when the pool already
    // holds that name with another type or size.
    std::shared_ptr<ParameterStorage> Join(const EffectParameterDecl& param);

private:
    std::map<std::string, std::shared_ptr<ParameterStorage>> values;
};

// Names a parameter, annotation or technique of one effect; empty is none.
struct EffectHandle {
    enum class Kind { None, Parameter, Annotation, Technique };
    Kind kind = Kind::None;
    int index = -1;
    int parameter = -1;  // annotations: their parameter

    explicit operator bool() const { return kind != Kind::None; }
    bool operator==(const EffectHandle& o) const {
        return kind == o.kind && index == o.index && parameter == o.parameter;
    }
};

struct EffectDesc {
    unsigned parameters = 0;
    unsigned techniques = 0;
};

struct ParameterDesc {
    std::string name;
    std::string semantic;  // empty when none
    ParamType type = ParamType::Float;
    unsigned elements = 0;
    unsigned annotations = 0;
    unsigned bytes = 0;
    bool shared = false;
};

class DeviceEffect;

// The backend's compiled effect.
class NativeEffect {
public:
    virtual ~NativeEffect() = default;
    virtual void BeginPass(const DeviceEffect& effect, int technique, int pass) = 0;
    virtual void Commit(const DeviceEffect& effect) = 0;
    virtual void EndPass() {}
};

// Begin flags.
enum : unsigned { FX_DONOTSAVESTATE = 0x1 };

class DeviceEffect {
public:
    DeviceEffect(DevicePtr device, EffectDescription description, std::shared_ptr<EffectPool> pool,
                 std::vector<std::shared_ptr<ParameterStorage>> storage,
                 std::unique_ptr<NativeEffect> native);
    ~DeviceEffect();
    DeviceEffect(const DeviceEffect&) = delete;
    DeviceEffect& operator=(const DeviceEffect&) = delete;

    Result GetDesc(EffectDesc& desc) const;
    // Parameters by position in the effect file (parent must be empty).
    EffectHandle GetParameter(EffectHandle parent, unsigned index) const;
    EffectHandle GetParameterByName(EffectHandle parent, const std::string& name) const;
    Result GetParameterDesc(EffectHandle parameter, ParameterDesc& desc) const;
    EffectHandle GetAnnotationByName(EffectHandle parameter, const std::string& name) const;
    EffectHandle GetTechniqueByName(const std::string& name) const;

    Result GetInt(EffectHandle handle, int& value) const;
    Result GetFloat(EffectHandle handle, float& value) const;
    Result GetValue(EffectHandle handle, void* data, unsigned bytes) const;
    std::shared_ptr<DeviceTexture> GetTexture(EffectHandle handle) const;

    Result SetValue(EffectHandle handle, const void* data, unsigned bytes);
    Result SetInt(EffectHandle handle, int value);
    Result SetFloat(EffectHandle handle, float value);
    Result SetMatrix(EffectHandle handle, const DeviceMatrix& matrix);
    Result SetMatrixArray(EffectHandle handle, const DeviceMatrix* matrices, unsigned count);
    Result SetVectorArray(EffectHandle handle, const DeviceVector4* vectors, unsigned count);
    Result SetTexture(EffectHandle handle, const std::shared_ptr<DeviceTexture>& texture);

    Result SetTechnique(EffectHandle technique);
    EffectHandle GetCurrentTechnique() const;
    // Starts the current technique; without FX_DONOTSAVESTATE the device's
    // render and sampler states are restored by End.
    Result Begin(unsigned& passes, unsigned flags);
    Result BeginPass(unsigned pass);
    Result CommitChanges();
    Result EndPass();
    Result End();

    Result OnLostDevice();
    Result OnResetDevice();

    // For backends.
    const EffectDescription& Description() const { return description; }
    const ParameterStorage& Storage(int parameter) const { return *storage[parameter]; }
    const DevicePtr& GetDevice() const { return device; }

private:
    const EffectParameterDecl* Parameter(EffectHandle handle) const;
    const EffectAnnotation* Annotation(EffectHandle handle) const;
    Result Write(EffectHandle handle, const void* data, unsigned bytes, bool matrixOnly);

    DevicePtr device;
    EffectDescription description;
    std::shared_ptr<EffectPool> pool;
    std::vector<std::shared_ptr<ParameterStorage>> storage;
    std::unique_ptr<NativeEffect> native;
    int technique = -1;
    bool begun = false;
    int pass = -1;
    bool restoreStates = false;
    std::vector<unsigned> savedRenderStates;
    std::vector<unsigned> savedSamplerStates;
};

// Makes the storage for every parameter of an effect: from the pool for
// shared ones. False with a message when a shared parameter clashes.
bool MakeEffectStorage(const EffectDescription& description, EffectPool* pool,
                       std::vector<std::shared_ptr<ParameterStorage>>& storage,
                       std::string& errors);

}  // namespace Platform
