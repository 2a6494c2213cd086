/*
 * Each of the two slots holds the emitter of one track. ChangeTrack replaces the chosen slot's
 * emitter with a fresh one, fades it in, and fades the other slot out. Fades run as processes on
 * the process manager; the weak lists let StopEmitter and StopFadeOuts reach them without keeping
 * them alive. SetAudio and SetProcessManager must be called first, or ChangeTrack and the fades do
 * nothing.
 */
#include "Audio/MusicMan.h"

#include <algorithm>

#include "Audio/AudioMan.h"
#include "Audio/FadeEmitter.h"
#include "INI/IniFile.h"
#include "processes/ProcessManager.h"

namespace Audio {

unsigned MusicMan::FadeOutTime() {
    // The function-local static reads the INI only on the first call; later changes to the file
    // are not seen.
    static const unsigned value =
        Utility::IniFile::ReadUInt(AudioMan::kConfigPath, "AudioSettings", "MusicFadeOutTime", 32);
    return value;
}

unsigned MusicMan::FadeInTime() {
    static const unsigned value =
        Utility::IniFile::ReadUInt(AudioMan::kConfigPath, "AudioSettings", "MusicFadeInTime", 32);
    return value;
}

MusicMan::~MusicMan() {
    Stop();
}

void MusicMan::SetTrackName(int index, const std::string& name) {
    if (index >= 0 && index < kTrackCount) trackNames[index] = name;
}

void MusicMan::StopEmitter(const std::shared_ptr<Emitter>& emitter) {
    // Stopping a source that never played leaves it waiting to play, and a
    // waiting music source is never handed back; start it silently so the
    // stop ends it.
    if (emitter->HasSource() && emitter->GetState() == AL_INITIAL) {
        // A zero gain makes the brief start inaudible.
        emitter->SetGain(0.0f);
        emitter->Play();
    }
    emitter->Stop();
    for (const std::weak_ptr<FadeEmitterIn>& weak : fadeIns) {
        std::shared_ptr<FadeEmitterIn> fade = weak.lock();
        // Only fades that have not yet started the emitter are killed.
        if (fade != nullptr && fade->GetEmitter() == emitter && !fade->IsInitialized())
            fade->Kill();
    }
}

void MusicMan::ChangeTrack(int index) {
    // A missing audio manager or an index outside 0 and 1 does nothing.
    if (audio == nullptr || index < 0 || index >= kTrackCount) return;
    if (slots[index] != nullptr) {
        StopEmitter(slots[index]);
        slots[index].reset();
    }
    std::shared_ptr<Emitter> emitter = audio->GetEmitter(trackNames[index]);
    // FadeIn ignores a null emitter, in which case the slot holds null.
    FadeIn(emitter);
    slots[index] = emitter;
    // 1 - index picks the other slot: 0 gives 1 and 1 gives 0.
    std::shared_ptr<Emitter>& other = slots[1 - index];
    if (other != nullptr) {
        FadeOut(other);
        // The fade-out process keeps its own reference, so the emitter lives until the fade ends.
        other.reset();
    }
}

void MusicMan::FadeIn(const std::shared_ptr<Emitter>& emitter) {
    if (emitter == nullptr || processes == nullptr) return;
    // The emitter's current gain becomes the fade's target. Its gain is set to 0 so it is silent
    // when OnInitialize plays it.
    const float target = emitter->GetGain();
    emitter->SetGain(0.0f);
    auto fade = std::make_shared<FadeEmitterIn>(emitter, static_cast<int>(FadeInTime()), target);
    // Expired entries are pruned on each add, so the list grows only with fades still held
    // elsewhere.
    fadeIns.erase(std::remove_if(fadeIns.begin(), fadeIns.end(),
                                 [](const std::weak_ptr<FadeEmitterIn>& w) { return w.expired(); }),
                  fadeIns.end());
    fadeIns.push_back(fade);
    processes->Attach(fade);
}

void MusicMan::FadeOut(const std::shared_ptr<Emitter>& emitter) {
    if (emitter == nullptr || processes == nullptr) return;
    auto fade = std::make_shared<FadeEmitterOut>(emitter, static_cast<int>(FadeOutTime()));
    fadeOuts.erase(
        std::remove_if(fadeOuts.begin(), fadeOuts.end(),
                       [](const std::weak_ptr<FadeEmitterOut>& w) { return w.expired(); }),
        fadeOuts.end());
    fadeOuts.push_back(fade);
    processes->Attach(fade);
}

void MusicMan::StopFadeOuts() {
    for (const std::weak_ptr<FadeEmitterOut>& weak : fadeOuts) {
        std::shared_ptr<FadeEmitterOut> fade = weak.lock();
        if (fade == nullptr || fade->IsDead()) continue;
        // A killed fade never reaches its final step, so the emitter is stopped here.
        fade->GetEmitter()->Stop();
        fade->Kill();
    }
    fadeOuts.clear();
}

void MusicMan::Stop() {
    for (std::shared_ptr<Emitter>& slot : slots) {
        if (slot == nullptr) continue;
        // Only the two slots are stopped; tracks already fading out keep fading.
        StopEmitter(slot);
        slot.reset();
    }
}

}  // namespace Audio
