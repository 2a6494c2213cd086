#pragma once
// The program's four vertex layouts. The declarations are process-wide: the
// device core makes them when the device comes up and releases them with it.
#include <memory>

#include "platform/gfx/DeviceResources.h"

namespace Gfx {

using VertexDeclPtr = std::shared_ptr<Platform::VertexDeclaration>;

// Position, normal, texture coordinate: 32 bytes (box models).
extern const Platform::VertexElement VertexElementsBox[];
// The same layout, created and released with the others.
extern const Platform::VertexElement VertexElementsPosNormTex[];
// Position, colour, four texture coordinates: 64 bytes (particle quads).
extern const Platform::VertexElement VertexElementsParticle[];
// The box layout plus the copy index in texture coordinate 1: 36 bytes.
extern const Platform::VertexElement VertexElementsInstanced[];

extern VertexDeclPtr VertexDeclBox;
extern VertexDeclPtr VertexDeclPosNormTex;
extern VertexDeclPtr VertexDeclParticle;
extern VertexDeclPtr VertexDeclInstanced;

}  // namespace Gfx
