#pragma once
// The render queue's particle batch: particle systems of one look (effect,
// model, texture, blend technique and alpha) are written together into the
// particle buffer, their centres in world space, and drawn in one call.
// Additive systems of one look join wherever they stand, since added light
// does not depend on its order; a blending system only joins the run of
// blending systems of its look just before it, and the systems before a
// blending one are drawn before it.
#include <cstdint>
#include <string>
#include <vector>

#include "Gfx/gfx_drawobjpsys.h"

namespace Gfx {

class ParticleBatch {
public:
    explicit ParticleBatch(Platform::DevicePtr device);

    // The draw calls this made: systems pending before it may be drawn now.
    int Add(DrawObjPSys& system);
    // Draws everything pending; the draw calls made.
    int Flush();

    size_t GetPendingGroups() const { return groups.size(); }

private:
    struct Group {
        GfxState state;
        std::string technique;
        bool additive = true;
        std::vector<DrawObjPSys*> systems;
    };

    static bool SameLook(const Group& group, const DrawObjPSys& system);
    int DrawGroup(const Group& group);
    int DrawWritten(const std::string& technique);

    Platform::DevicePtr device;
    std::vector<Group> groups;
    // Draws the quads: the state of the group at the origin.
    DrawObjPSys carrier;
    std::vector<ParticleVertex> vertices;
    std::vector<uint16_t> indices;
};

}  // namespace Gfx
