/*
 * Each emitter holds one OpenAL source lent by the source pool and a pointer to the buffer it
 * plays. Setup takes the source and attaches the buffer, and gives the source back if either step
 * fails. Most setters store their value first and pass it to the source only while one is held, so
 * an emitter whose source was taken keeps its settings. The gain the source gets is always the
 * gain times the mix share.
 */
#include "Audio/Emitter.h"

#include "Audio/IBuffer.h"
#include "Audio/SourcePool.h"

namespace Audio {

bool IsLiveState(ALint state) {
    return state == AL_INITIAL || state == AL_PLAYING || state == AL_PAUSED;
}

Emitter::Emitter(SourcePool* pool) : pool(pool) {}

// Detaching lowers the buffer's attached count, and unbinding leaves the source with no buffer on
// it.
Emitter::~Emitter() {
    if (buffer != nullptr) buffer->Detach(this);
    buffer = nullptr;
    if (source != 0) alSourcei(source, AL_BUFFER, 0);
    source = 0;
}

bool Emitter::Setup(bool positional, bool loop, IBuffer* newBuffer, int newType) {
    if (pool == nullptr || newBuffer == nullptr) return false;
    // The pool may take this source from a playing emitter of the same or a lower priority.
    if (!pool->Acquire(this, newType, source)) return false;
    if (alIsSource(source) != AL_TRUE || !newBuffer->Attach(this)) {
        // Returning the source removes the pool's entry for this emitter, so a failed setup holds
        // nothing.
        pool->GiveBack(this, newType, source);
        source = 0;
        return false;
    }
    SetGain(1.0f);
    // The buffer is set before SetLoop, which checks whether it streams.
    buffer = newBuffer;
    SetPositional(positional);
    SetLoop(loop);
    type = newType;
    return true;
}

void Emitter::SetPositional(bool isPositional) {
    positional = isPositional;
    // A sound that is not positional moves with the listener and has rolloff 0, so distance never
    // softens it.
    alSourcei(source, AL_SOURCE_RELATIVE, positional ? AL_FALSE : AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, positional ? 1.0f : 0.0f);
}

void Emitter::SetLoop(bool isLooping) {
    loop = isLooping;
    // A stream loops by rewinding its decoder; AL_LOOPING would replay the
    // queue it has.
    if (buffer != nullptr && !buffer->IsStreaming())
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

bool Emitter::IsFinished() const {
    // An emitter with no source, for example one whose source the pool took, counts as finished.
    return source == 0 || !IsLiveState(GetState());
}

void Emitter::SetGain(float g) {
    gain = g;
    // With gain 0.8 and share 0.5, the source plays at 0.4.
    if (source != 0) alSourcef(source, AL_GAIN, gain * mixShare);
}

void Emitter::SetMixShare(float share) {
    mixShare = share;
    if (source != 0) alSourcef(source, AL_GAIN, gain * mixShare);
}

void Emitter::Play() {
    stopped = false;
    if (source != 0) alSourcePlay(source);
}

void Emitter::Stop() {
    stopped = true;
    if (source != 0) alSourceStop(source);
}

void Emitter::SetPosition(const std::array<float, 3>& p) {
    position = p;
    if (source != 0) alSource3f(source, AL_POSITION, p[0], p[1], p[2]);
}

float Emitter::GetOffset() const {
    ALfloat seconds = 0.0f;
    if (source != 0) alGetSourcef(source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

ALint Emitter::GetState() const {
    // With no source the state reads as AL_STOPPED, which is not a live state.
    ALint state = AL_STOPPED;
    if (source != 0) alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

bool Emitter::UpdateBuffer() {
    return buffer != nullptr && buffer->Update();
}

ALuint Emitter::GetALBuffer() const {
    return buffer != nullptr ? buffer->GetALBuffer() : 0;
}

void Emitter::StopAndDetach() {
    Stop();
    // The buffer is unbound from the source before the buffer is told, so it is no longer bound
    // when its count drops.
    if (source != 0) alSourcei(source, AL_BUFFER, 0);
    if (buffer != nullptr) buffer->Detach(this);
    buffer = nullptr;
}

void Emitter::StopAndDrop() {
    Stop();
    // Only the emitter's link to the source is cleared; its buffer stays attached.
    source = 0;
}

}  // namespace Audio
