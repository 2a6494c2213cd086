#pragma once
// The box a model carries and a draw object copies at its own scale.
#include "util/GeometryVector.h"

namespace Gfx {

struct BoundingBox {
    Geometry::Vector3 centre;
    float radius = 0.0f;
    Geometry::Vector3 min{-0.5f, -0.5f, -0.5f};
    Geometry::Vector3 max{0.5f, 0.5f, 0.5f};
};

}  // namespace Gfx
