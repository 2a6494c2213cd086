#pragma once
// Colours and specular power of a surface, registered by tag in the asset
// states and sent to the effect as mSpecular, mEmissive, mDiffuse and mPower.
#include "util/GeometryVector.h"

namespace Gfx {

struct Material {
    Geometry::Float3 specular;
    Geometry::Float3 emissive;
    Geometry::Float3 diffuse;
    float power = 0.0f;
    int tag = 0;
};

}  // namespace Gfx
