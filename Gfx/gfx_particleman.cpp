/*
 * Owns the particle templates, detail levels, running effects and a pool of reusable particle
 * records. Templates and levels sit behind shared pointers, so an interface layer reads the same
 * ones while keeping its own effects and pool. AddParticleEffect builds an effect from a template,
 * Update advances effects and drops those left without systems, and QueueDraw passes the visible
 * ones to the render queue. Systems take records through GetParticle and hand them back through
 * ReleaseParticle.
 */
#include "Gfx/gfx_particleman.h"

#include <cmath>
#include <fstream>

#include "Gfx/gfx_camera.h"
#include "Gfx/gfx_frustum.h"
#include "platform/ProfileIni.h"
#include "util/HtmlLog.h"

namespace Gfx {

using Utility::GfxLog;

namespace {
constexpr uint32_t kFirstPoolGrowth = 100;
}  // namespace

// One counter serves every manager, interface layers included, so all instance ids come from a
// single sequence.
int32_t ParticleMan::nextInstanceId = 0;

ParticleMan::ParticleMan(const std::string& configPath)
    : lodLevels(std::make_shared<std::vector<ParticleLodLevel>>()),
      templates(std::make_shared<ParticleTemplates>()) {
    GfxLog().Write(Utility::LOG_ALLOC, "Particle Manager class created.");
    LoadLodLevels(configPath);
}

ParticleMan::ParticleMan(std::shared_ptr<ParticleTemplates> sharedTemplates,
                         std::shared_ptr<std::vector<ParticleLodLevel>> sharedLevels)
    : lodLevels(std::move(sharedLevels)),
      templates(std::move(sharedTemplates)),
      interfaceLayer(true) {}

ParticleMan::~ParticleMan() {
    // Only the main manager logs here; the interface layer's constructor logs nothing either.
    if (!interfaceLayer) GfxLog().Write(Utility::LOG_RELEASE, "Particle Manager class destroyed.");
    effects.clear();
    templates.reset();
    pool.clear();
    lodLevels.reset();
}

std::unique_ptr<ParticleMan> ParticleMan::CreateInterfaceLayer() const {
    // This uses new rather than std::make_unique because the constructor is private.
    return std::unique_ptr<ParticleMan>(new ParticleMan(templates, lodLevels));
}

void ParticleMan::LoadLodLevels(const std::string& configPath) {
    lodLevels->clear();
    const int count = Platform::GetPrivateProfileInt("Optimization", "lod_levels", 0, configPath);
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        ParticleLodLevel level;
        level.minDistance = static_cast<float>(static_cast<unsigned>(
            Platform::GetPrivateProfileInt("Optimization", "dist_lod" + n, 0, configPath)));
        level.particleScale = Platform::GetPrivateProfileInt(
            "ParticleSystem", "particle_scale_lod" + n, 0, configPath);
        level.drawCount = Platform::GetPrivateProfileInt("ParticleSystem",
                                                         "particle_drawct_lod" + n, 0, configPath);
        // Each level ends where the next one begins, and the last keeps maxDistance 0. With
        // distances 0, 50 and 100 the ranges are [0, 50), [50, 100) and 100 onwards.
        if (!lodLevels->empty()) lodLevels->back().maxDistance = level.minDistance;
        lodLevels->push_back(level);
    }
}

const ParticleLodLevel& ParticleMan::FindLodLevel(float distance) const {
    // Without levels every particle is drawn at its own size.
    static const ParticleLodLevel kFullDetail;
    const std::vector<ParticleLodLevel>& levels = *lodLevels;
    if (levels.empty()) return kFullDetail;
    // The last level is never tested and takes every distance no earlier level takes. With minimum
    // distances 10, 50 and 100, a distance of 5 gives level 0, 70 gives level 1 and 150 gives the
    // last level.
    for (size_t i = 0; i + 1 < levels.size(); ++i) {
        // Nearer than the first level's distance is still the finest level.
        if ((i == 0 || levels[i].minDistance <= distance) && distance < levels[i].maxDistance) {
            return levels[i];
        }
    }
    return levels.back();
}

bool ParticleMan::LoadParticleData(const std::string& systemsPath, const std::string& effectsPath) {
    std::ifstream systemsFile(systemsPath);
    if (!systemsFile) {
        GfxLog().Write(Utility::LOG_ERROR,
                       "ParticleMan::LoadParticleData: Could not load particle system file: %s",
                       systemsPath.c_str());
        return false;
    }
    std::ifstream effectsFile(effectsPath);
    if (!effectsFile) {
        GfxLog().Write(Utility::LOG_ERROR,
                       "ParticleMan::LoadParticleData: Could not load particle effect file: %s",
                       effectsPath.c_str());
        return false;
    }
    // This is reached only once both files are open. Templates are shared with any interface
    // layer, which sees the new ones, but that layer's running effects stay.
    effects.clear();
    templates->systems.clear();
    templates->effects.clear();
    LoadSystems(systemsFile);
    LoadEffects(effectsFile);
    return true;
}

std::shared_ptr<ParticleSystem> ParticleMan::MakeSystem(const ParticleSystemData& data,
                                                        const Geometry::Vector3& direction) {
    switch (data.kind) {
        case ParticleKind::Point:
            return std::make_shared<ParticleSystemPoint>(data, *this);
        case ParticleKind::Field:
            return std::make_shared<ParticleSystemField>(data, *this);
        case ParticleKind::Cone:
            return std::make_shared<ParticleSystemCone>(data, *this, direction);
        case ParticleKind::Circle:
            return std::make_shared<ParticleSystemCircle>(data, *this, direction);
        // None comes from an unknown kind word in the systems file and makes no system.
        case ParticleKind::None:
            break;
    }
    return nullptr;
}

int32_t ParticleMan::AddParticleEffect(int32_t effectId, const Geometry::Vector3& position,
                                       const Geometry::Vector3& direction, bool noCull,
                                       const Geometry::Quaternion& orientation) {
    const auto found = templates->effects.find(effectId);
    if (found == templates->effects.end()) {
        GfxLog().Write(Utility::LOG_ERROR,
                       "ParticleMan::AddParticleEffect: Could not find particle effect: %i",
                       effectId);
        // No instance id is used up on this path.
        return -1;
    }
    // Interface effects are placed on the screen: nothing there is culled.
    const bool unculled = noCull || interfaceLayer;
    auto effect = std::make_shared<ParticleEffect>(position, direction, orientation);
    for (const ParticleEffectTemplateEntry& entry : found->second) {
        const auto system = templates->systems.find(entry.systemId);
        std::shared_ptr<ParticleSystem> made =
            system != templates->systems.end() ? MakeSystem(*system->second, direction) : nullptr;
        // A template of kind None also lands here and is logged as not found.
        if (!made) {
            GfxLog().Write(Utility::LOG_ERROR,
                           "ParticleMan::AddParticleEffect: Could not find particle system: %i",
                           entry.systemId);
            continue;
        }
        made->SetNoCull(unculled);
        effect->AddSystem(std::move(made), entry.startTime);
    }
    // An effect may end up with no systems; it is still registered, and the next Update removes
    // it.
    effect->SetNoCull(unculled);
    const int32_t id = nextInstanceId++;
    effect->SetInstanceId(id);
    effects[id] = std::move(effect);
    return id;
}

bool ParticleMan::GetParticleEffect(int32_t instanceId,
                                    std::shared_ptr<ParticleEffect>& out) const {
    const auto found = effects.find(instanceId);
    if (found == effects.end()) {
        GfxLog().Write(Utility::LOG_ERROR,
                       "ParticleMan::GetParticleEffect: Particle Effect with ID: \"%i\" could not "
                       "be found",
                       instanceId);
        return false;
    }
    // out is left untouched on a miss.
    out = found->second;
    return true;
}

std::shared_ptr<ParticleEffect> ParticleMan::GetParticleEffect(int32_t instanceId) const {
    std::shared_ptr<ParticleEffect> effect;
    GetParticleEffect(instanceId, effect);
    // Returns null on a miss, after the error is logged.
    return effect;
}

bool ParticleMan::RemoveParticleEffect(int32_t instanceId) {
    if (effects.erase(instanceId) == 0) {
        GfxLog().Write(Utility::LOG_WARNING,
                       "ParticleMan::RemoveParticleEffect: Could not find particle effect with id "
                       "%i",
                       instanceId);
        return false;
    }
    return true;
}

void ParticleMan::Update(float dt) {
    for (auto it = effects.begin(); it != effects.end();) {
        ParticleEffect& effect = *it->second;
        // Removal happens before updating, so an effect whose last system finishes in this call
        // stays for one more call, drawing nothing.
        if (effect.GetSystems().empty()) {
            it = effects.erase(it);
            continue;
        }
        // Update runs before the time is added, so a system with start time 0 runs on the first
        // call at elapsed 0. With dt 0.25, a start time of 0.5 is reached on the third call.
        effect.Update(dt);
        effect.AddElapsedTime(dt);
        ++it;
    }
}

void ParticleMan::QueueDraw(const Camera* camera, RenderQueue& queue) const {
    const ParticleDrawContext context{camera, &queue, this};
    const std::shared_ptr<Frustum> frustum = camera ? camera->GetFrustum() : nullptr;
    for (const auto& [id, effect] : effects) {
        if (!effect->GetNoCull()) {
            // Without a camera there is no frustum, so culled effects are skipped rather than
            // drawn.
            if (!frustum) continue;
            // The extent is a squared distance, so its root is the sphere's radius. An effect not
            // yet updated has extent 0 and is tested as a point.
            if (frustum->TestSphere(effect->GetPosition(), std::sqrt(effect->GetExtent())) ==
                Frustum::OUTSIDE) {
                continue;
            }
        }
        effect->QueueDraw(context);
    }
}

void ParticleMan::GrowPool() {
    // Growth is 100 at first, then half again of all records made so far: 100, then 150 (total
    // 250), then 375 (total 625).
    const uint32_t growth = poolSize == 0
                                ? kFirstPoolGrowth
                                : static_cast<uint32_t>(static_cast<float>(poolSize) * 1.5f);
    pool.reserve(pool.size() + growth);
    for (uint32_t i = 0; i < growth; ++i) pool.push_back(std::make_shared<Particle>());
    // poolSize counts the records made, not the free ones.
    poolSize += growth;
}

ParticlePtr ParticleMan::GetParticle() {
    if (pool.empty()) GrowPool();
    ParticlePtr particle = std::move(pool.back());
    pool.pop_back();
    // Records are reset when taken rather than when released, so a released record keeps its old
    // values until it is reused.
    particle->Reset();
    return particle;
}

void ParticleMan::ReleaseParticle(ParticlePtr particle) {
    // A null pointer is ignored.
    if (particle) pool.push_back(std::move(particle));
}

}  // namespace Gfx
