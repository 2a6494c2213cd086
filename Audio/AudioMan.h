#pragma once
// The program's sound system: the OpenAL device, the audio settings, the
// named sound effects and the pool of sources they share by priority.
// A failure leaves sound off; the game runs on without it.
#include <AL/alc.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Audio/Emitter.h"
#include "Audio/ResourceTable.h"
#include "Audio/SoundTypes.h"
#include "Audio/SourcePool.h"

namespace Audio {

class AudioMan {
public:
    static constexpr const char* kConfigPath = "Config/Config.ini";
    static constexpr const char* kSettingsSection = "AudioSettings";

    explicit AudioMan(const std::string& configPath = kConfigPath);
    ~AudioMan();
    AudioMan(const AudioMan&) = delete;
    AudioMan& operator=(const AudioMan&) = delete;

    bool Init();
    // Reads every effect and preloads the marked ones; progress gets 0 to 1.
    void LoadResources(const std::function<void(float)>& progress);
    std::shared_ptr<Emitter> GetEmitter(const std::string& name);
    // The same effect starts at most kMaxRecentStarts times within
    // kRecentFrames frames: copies started together add up (a level's blocks
    // settling at once, every player spawning) and would clip the mix.
    static constexpr int kMaxRecentStarts = 2;
    static constexpr uint32_t kRecentFrames = 6;
    bool PlaySound(const std::string& name);
    // Plays an emitter of GetEmitter, turned down as far as the mix's
    // headroom needs (Audio/Headroom.h); one with no room left is not
    // started. True when it plays.
    bool Start(const std::shared_ptr<Emitter>& emitter);
    // How loud the emitter can still get at the listener, before the
    // listener's gain: 0 for one that does not play (unless `starting`).
    float LoudestAhead(const Emitter& emitter, bool starting = false) const;
    // The sum of every playing emitter's loudest ahead may reach this much
    // (before the listener's gain): [AudioSettings] MixCeiling of full scale,
    // over MasterGain.
    float GetCeiling() const { return ceiling; }
    bool PlaySoundAt(const std::array<float, 3>& position, const std::string& name);
    const SoundEffect& FindEffect(const std::string& name);
    void ReadEffect(const std::string& section);
    void ReloadEffects();
    void ReleaseSources();
    bool CreateSources();
    void ShutDown();
    void SetListenerVelocity(const std::array<float, 3>& v);
    void SetListenerOrientation(const std::array<float, 3>& up, const std::array<float, 3>& at);

    // The per-frame upkeep: refill streams, then take back finished sources
    // (and begin the next frame's count of starts).
    bool UpdateStreams() { return pool.UpdateStreams(); }
    void UpdateEmitters() {
        pool.UpdateEmitters();
        ++frame;
    }

    bool IsEnabled() const { return enabled; }
    const std::string& GetEffectsPath() const { return effectsPath; }
    const std::map<std::string, SoundEffect>& GetEffects() const { return effects; }
    SourcePool& GetPool() { return pool; }
    ResourceTable& GetResources() { return resources; }
    // The sound-type index of a name; 0 for names not in the table.
    int TypeIndex(const std::string& typeName) const;

private:
    // Counts a start of the named effect; false when it already started as
    // often as its recent frames allow.
    bool TakeStart(const std::string& name);

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool enabled = false;
    // [AudioSettings] DisableAudio: sources come back after a suspend, sound
    // stays off.
    bool disabledByUser = false;
    bool alutReady = false;
    std::map<std::string, SoundEffect> effects;
    std::string effectsPath;
    std::map<std::string, int> soundTypes;
    // Per effect, the frames of its last starts.
    std::map<std::string, std::array<uint32_t, kMaxRecentStarts>> recentStarts;
    uint32_t frame = kRecentFrames;
    float ceiling = 1.0f;
    SourcePool pool;
    ResourceTable resources;
    std::string configPath;
};

}  // namespace Audio
