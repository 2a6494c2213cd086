/*
 * Builds effects and textures for a device. Both effect entry points parse the input into an
 * EffectDescription and hand it to MakeEffect. MakeEffect first lays out parameter storage,
 * joining shared parameters to the pool, and only then compiles. Any failure text goes to errors
 * when the caller passes it.
 */
#include "platform/gfx/DeviceHelpers.h"

#include "platform/gfx/ImageFile.h"

namespace Platform {

namespace {

Result MakeEffect(const DevicePtr& device, EffectDescription description,
                  const std::shared_ptr<EffectPool>& pool, std::shared_ptr<DeviceEffect>& out,
                  std::string* errors) {
    std::string text;
    std::vector<std::shared_ptr<ParameterStorage>> storage;
    // Storage is laid out first, so a type clash with the pool fails before the compiler runs. A
    // null pool gives every parameter its own storage.
    if (!MakeEffectStorage(description, pool.get(), storage, text)) {
        if (errors) *errors = text;
        return Result::Fail;
    }
    // text is still empty after the storage step succeeds, and here it takes the compiler's
    // messages.
    std::unique_ptr<NativeEffect> native = device->CompileEffect(description, text);
    if (!native) {
        if (errors) *errors = text;
        return Result::Fail;
    }
    out = std::make_shared<DeviceEffect>(device, std::move(description), pool, std::move(storage),
                                         std::move(native));
    return Result::Ok;
}

}  // namespace

Result CreateEffectPool(std::shared_ptr<EffectPool>& out) {
    out = std::make_shared<EffectPool>();
    return Result::Ok;
}

Result CreateEffectFromFile(const DevicePtr& device, const std::string& file,
                            const std::shared_ptr<EffectPool>& pool,
                            std::shared_ptr<DeviceEffect>& out, std::string* errors) {
    // out is cleared first, so every failure, including a null device, leaves it empty. A null
    // device does not touch errors.
    out.reset();
    if (!device) return Result::InvalidCall;
    EffectDescription description;
    std::string text;
    if (!ParseEffectFile(file, description, text)) {
        if (errors) *errors = text;
        return Result::Fail;
    }
    return MakeEffect(device, std::move(description), pool, out, errors);
}

Result CreateEffectFromText(const DevicePtr& device, const std::string& source,
                            const std::string& name, const std::shared_ptr<EffectPool>& pool,
                            std::shared_ptr<DeviceEffect>& out, std::string* errors) {
    out.reset();
    if (!device) return Result::InvalidCall;
    EffectDescription description;
    std::string text;
    if (!ParseEffect(source, name, description, text)) {
        if (errors) *errors = text;
        return Result::Fail;
    }
    return MakeEffect(device, std::move(description), pool, out, errors);
}

Result CreateTextureFromFile(const DevicePtr& device, const std::string& file,
                             std::shared_ptr<DeviceTexture>& out) {
    out.reset();
    if (!device) return Result::InvalidCall;
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    // LoadImageFile fills width, height and the pixel bytes; the device's own result is passed
    // back unchanged.
    if (!LoadImageFile(file, rgba, width, height)) return Result::Fail;
    return device->CreateTexture(width, height, rgba.data(), out);
}

}  // namespace Platform
