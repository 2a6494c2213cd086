#pragma once
// The game's sound and particle feedback. View code and screens ask for a
// named effect with "VtVCreateEffect"; the handler plays one of the effect's
// sounds there and starts its particle effect. It also reacts by itself to
// spawns, deaths, whistles, throws, collisions, explosions, bombs and flag
// captures and recoveries.
//
// Behind the main menu (menu-only mode) only the interface effects exist and
// the handler's own sounds are silent.
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "events/EventRegistry.h"
#include "events/IEvent.h"
#include "util/GeometryQuaternion.h"
#include "util/GeometryVector.h"
#include "util/RandImpl.h"

namespace Audio {
class AudioMan;
class Emitter;
}  // namespace Audio

namespace ProcessSystem {
class ProcessManager;
}

namespace GameLogicView {

struct EffectEntry {
    std::vector<std::string> sounds;  // one is picked at random each time
    int32_t particle = -1;            // particle effect template, -1 for none
    uint8_t forceParticle = 0;        // 1 shows the particles even in reduced detail
    uint8_t oneVoice = 0;             // 1 stops the effect's last sound (same voice key)
};

class EffectEventHandler {
public:
    // Impact classes of collisions.
    enum Impact { IMPACT_NONE = 0, IMPACT_SLOW = 1, IMPACT_MEDIUM = 2, IMPACT_FAST = 3 };

    EffectEventHandler();
    virtual ~EffectEventHandler();
    EffectEventHandler(const EffectEventHandler&) = delete;
    EffectEventHandler& operator=(const EffectEventHandler&) = delete;

    // Forgets the audio and processes, unregisters, empties the tables.
    void Reset();
    // The set-up of each game view: audio may be null (no sound).
    void Setup(Audio::AudioMan* audio, ProcessSystem::ProcessManager* processes, uint8_t menuOnly);
    void BuildEffectTable(uint8_t menuOnly);
    void RegisterListeners();

    // The handler's own sounds: silent in menu-only mode.
    void PlaySound(const std::string& name);
    void PlaySoundAt(const std::string& name, const Geometry::Vector3& position);
    // Starts the named sound, at the position when the sound is positional;
    // a sound that is not positional plays at the listener.
    virtual std::shared_ptr<Audio::Emitter> PlayEffectAt(const std::string& name,
                                                         const Geometry::Vector3& position);
    // Starts a particle effect unless reduced detail is on (or forced).
    void AddParticles(int32_t templateId, const Geometry::Vector3& position,
                      const Geometry::Vector3& direction, bool force = false, uint8_t noCull = 0,
                      const Geometry::Quaternion& orientation = Geometry::IdentityQuaternion);

    bool IsNearRecentExplosion(const Geometry::Vector3& point) const;
    static int ImpactClass(float impactSpeed);

    bool OnCreateEffect(const EventSystem::IEvent& event);
    bool OnActorMove(const EventSystem::IEvent& event);
    bool OnActorSpawn(const EventSystem::IEvent& event);
    bool OnActorDeath(const EventSystem::IEvent& event);
    bool OnWhistle(const EventSystem::IEvent& event);
    bool OnThrowBlock(const EventSystem::IEvent& event);
    bool OnCollision(const EventSystem::IEvent& event);
    bool OnExplosion(const EventSystem::IEvent& event);
    bool OnCreateActor(const EventSystem::IEvent& event);
    bool OnFlagCaptured(const EventSystem::IEvent& event);
    bool OnFlagRecovered(const EventSystem::IEvent& event);

    // A sound that follows an actor until it ends.
    void AttachEmitter(uint16_t actorId, std::shared_ptr<Audio::Emitter> emitter);
    bool HasEffect(const std::string& name) const { return effects.count(name) != 0; }
    uint8_t IsMenuOnly() const { return menuOnly; }
    std::size_t RecentExplosionCount() const { return explosions.size(); }

protected:
    // Where the handler's own sounds go (position null: not positional).
    virtual void StartSound(const std::string& name, const Geometry::Vector3* position);
    // Where particle effects go: the scene's particle manager.
    virtual void StartParticleEffect(int32_t templateId, const Geometry::Vector3& position,
                                     const Geometry::Vector3& direction, uint8_t noCull,
                                     const Geometry::Quaternion& orientation);

private:
    struct Explosion {
        uint32_t id;
        Geometry::Vector3 centre;
        float radiusSquared;
    };

    void AddEffect(const std::string& name, std::vector<std::string> sounds, int32_t particle,
                   uint8_t oneVoice = 0);
    void RememberExplosion(const Geometry::Vector3& position);
    void ForgetExplosion(uint32_t id);

    std::multimap<uint16_t, std::shared_ptr<Audio::Emitter>> actorEmitters;
    uint32_t explosionCounter = 0;
    std::list<Explosion> explosions;
    std::map<std::string, EffectEntry> effects;
    std::map<float, std::shared_ptr<Audio::Emitter>> voices;
    EventSystem::EventRegistry listeners;
    Audio::AudioMan* audio = nullptr;
    ProcessSystem::ProcessManager* processes = nullptr;
    uint8_t menuOnly = 0;
    Utility::Implementation::RandImpl<long> random;
    // Remembered explosions are forgotten by processes that may outlive us.
    std::shared_ptr<EffectEventHandler*> self;
};

}  // namespace GameLogicView
