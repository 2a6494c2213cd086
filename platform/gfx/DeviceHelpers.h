#pragma once
// Creation helpers above the device: effect pools, effects and textures from
// files. Each returns Ok with the object, or a failure and an empty pointer.
#include <memory>
#include <string>

#include "platform/gfx/Effect.h"
#include "platform/gfx/GraphicsDevice.h"

namespace Platform {

Result CreateEffectPool(std::shared_ptr<EffectPool>& out);

// Parses and compiles an effect file. On failure errors (when given) holds the
// parser's or the shader compiler's text.
Result CreateEffectFromFile(const DevicePtr& device, const std::string& file,
                            const std::shared_ptr<EffectPool>& pool,
                            std::shared_ptr<DeviceEffect>& out, std::string* errors);

// Same from effect text already in memory; name is used in messages.
Result CreateEffectFromText(const DevicePtr& device, const std::string& text,
                            const std::string& name, const std::shared_ptr<EffectPool>& pool,
                            std::shared_ptr<DeviceEffect>& out, std::string* errors);

Result CreateTextureFromFile(const DevicePtr& device, const std::string& file,
                             std::shared_ptr<DeviceTexture>& out);

}  // namespace Platform
