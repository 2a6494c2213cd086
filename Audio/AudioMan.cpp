/*
 * Owns the OpenAL device and context, reads the audio settings, and keeps named sound effects that
 * are read from the effects file on first use. GetEmitter builds an emitter from the source pool
 * for an effect. PlaySound and PlaySoundAt limit how often a name may start, then Start makes room
 * in the mix before playing. The mix is held under the ceiling first by lowering per-emitter
 * shares and then by lowering the listener gain. UpdateEmitters, once a frame, lets loops and the
 * listener gain climb back. Init must succeed before any of this runs; ShutDown, also run by the
 * destructor, releases everything.
 */
#include "Audio/AudioMan.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <AL/alut.h>

#include <algorithm>
#include <cmath>

#include "Audio/Headroom.h"
#include "INI/IniFile.h"
#include "platform/audio/Vorbisfile.h"
#include "util/Console.h"
#include "util/HtmlLog.h"

namespace Audio {

AudioMan::AudioMan(const std::string& configPath)
    : soundTypes{{"music", SOUND_MUSIC}, {"cue", SOUND_CUE},
                 {"ui", SOUND_UI},       {"high_event", SOUND_HIGH_EVENT},
                 {"event", SOUND_EVENT}, {"ambiance", SOUND_AMBIANCE}},
      configPath(configPath) {}

// The console keeps this object as the owner of the variable and command registered in Init, whose
// lambda captures this, so the registrations are removed before the object goes.
AudioMan::~AudioMan() {
    ShutDown();
    if (Utility::Console* console = Utility::Console::Get()) console->RemoveOwner(this);
    effects.clear();
    soundTypes.clear();
}

namespace {

// The device's own limiter, where the library has one: when many sounds meet
// it turns the whole mix down for a moment rather than cutting the peaks off.
const ALCint* OutputLimiterAttributes(ALCdevice* device) {
    // The list is a key, a value and a terminating 0; without the extension the context is created
    // with default attributes.
    static const ALCint limiter[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    return alcIsExtensionPresent(device, "ALC_SOFT_output_limiter") == ALC_TRUE ? limiter
                                                                                 : nullptr;
}

}  // namespace

bool AudioMan::Init() {
    // A DirectSound3D device is tried first; one that fails to open or reports an error is closed,
    // and the default device is opened in its place.
    device = alcOpenDevice("DirectSound3D");
    if (device == nullptr || alcGetError(device) != ALC_NO_ERROR) {
        if (device != nullptr) alcCloseDevice(device);
        device = alcOpenDevice(alcGetString(nullptr, ALC_DEFAULT_DEVICE_SPECIFIER));
    }
    if (device == nullptr) {
        Utility::GfxLog().Write(Utility::LOG_ERROR, "AudioMan::Init: no audio device");
        return false;
    }
    const ALCchar* deviceName = alcGetString(device, ALC_DEVICE_SPECIFIER);
    if (Utility::Console* console = Utility::Console::Get()) {
        console->PrintLine(std::string("Audio device found: ") + (deviceName ? deviceName : ""));
        console->PrintLineEnd();
    }
    context = alcCreateContext(device, OutputLimiterAttributes(device));
    if (context == nullptr) {
        Utility::GfxLog().Write(Utility::LOG_ERROR, "AudioMan::Init: no audio context");
        return false;
    }
    alcMakeContextCurrent(context);
    // WAV files decode through ALUT, which needs no context of its own.
    alutReady = alutInitWithoutContext(nullptr, nullptr) == AL_TRUE;
    Platform::Vorbisfile::Load();

    const Utility::IniFile config(configPath);
    std::string resourcesPath;
    // Resources, MaxSources and Effects are all required: a missing one makes Init fail, and sound
    // stays disabled because enabled is still false.
    if (!config.GetValue(kSettingsSection, "Resources", resourcesPath)) {
        Utility::GfxLog().Write(Utility::LOG_ERROR, "AudioMan::Init: no [AudioSettings] Resources");
        return false;
    }
    resources.SetPath(resourcesPath);
    unsigned int maxSources = 0;
    if (!config.GetValue(kSettingsSection, "MaxSources", maxSources)) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "AudioMan::Init: no [AudioSettings] MaxSources");
        return false;
    }
    pool.GenerateSources(maxSources);
    if (!config.GetValue(kSettingsSection, "Effects", effectsPath)) {
        Utility::GfxLog().Write(Utility::LOG_ERROR, "AudioMan::Init: no [AudioSettings] Effects");
        return false;
    }
    if (Utility::Console* console = Utility::Console::Get()) {
        // Changing this console variable only takes effect after audio_reload_effects, because the
        // effects map is not cleared until then.
        console->AddVariable("audio_effects_config", &effectsPath, this);
        console->RegisterCommand(
            "audio_reload_effects",
            Utility::ConsoleFunctionImpl::ConsoleFunctionWrapper([this] { ReloadEffects(); }),
            this);
    }
    bool disabled = true;
    const bool hasSwitch = config.GetValue(kSettingsSection, "DisableAudio", disabled);
    // Sound is off unless the file has DisableAudio and sets it false; a missing key counts as
    // disabled.
    disabledByUser = !hasSwitch || disabled;
    enabled = device != nullptr && !disabledByUser;
    float doppler = 1.0f;
    if (config.GetValue(kSettingsSection, "DopplerFactor", doppler)) alDopplerFactor(doppler);
    masterGain = 1.0f;
    mixScale = 1.0f;
    if (config.GetValue(kSettingsSection, "MasterGain", masterGain)) {
        alListenerf(AL_GAIN, masterGain);
    }
    float mixCeiling = 1.0f;
    config.GetValue(kSettingsSection, "MixCeiling", mixCeiling);
    // For example, MixCeiling 0.9 with MasterGain 0.5 gives a ceiling of 1.8 before the listener's
    // gain. A MasterGain of 0 or below leaves the ceiling equal to MixCeiling, so there is no
    // division by zero.
    ceiling = masterGain > 0.0f ? mixCeiling / masterGain : mixCeiling;
    return true;
}

int AudioMan::TypeIndex(const std::string& typeName) const {
    auto found = soundTypes.find(typeName);
    // Type names not in the table fall back to SOUND_MUSIC.
    return found != soundTypes.end() ? found->second : SOUND_MUSIC;
}

void AudioMan::ReadEffect(const std::string& section) {
    const Utility::IniFile ini(effectsPath);
    SoundEffect effect;
    std::string typeName;
    const bool hasResource = ini.GetValue(section, "resource", effect.resource);
    const bool hasLoop = ini.GetValue(section, "loop", effect.loop);
    const bool hasPositional = ini.GetValue(section, "positional", effect.positional);
    const bool hasType = ini.GetValue(section, "type", typeName);
    // The type is taken from the file only when all four required keys are present; otherwise it
    // keeps SoundEffect's default.
    if (hasResource && hasLoop && hasPositional && hasType) effect.type = TypeIndex(typeName);
    // Each name is read once, so a sound the game asks for but the file lacks
    // is reported once and then stays silent.
    if (!hasResource) {
        Utility::GfxLog().Write(Utility::LOG_WARNING,
                                "AudioMan::ReadEffect: no sound effect named %s in %s",
                                section.c_str(), effectsPath.c_str());
    }
    ini.GetValue(section, "gain", effect.gain);
    ini.GetValue(section, "preload", effect.preload);
    // The entry is stored even when incomplete, so FindEffect will not read this section again.
    effects[section] = effect;
}

const SoundEffect& AudioMan::FindEffect(const std::string& name) {
    if (effects.find(name) == effects.end()) ReadEffect(name);
    // The returned reference lives in the map until ReloadEffects clears it.
    return effects[name];
}

void AudioMan::LoadResources(const std::function<void(float)>& progress) {
    const Utility::IniFile ini(effectsPath);
    // Sections read earlier through FindEffect are read again, and names the game asked for that
    // the file lacks stay in the map and are counted.
    for (const std::string& section : ini.GetSectionNames()) ReadEffect(section);
    const float n = static_cast<float>(effects.size());
    size_t i = 0;
    for (const auto& named : effects) {
        // Progress runs from 0 up to (n-1)/n and then reaches 1. With no effects the loop never
        // divides and only 1 is reported.
        if (progress) progress(static_cast<float>(i) / n);
        if (named.second.preload) resources.GetBuffer(named.second.resource);
        ++i;
    }
    if (progress) progress(1.0f);
}

std::shared_ptr<Emitter> AudioMan::GetEmitter(const std::string& name) {
    if (!enabled) return nullptr;
    // The entry is copied, so a reload during setup cannot pull it from under the emitter.
    const SoundEffect effect = FindEffect(name);
    std::shared_ptr<IBuffer> buffer = resources.GetBuffer(effect.resource);
    if (buffer == nullptr) return nullptr;
    auto emitter = std::make_shared<Emitter>(&pool);
    if (!emitter->Setup(effect.positional, effect.loop, buffer.get(), effect.type)) return nullptr;
    emitter->SetGain(effect.gain);
    emitter->SetFullGain(effect.gain);
    // The emitter joins the active list before it plays, which is why PlayingSounds must exclude
    // the newcomer by pointer.
    pool.AddActive(emitter);
    return emitter;
}

bool AudioMan::TakeStart(const std::string& name) {
    std::array<uint32_t, kMaxRecentStarts>& starts = recentStarts[name];
    // The oldest start is the one to replace; it must have left the window.
    uint32_t* oldest = &starts[0];
    for (uint32_t& start : starts) {
        if (start < *oldest) oldest = &start;
    }
    // With 2 slots and a window of 6, starts at frames 6 and 7 fill {6, 7}. A third start at frame
    // 8 finds the oldest, 6, only 2 frames back and is refused until frame 12. A start is counted
    // even when the emitter then fails.
    if (frame - *oldest < kRecentFrames) return false;
    *oldest = frame;
    return true;
}

bool AudioMan::PlaySound(const std::string& name) {
    if (!enabled || !TakeStart(name)) return false;
    return Start(GetEmitter(name));
}

bool AudioMan::PlaySoundAt(const std::array<float, 3>& position, const std::string& name) {
    if (!enabled || !TakeStart(name)) return false;
    std::shared_ptr<Emitter> emitter = GetEmitter(name);
    if (emitter == nullptr) return false;
    // The position is set before Start so that MakeRoomFor measures the newcomer's distance from
    // where it will actually play.
    emitter->SetPosition(position);
    return Start(emitter);
}

namespace {

// How far the mix, or a loop that made room for others, comes back up at
// each upkeep (about half a decibel a frame).
constexpr float kRiseStep = 1.06f;

std::array<float, 3> ListenerPosition() {
    ALfloat at[3] = {0.0f, 0.0f, 0.0f};
    alGetListenerfv(AL_POSITION, at);
    return {at[0], at[1], at[2]};
}

float Sum(const std::vector<MixLevel*>& levels) {
    float sum = 0.0f;
    for (const MixLevel* level : levels) sum += level->now;
    return sum;
}

}  // namespace

float AudioMan::OwnLevel(const Emitter& emitter, bool starting,
                         const std::array<float, 3>& listener) const {
    if (emitter.GetBuffer() == nullptr) return 0.0f;
    if (!starting && emitter.GetState() != AL_PLAYING) return 0.0f;
    // A loop comes round to its loudest again.
    const float offset = starting || emitter.GetLoop() ? 0.0f : emitter.GetOffset();
    // The larger of the current and full gains is used, so a sound already turned down is still
    // measured at its full loudness.
    float level = std::max(emitter.GetGain(), emitter.GetFullGain()) *
                  emitter.GetBuffer()->LoudestFrom(offset);
    if (emitter.IsPositional()) {
        const std::array<float, 3>& at = emitter.GetPosition();
        const float dx = at[0] - listener[0], dy = at[1] - listener[1], dz = at[2] - listener[2];
        level *= DistanceGain(std::sqrt(dx * dx + dy * dy + dz * dz), 1.0f);
    }
    return level;
}

float AudioMan::LoudestAhead(const Emitter& emitter, bool starting) const {
    const float own = OwnLevel(emitter, starting, ListenerPosition());
    return starting ? own : own * emitter.GetMixShare();
}

std::vector<AudioMan::MixSound> AudioMan::PlayingSounds(const Emitter* except) const {
    const std::array<float, 3> listener = ListenerPosition();
    std::vector<MixSound> sounds;
    for (const std::shared_ptr<Emitter>& emitter : pool.GetActive()) {
        if (emitter.get() == except) continue;
        const float full = OwnLevel(*emitter, false, listener);
        // Only sounds with a level above 0 are kept, so the share division in MakeRoomFor and
        // UpdateEmitters never divides by zero.
        if (full > 0.0f) sounds.push_back({emitter.get(), {full, full * emitter->GetMixShare()}});
    }
    return sounds;
}

void AudioMan::MakeRoomFor(Emitter& newcomer) {
    std::vector<MixSound> sounds = PlayingSounds(&newcomer);
    MixLevel added;
    added.full = added.now = OwnLevel(newcomer, true, ListenerPosition());
    std::vector<MixLevel*> ahead, behind;
    for (MixSound& sound : sounds) {
        (TakesPrecedenceInTheMix(sound.emitter->GetType()) ? ahead : behind)
            .push_back(&sound.level);
    }
    // A precedence newcomer first squeezes the other sounds into whatever the precedence group and
    // the newcomer's full level leave. Then the precedence group, newcomer included, is fitted
    // into what those others still take. Any other newcomer squeezes only the group without
    // precedence.
    if (TakesPrecedenceInTheMix(newcomer.GetType())) {
        TurnDownToFit(behind, ceiling - Sum(ahead) - added.full, kQuietestShare);
        ahead.push_back(&added);
        TurnDownToFit(ahead, ceiling - Sum(behind), kQuietestShare);
    } else {
        behind.push_back(&added);
        TurnDownToFit(behind, ceiling - Sum(ahead), kQuietestShare);
    }
    float total = added.now;
    for (const MixSound& sound : sounds) {
        total += sound.level.now;
        const float share = sound.level.now / sound.level.full;
        // Shares only fall here; raising them back is left to UpdateEmitters.
        if (share < sound.emitter->GetMixShare()) sound.emitter->SetMixShare(share);
    }
    // A newcomer with no level keeps its full share.
    newcomer.SetMixShare(added.full > 0.0f ? added.now / added.full : 1.0f);
    // Passing false means a start can only lower the listener gain, never raise it.
    HoldMixUnder(total, false);
}

void AudioMan::HoldMixUnder(float total, bool mayRise) {
    // For example, a ceiling of 1 and a total of 1.25 give fits 0.8. Rising from 0.8 with fits 1
    // gives min(1, 0.848), so the mix returns over several frames.
    const float fits = total > ceiling ? ceiling / total : 1.0f;
    float next = mixScale;
    if (fits < mixScale) {
        next = fits;
    } else if (mayRise) {
        next = std::min(fits, mixScale * kRiseStep);
    }
    // The listener gain is written only when the scale actually changes.
    if (next == mixScale) return;
    mixScale = next;
    alListenerf(AL_GAIN, masterGain * mixScale);
}

void AudioMan::UpdateEmitters() {
    pool.UpdateEmitters();
    // Counting the frame here gives TakeStart its clock: one upkeep is one frame.
    ++frame;
    std::vector<MixSound> sounds = PlayingSounds(nullptr);
    float total = 0.0f;
    for (const MixSound& sound : sounds) total += sound.level.now;
    // A loop that made room for a passing sound comes back up as the room
    // returns, announcer and interface loops first; a sound that does not
    // loop keeps its share to its end rather than swelling.
    for (const bool precedence : {true, false}) {
        for (MixSound& sound : sounds) {
            Emitter& emitter = *sound.emitter;
            if (!emitter.GetLoop() || emitter.GetMixShare() >= 1.0f ||
                TakesPrecedenceInTheMix(emitter.GetType()) != precedence) {
                continue;
            }
            const float room = ceiling - total;
            // Once the room is used up, the rest of this pass is skipped; the second pass then
            // finds no room and breaks as well.
            if (room <= 0.0f) break;
            // For example, full 0.5, now 0.25, share 0.5 and room 0.1 give min(1, 0.53, 0.7) =
            // 0.53, so now becomes 0.265 and total rises by 0.015.
            const float share = std::min({1.0f, emitter.GetMixShare() * kRiseStep,
                                          (sound.level.now + room) / sound.level.full});
            if (share <= emitter.GetMixShare()) continue;
            total += sound.level.full * share - sound.level.now;
            sound.level.now = sound.level.full * share;
            emitter.SetMixShare(share);
        }
    }
    HoldMixUnder(total, true);
}

bool AudioMan::Start(const std::shared_ptr<Emitter>& emitter) {
    if (emitter == nullptr) return false;
    // Room is made before Play, so the first samples already sound at the reduced share.
    MakeRoomFor(*emitter);
    emitter->Play();
    const bool playing = emitter->GetState() == AL_PLAYING;
    if (playing && startWatch) startWatch(emitter);
    return playing;
}

void AudioMan::ReloadEffects() {
    // Effects are read again from effectsPath on next use, which picks up a changed
    // audio_effects_config.
    effects.clear();
    resources.ClearEntries();
    resources.PurgeUnused();
}

void AudioMan::ReleaseSources() {
    // Turning enabled off first makes GetEmitter and the PlaySound calls return early while no
    // sources exist.
    enabled = false;
    pool.DeleteSources();
}

bool AudioMan::CreateSources() {
    // The static is read from the file only on the first call, with 32 when the key is absent;
    // later edits to MaxSources are not seen.
    static const unsigned int maxSources =
        Utility::IniFile::ReadUInt(configPath, kSettingsSection, "MaxSources", 32);
    pool.DeleteSources();
    const bool made = pool.GenerateSources(maxSources);
    // Sound comes back only if a device exists and the user did not disable it.
    enabled = device != nullptr && !disabledByUser;
    return made;
}

void AudioMan::ShutDown() {
    // Sources and buffers are deleted while the context is still current, before it is unset and
    // destroyed.
    pool.DeleteSources();
    resources.ReleaseAll();
    Platform::Vorbisfile::Unload();
    if (alutReady) alutExit();
    alutReady = false;
    if (device != nullptr) {
        alcMakeContextCurrent(nullptr);
        if (context != nullptr) alcDestroyContext(context);
        alcCloseDevice(device);
    }
    context = nullptr;
    // Clearing the pointers means a second call, such as from the destructor, skips the device and
    // context.
    device = nullptr;
}

void AudioMan::SetListenerVelocity(const std::array<float, 3>& v) {
    alListener3f(AL_VELOCITY, v[0], v[1], v[2]);
}

void AudioMan::SetListenerOrientation(const std::array<float, 3>& up,
                                      const std::array<float, 3>& at) {
    // OpenAL expects the facing vector before the up vector, which is the reverse of this method's
    // parameter order.
    const ALfloat values[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
    alListenerfv(AL_ORIENTATION, values);
}

}  // namespace Audio
