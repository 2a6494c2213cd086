#pragma once
// The whole geometry toolbox: vectors, matrices, quaternions, transforms, shapes, text input.
#include "util/GeometryMatrix.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryShapes.h"
#include "util/GeometryText.h"
#include "util/GeometryTransform.h"
#include "util/GeometryVector.h"
