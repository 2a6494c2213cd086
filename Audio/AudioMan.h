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
#include <utility>
#include <vector>

#include "Audio/Emitter.h"
#include "Audio/Headroom.h"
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
    // Plays an emitter of GetEmitter. When the mix has no room for it
    // (Audio/Headroom.h), it and the sounds playing are turned down, the
    // music and the effects before announcer and interface sounds; where
    // that is not enough the whole mix is. True when it plays.
    bool Start(const std::shared_ptr<Emitter>& emitter);
    // Told of each sound that Start sets playing, at that moment, once the mix
    // has made room for it: what a test hears begins there. Empty for none.
    using StartWatch = std::function<void(const std::shared_ptr<Emitter>&)>;
    void WatchStarts(StartWatch watch) { startWatch = std::move(watch); }
    // How loud the emitter can still get at the listener with its share of
    // the mix, before the listener's gain: 0 for one that does not play
    // (unless `starting`, which counts it from its beginning at its full
    // share).
    float LoudestAhead(const Emitter& emitter, bool starting = false) const;
    // The sum of every playing emitter's loudest ahead may reach this much
    // (before the listener's gain): [AudioSettings] MixCeiling of full scale,
    // over MasterGain.
    float GetCeiling() const { return ceiling; }
    // What the whole mix is turned down by (the listener's gain over
    // MasterGain): below 1 only while the sounds playing, each as quiet as
    // it may get, would still pass the ceiling.
    float GetMixScale() const { return mixScale; }
    bool PlaySoundAt(const std::array<float, 3>& position, const std::string& name);
    const SoundEffect& FindEffect(const std::string& name);
    void ReadEffect(const std::string& section);
    void ReloadEffects();
    void ReleaseSources();
    bool CreateSources();
    void ShutDown();
    void SetListenerVelocity(const std::array<float, 3>& v);
    void SetListenerOrientation(const std::array<float, 3>& up, const std::array<float, 3>& at);

    // The per-frame upkeep: refill streams, take back finished sources, let
    // the mix up again where sounds have ended (and begin the next frame's
    // count of starts).
    bool UpdateStreams() { return pool.UpdateStreams(); }
    void UpdateEmitters();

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
    struct MixSound {
        Emitter* emitter;
        MixLevel level;
    };
    // Every playing emitter but `except`, with its levels.
    std::vector<MixSound> PlayingSounds(const Emitter* except) const;
    float OwnLevel(const Emitter& emitter, bool starting,
                   const std::array<float, 3>& listener) const;
    // Turns the newcomer and the sounds playing down as far as its room needs.
    void MakeRoomFor(Emitter& newcomer);
    // Turns the whole mix down as far as `total` needs, or (`mayRise`) up a
    // step towards its full gain as far as it allows.
    void HoldMixUnder(float total, bool mayRise);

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
    float masterGain = 1.0f;
    float mixScale = 1.0f;
    StartWatch startWatch;
    SourcePool pool;
    ResourceTable resources;
    std::string configPath;
};

}  // namespace Audio
