/*
 * Defines the element tables of the four vertex layouts and the shared declaration pointers built
 * from them. Each row gives a byte offset, a data type and a usage with its index, and each table
 * closes with the end marker. The offsets run back to back, so each layout's size is its last
 * offset plus its last element's size.
 */
#include "Gfx/gfx_vertexdecls.h"

namespace Gfx {

using Platform::DeclMethod;
using Platform::DeclType;
using Platform::DeclUsage;

// Position at 0 (12 bytes), normal at 12 and texture coordinate at 24 (8 bytes) make 32 bytes.
const Platform::VertexElement VertexElementsBox[] = {
    {0, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
    {0, 12, DeclType::Float3, DeclMethod::Default, DeclUsage::Normal, 0},
    {0, 24, DeclType::Float2, DeclMethod::Default, DeclUsage::TexCoord, 0},
    Platform::VertexElementEnd()};

// Row for row the same as the box table.
const Platform::VertexElement VertexElementsPosNormTex[] = {
    {0, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
    {0, 12, DeclType::Float3, DeclMethod::Default, DeclUsage::Normal, 0},
    {0, 24, DeclType::Float2, DeclMethod::Default, DeclUsage::TexCoord, 0},
    Platform::VertexElementEnd()};

// Colour takes 16 bytes (12 to 28), then texture coordinates at 28, 36, 44 (three floats) and 56,
// ending at 64.
const Platform::VertexElement VertexElementsParticle[] = {
    {0, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
    {0, 12, DeclType::Float4, DeclMethod::Default, DeclUsage::Color, 0},
    {0, 28, DeclType::Float2, DeclMethod::Default, DeclUsage::TexCoord, 0},
    {0, 36, DeclType::Float2, DeclMethod::Default, DeclUsage::TexCoord, 1},
    {0, 44, DeclType::Float3, DeclMethod::Default, DeclUsage::TexCoord, 2},
    {0, 56, DeclType::Float2, DeclMethod::Default, DeclUsage::TexCoord, 3},
    Platform::VertexElementEnd()};

// One float at 32 after the 32-byte box layout ends the vertex at 36.
const Platform::VertexElement VertexElementsInstanced[] = {
    {0, 0, DeclType::Float3, DeclMethod::Default, DeclUsage::Position, 0},
    {0, 12, DeclType::Float3, DeclMethod::Default, DeclUsage::Normal, 0},
    {0, 24, DeclType::Float2, DeclMethod::Default, DeclUsage::TexCoord, 0},
    {0, 32, DeclType::Float1, DeclMethod::Default, DeclUsage::TexCoord, 1},
    Platform::VertexElementEnd()};

// Empty until created, and empty again once released.
VertexDeclPtr VertexDeclBox;
VertexDeclPtr VertexDeclPosNormTex;
VertexDeclPtr VertexDeclParticle;
VertexDeclPtr VertexDeclInstanced;

}  // namespace Gfx
