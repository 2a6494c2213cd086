#pragma once
// Makes the models of the asset files (static meshes, particle quad buffers,
// the textured box and instancing copies) and registers them by tag.
#include <string>

#include "Gfx/gfx_boundingbox.h"
#include "util/GeometryVector.h"

namespace Gfx {

class D3D9Core;
class StateMan;
struct AssetTargets;

// The default box (min -0.5, max 0.5 per axis) scaled per axis: max = -min
// and the radius is |max - min|.
BoundingBox ScaledDefaultBox(const Geometry::Vector3& scale);

class ModelBuilder {
public:
    ModelBuilder(D3D9Core& core, StateMan& states) : core(core), states(states) {}

    // Each registers nothing when a device resource cannot be made.
    void LoadModelMesh(const std::string& file, int tag);
    // The animation gets channelCount channels.
    void LoadModelMeshSkinned(const std::string& file, int channelCount, int tag);
    void LoadModelIV(int quadCount, int tag);
    // A cube of edge 10 at the origin, the texture repeated textureRepeat
    // times across each face.
    void LoadBoxModel(float textureRepeat, int tag);
    // copies copies of a static mesh in one buffer pair, each vertex marked
    // with its copy's index; the 16-bit indices wrap past 65535 vertices.
    void LoadInstanceModel(int sourceTag, int copies, int tag);

    // Points the asset file's model hooks at this builder.
    void ConnectTo(AssetTargets& targets);

private:
    D3D9Core& core;
    StateMan& states;
};

}  // namespace Gfx
