#pragma once
// The sounds the game starts, each taken as it starts (AudioMan::WatchStarts):
// which emitter, which sound, and where in the wave recording it begins. A
// test listens from there, however late it gets to look and however long
// the sound has played by then; and whatever it must see of the mix while a
// sound begins, it reads in `also`, at that moment.
//
// Made after the game's audio and gone before it.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Audio/AudioMan.h"
#include "Audio/Emitter.h"
#include "Audio/IBuffer.h"
#include "tests/support/WaveRecording.h"

namespace TestSupport {

class SoundStarts {
public:
    struct Start {
        std::shared_ptr<Audio::Emitter> emitter;
        // The sound's data: which effect it plays, also once it has ended.
        const Audio::IBuffer* buffer = nullptr;
        // Bytes of the recording when it started: its first sample lies after.
        std::size_t mark = 0;
    };
    using Also = std::function<void(const Start&)>;

    explicit SoundStarts(Audio::AudioMan& audio, Also also = {}) : audio(audio) {
        audio.WatchStarts(
            [this, also = std::move(also)](const std::shared_ptr<Audio::Emitter>& emitter) {
                starts.push_back({emitter, emitter->GetBuffer(), WaveRecording::Mark()});
                if (also) also(starts.back());
            });
    }
    ~SoundStarts() { audio.WatchStarts(nullptr); }
    SoundStarts(const SoundStarts&) = delete;
    SoundStarts& operator=(const SoundStarts&) = delete;

    const std::vector<Start>& All() const { return starts; }

    // The first start so far that passes.
    template <class Test>
    std::optional<Start> FindIf(Test pass) const {
        for (const Start& start : starts) {
            if (pass(start)) return start;
        }
        return std::nullopt;
    }
    // The first start of the named effect so far.
    std::optional<Start> Find(const std::string& effect) {
        const Audio::IBuffer* wanted =
            audio.GetResources().GetBuffer(audio.FindEffect(effect).resource).get();
        return FindIf(
            [wanted](const Start& start) { return wanted != nullptr && start.buffer == wanted; });
    }
    // The first start of a sound of the type (Audio/SoundTypes.h) so far.
    std::optional<Start> FindType(int type) const {
        return FindIf([type](const Start& start) { return start.emitter->GetType() == type; });
    }

private:
    Audio::AudioMan& audio;
    std::vector<Start> starts;
};

}  // namespace TestSupport
