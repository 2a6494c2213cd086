#pragma once
// Everything one object needs to be drawn: alpha, texture, effect, material,
// model, technique name and flags. A plain value, copied freely; the assets
// it names are shared.
#include <cstdint>
#include <memory>
#include <string>

#include "Gfx/gfx_coretypes.h"
#include "Gfx/gfx_effect.h"
#include "Gfx/gfx_material.h"
#include "Gfx/gfx_model.h"

namespace Gfx {

// Flag bits of a state; other bits are carried for their users.
enum : int32_t {
    STATE_NOT_FADED = 1,  // the camera's near-object fade leaves it alone
    STATE_INSTANCED = 2,  // drawn through hardware instancing
};

struct GfxState {
    float alpha = 1.0f;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Effect> effect;
    std::shared_ptr<Material> material;
    std::shared_ptr<IModel> model;
    std::string technique;
    int32_t flags = 0;

    // Each asks the engine's asset states for the asset of that tag and keeps
    // it; on failure the field keeps its value (the asset states warn).
    bool RequestModel(int tag);
    bool RequestMaterial(int tag);
    bool RequestTexture(int tag);
    bool RequestEffect(int tag);
    // Stores the technique name registered under the tag.
    bool RequestTechnique(int tag);
};

}  // namespace Gfx
