#pragma once
// A placed static model: the common kind of world and screen object.
#include "Gfx/gfx_drawobj.h"

namespace Gfx {

class DrawObjActor : public IDrawObj {
public:
    using IDrawObj::IDrawObj;
    // Applies the top state, sets the per-object parameters from the draw
    // screen's active camera and draws the whole model once per pass.
    void Draw(Platform::DevicePtr device) override;
};

}  // namespace Gfx
