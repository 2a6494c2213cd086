#pragma once
// One playing instance of a sound, with a source lent by the source pool.
#include <AL/al.h>

#include <array>

#include "Audio/SoundTypes.h"

namespace Audio {

class IBuffer;
class SourcePool;

class Emitter {
public:
    explicit Emitter(SourcePool* pool);
    ~Emitter();
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    // Takes a source of the pool for this type and attaches the buffer.
    bool Setup(bool positional, bool loop, IBuffer* buffer, int type);
    void SetPositional(bool positional);
    void SetLoop(bool loop);
    bool IsFinished() const;

    int GetType() const { return type; }
    bool GetLoop() const { return loop; }
    bool HasSource() const { return source != 0; }
    ALuint GetSource() const { return source; }
    void SetGain(float g);
    float GetGain() const { return gain; }
    // The gain the sound is meant to play at, which fades stay under: what
    // the mix's headroom counts.
    void SetFullGain(float g) { fullGain = g; }
    float GetFullGain() const { return fullGain; }
    // The share of its gain the mix's headroom leaves the sound (1: all of
    // it); the source plays at gain times share, whatever fades do to the gain.
    void SetMixShare(float share);
    float GetMixShare() const { return mixShare; }
    bool IsPositional() const { return positional; }
    // Seconds into the sound the source has played.
    float GetOffset() const;
    void Play();
    // A stopped emitter stays stopped until it is played again: a stream
    // does not take it for one that ran dry.
    void Stop();
    bool WasStopped() const { return stopped; }
    void SetPosition(const std::array<float, 3>& p);
    const std::array<float, 3>& GetPosition() const { return position; }
    ALint GetState() const;
    bool UpdateBuffer();
    ALuint GetALBuffer() const;
    IBuffer* GetBuffer() const { return buffer; }
    void StopAndDetach();
    void StopAndDrop();

    // For the pool and the buffers, which take sources and data back.
    void SetSource(ALuint s) { source = s; }
    void ForgetBuffer() { buffer = nullptr; }

private:
    ALuint source = 0;
    IBuffer* buffer = nullptr;
    SourcePool* pool;
    std::array<float, 3> position{};
    bool positional = false;
    bool loop = false;
    int type = kNoSoundType;
    float gain = 1.0f;
    float fullGain = 1.0f;
    float mixShare = 1.0f;
    bool stopped = false;
};

// True for the states in which a source still holds its sound.
bool IsLiveState(ALint state);

}  // namespace Audio
