#pragma once
// Six textured faces drawn around the eye, wherever the box was made.
#include <memory>
#include <vector>

#include "Gfx/gfx_drawobj.h"

namespace Gfx {

class DrawObjSkyBox : public IDrawObj {
public:
    static constexpr size_t kFaceCount = 6;

    // Face i uses texture i.
    DrawObjSkyBox(const GfxState& state, std::vector<std::shared_ptr<Texture>> textures);
    void Draw(Platform::DevicePtr device) override;

    const std::vector<std::shared_ptr<Texture>>& GetTextures() const { return textures; }

private:
    std::vector<std::shared_ptr<Texture>> textures;
};

}  // namespace Gfx
