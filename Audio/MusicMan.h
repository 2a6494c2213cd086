#pragma once
// The game's two music tracks, menu and level, crossfaded on the view's
// process manager. Without audio it does nothing.
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace ProcessSystem {
class ProcessManager;
}

namespace Audio {

class AudioMan;
class Emitter;
class FadeEmitterIn;
class FadeEmitterOut;

class MusicMan {
public:
    static constexpr int kTrackCount = 2;

    MusicMan() = default;
    ~MusicMan();
    MusicMan(const MusicMan&) = delete;
    MusicMan& operator=(const MusicMan&) = delete;

    void SetAudio(AudioMan* newAudio) { audio = newAudio; }
    void SetProcessManager(ProcessSystem::ProcessManager* manager) { processes = manager; }
    // Track 0 is "MenuMusic", track 1 "Level1Music": names of sound effects.
    void SetTrackName(int index, const std::string& name);

    // Fades the chosen track in (from its start) and the other one out.
    void ChangeTrack(int index);
    void FadeIn(const std::shared_ptr<Emitter>& emitter);
    void FadeOut(const std::shared_ptr<Emitter>& emitter);
    void Stop();
    // Stops at once every track still fading out and ends its fade; for a
    // process manager that is about to drop its processes, which would leave
    // a looping track sounding for good.
    void StopFadeOuts();

    const std::shared_ptr<Emitter>& GetSlot(int index) const { return slots[index]; }

    // [AudioSettings] MusicFadeOutTime and MusicFadeInTime, read once.
    static unsigned FadeOutTime();
    static unsigned FadeInTime();

private:
    // Stops a track's emitter; a fade-in that has not started it yet is
    // called off, so a stopped track stays silent.
    void StopEmitter(const std::shared_ptr<Emitter>& emitter);

    AudioMan* audio = nullptr;
    ProcessSystem::ProcessManager* processes = nullptr;
    std::array<std::string, kTrackCount> trackNames;
    std::array<std::shared_ptr<Emitter>, kTrackCount> slots;
    std::vector<std::weak_ptr<FadeEmitterIn>> fadeIns;
    std::vector<std::weak_ptr<FadeEmitterOut>> fadeOuts;
};

}  // namespace Audio
