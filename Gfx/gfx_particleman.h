#pragma once
// The scene's particle manager: the detail levels of Config/Config.ini, the
// particle system and effect templates of Config/Graphics/ParticleSystems.ini
// and ParticleEffects.ini, the pool of particle records shared by all
// systems, and the running effects by instance id. The view starts effects
// by template id and moves or removes them by instance id; finished effects
// remove themselves. The interface layer is a second manager on the same
// templates whose effects are drawn in screen space, above the interface.
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Gfx/gfx_particleeffect.h"
#include "Gfx/gfx_particles.h"
#include "util/GeometryQuaternion.h"

namespace Gfx {

class Camera;
class RenderQueue;

struct ParticleEffectTemplateEntry {
    int32_t systemId = 0;
    float startTime = 0.0f;
};

struct ParticleTemplates {
    std::map<int32_t, std::vector<ParticleEffectTemplateEntry>> effects;
    std::map<int32_t, std::shared_ptr<ParticleSystemData>> systems;
};

class ParticleMan {
public:
    static constexpr const char* kSystemsFile = "Config/Graphics/ParticleSystems.ini";
    static constexpr const char* kEffectsFile = "Config/Graphics/ParticleEffects.ini";

    // Reads the detail levels from the configuration file.
    explicit ParticleMan(const std::string& configPath);
    ~ParticleMan();
    ParticleMan(const ParticleMan&) = delete;
    ParticleMan& operator=(const ParticleMan&) = delete;

    // A manager on this one's templates and levels whose effects are never
    // culled and are placed in screen fractions ((0, 0) top left).
    std::unique_ptr<ParticleMan> CreateInterfaceLayer() const;
    bool IsInterfaceLayer() const { return interfaceLayer; }

    void LoadLodLevels(const std::string& configPath);
    // Both files must open; then the running effects and the templates are
    // replaced by the files' contents. False, with an error, when either
    // file cannot be opened (nothing changes then).
    bool LoadParticleData(const std::string& systemsPath, const std::string& effectsPath);
    void LoadSystems(std::istream& in);
    void LoadEffects(std::istream& in);

    // The new effect's instance id; -1, with an error, for an unknown effect
    // template. Unknown system templates are left out of the effect.
    int32_t AddParticleEffect(int32_t effectId, const Geometry::Vector3& position,
                              const Geometry::Vector3& direction, bool noCull,
                              const Geometry::Quaternion& orientation);
    bool GetParticleEffect(int32_t instanceId, std::shared_ptr<ParticleEffect>& out) const;
    std::shared_ptr<ParticleEffect> GetParticleEffect(int32_t instanceId) const;
    bool RemoveParticleEffect(int32_t instanceId);
    void RemoveAllParticleEffects() { effects.clear(); }

    void Update(float dt);
    // Queues the systems of every effect the camera can see; without a
    // camera only unculled effects.
    void QueueDraw(const Camera* camera, RenderQueue& queue) const;

    // The level for a distance from the eye: level 0 below the second
    // level's distance, the last level from the last distance on.
    const ParticleLodLevel& FindLodLevel(float distance) const;
    const std::vector<ParticleLodLevel>& GetLodLevels() const { return *lodLevels; }

    // A reset record from the pool, which grows when empty.
    ParticlePtr GetParticle();
    void ReleaseParticle(ParticlePtr particle);
    uint32_t GetPoolSize() const { return poolSize; }
    size_t GetFreeParticleCount() const { return pool.size(); }

    const ParticleTemplates& GetTemplates() const { return *templates; }
    const std::map<int32_t, std::shared_ptr<ParticleEffect>>& GetEffects() const { return effects; }

private:
    ParticleMan(std::shared_ptr<ParticleTemplates> sharedTemplates,
                std::shared_ptr<std::vector<ParticleLodLevel>> sharedLevels);
    void GrowPool();
    std::shared_ptr<ParticleSystem> MakeSystem(const ParticleSystemData& data,
                                               const Geometry::Vector3& direction);

    static int32_t nextInstanceId;

    std::shared_ptr<std::vector<ParticleLodLevel>> lodLevels;
    uint32_t poolSize = 0;
    std::vector<ParticlePtr> pool;
    std::shared_ptr<ParticleTemplates> templates;
    std::map<int32_t, std::shared_ptr<ParticleEffect>> effects;
    bool interfaceLayer = false;
};

}  // namespace Gfx
