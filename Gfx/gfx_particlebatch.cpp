/*
 * Groups particle systems by look and draws each group's quads with as few draw calls as the
 * buffer allows. Add puts a system into a pending group or opens a new one, calling Flush first
 * when draw order requires it. Flush hands the groups to DrawGroup in the order they were opened.
 * DrawGroup gathers quads into the shared vertex and index vectors, and DrawWritten sends each
 * full set through the carrier, which takes on the group's state.
 */
#include "Gfx/gfx_particlebatch.h"

namespace Gfx {

ParticleBatch::ParticleBatch(Platform::DevicePtr device)
    : device(std::move(device)), carrier(GfxState{}, true) {}

bool ParticleBatch::SameLook(const Group& group, const DrawObjPSys& system) {
    const GfxState& state = system.TopState();
    return state.effect == group.state.effect && state.model == group.state.model &&
           state.texture == group.state.texture && state.alpha == group.state.alpha &&
           (system.GetBlendMode() == ParticleBlend::Add) == group.additive &&
           system.BlendTechnique() == group.technique;
}

int ParticleBatch::Add(DrawObjPSys& system) {
    const bool additive = system.GetBlendMode() == ParticleBlend::Add;
    int draws = 0;
    // The pending list is always some additive groups followed by at most one blending group, so
    // only the newest group needs checking.
    const bool blendingPending = !groups.empty() && !groups.back().additive;
    if (additive) {
        // Added light may not pass a blending system drawn before it.
        if (blendingPending) draws = Flush();
        for (Group& group : groups) {
            if (SameLook(group, system)) {
                group.systems.push_back(&system);
                return draws;
            }
        }
    } else if (blendingPending) {
        if (SameLook(groups.back(), system)) {
            groups.back().systems.push_back(&system);
            return draws;
        }
        // A blending system of another look: everything pending is drawn first, so this system
        // comes after it on screen.
        draws = Flush();
    }
    groups.push_back({system.TopState(), system.BlendTechnique(), additive, {&system}});
    return draws;
}

int ParticleBatch::Flush() {
    int draws = 0;
    for (const Group& group : groups) draws += DrawGroup(group);
    groups.clear();
    return draws;
}

int ParticleBatch::DrawGroup(const Group& group) {
    carrier.TopState() = group.state;
    const size_t capacity = DrawObjPSys::QuadCapacity(group.state.model.get());
    // A model with no quad room draws nothing, and Flush still drops the group's systems.
    if (capacity == 0) return 0;
    vertices.clear();
    indices.clear();
    int draws = 0;
    for (const DrawObjPSys* system : group.systems) {
        const size_t quadsBefore = vertices.size() / 4;
        const size_t indicesBefore = indices.size();
        system->AppendQuads(vertices, indices, capacity, system->GetPosition());
        // With capacity 100, system A writes 60 quads and B brings the total to 110. B's quads are
        // cut off, A's 60 are drawn, and B is written again from empty. The final draw sends B, so
        // two draws are made in all.
        if (vertices.size() / 4 <= capacity) continue;
        // It does not fit beside the others: they are drawn first.
        vertices.resize(4 * quadsBefore);
        indices.resize(indicesBefore);
        draws += DrawWritten(group.technique);
        system->AppendQuads(vertices, indices, capacity, system->GetPosition());
    }
    draws += DrawWritten(group.technique);
    return draws;
}

int ParticleBatch::DrawWritten(const std::string& technique) {
    uint32_t first = 0;
    uint32_t count = 0;
    const bool written =
        DrawObjPSys::WriteQuads(carrier.TopState().model.get(), vertices, indices, first, count);
    vertices.clear();
    indices.clear();
    // The vectors are cleared even when writing fails, so those quads are dropped rather than
    // carried into the next draw.
    if (!written) return 0;
    carrier.DrawQuads(technique, first, count, device);
    return 1;
}

}  // namespace Gfx
