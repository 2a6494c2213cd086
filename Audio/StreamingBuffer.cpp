/*
 * Streams an Ogg Vorbis file through a fixed set of OpenAL buffers. Open reads the whole file into
 * a MemorySource, whose static callbacks let the vorbisfile decoder read from memory, and Load
 * also generates the buffers. Attach fills every buffer from the decoder and queues it on the
 * emitter's source. Update refills the buffers the source has played, restarts a starved source
 * and loops a finished one. Detach unqueues what was played and rewinds. Release stops the emitter
 * before the buffers and the decoder go, and the destructor calls it.
 */
#include "Audio/StreamingBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Audio/Emitter.h"
#include "Audio/FileBytes.h"

namespace Audio {

using Platform::Vorbisfile;

// Decoder read callback: copies up to size*count bytes from the current position and returns the
// byte count, 0 at the end of the data, which the decoder takes as end of file.
size_t MemorySource::Read(void* destination, size_t size, size_t count, void* source) {
    MemorySource* memory = static_cast<MemorySource*>(source);
    const size_t left = memory->bytes.size() - memory->position;
    const size_t n = std::min(size * count, left);
    if (n > 0) std::memcpy(destination, memory->bytes.data() + memory->position, n);
    memory->position += static_cast<uint32_t>(n);
    return n;
}

// Decoder seek callback: turns SEEK_SET, SEEK_CUR or SEEK_END into an absolute target and returns
// 0 on success, -1 for any other whence or a target outside the data.
int MemorySource::Seek(void* source, ogg_int64_t offset, int whence) {
    MemorySource* memory = static_cast<MemorySource*>(source);
    ogg_int64_t target = offset;
    if (whence == SEEK_CUR)
        target += memory->position;
    else if (whence == SEEK_END)
        target += static_cast<ogg_int64_t>(memory->bytes.size());
    else if (whence != SEEK_SET)
        return -1;
    // A target before the start is as bad as one past the end.
    if (target < 0 || target > static_cast<ogg_int64_t>(memory->bytes.size())) return -1;
    // A target equal to the size is allowed; a following Read then copies nothing.
    memory->position = static_cast<uint32_t>(target);
    return 0;
}

// Decoder close callback. Once ov_open_callbacks succeeds, ov_clear in Release calls this, so the
// decoder ends up owning the MemorySource.
int MemorySource::Close(void* source) {
    delete static_cast<MemorySource*>(source);
    return 0;
}

long MemorySource::Tell(void* source) {
    return static_cast<MemorySource*>(source)->position;
}

StreamingBuffer::~StreamingBuffer() {
    Release();
}

// Each chunk is rate/4 frames of 16-bit samples, cut down to whole frames. For 44100 Hz mono this
// gives 22050 bytes (2-byte frames), stereo 44100 (4), quad 88200 (8) and 5.1 132300 (12), each
// 11025 frames. For an odd mono rate of 22051 it gives 11025 - 1 = 11024 bytes.
void StreamingBuffer::ChooseFormat(int channels, long rate, ALenum& chosen, size_t& chunkBytes) {
    chosen = 0;
    chunkBytes = 0;
    const size_t r = rate > 0 ? static_cast<size_t>(rate) : 0;
    switch (channels) {
        case 1:
            chosen = AL_FORMAT_MONO16;
            chunkBytes = r / 2 - (r / 2) % 2;
            break;
        case 2:
            chosen = AL_FORMAT_STEREO16;
            chunkBytes = r - r % 4;
            break;
        case 4:
            // Quad and 5.1 are looked up by name. On an implementation without them the lookup
            // yields 0, and Open then fails.
            chosen = alGetEnumValue("AL_FORMAT_QUAD16");
            chunkBytes = 2 * r - (2 * r) % 8;
            break;
        case 6:
            chosen = alGetEnumValue("AL_FORMAT_51CHN16");
            chunkBytes = 3 * r - (3 * r) % 12;
            break;
        default:
            break;
    }
}

bool StreamingBuffer::Load(const std::string& filename) {
    if (filename.empty()) return false;
    // Clears any earlier error so that the check below sees only alGenBuffers.
    alGetError();
    alGenBuffers(kBufferCount, buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        // Zeroed buffers make IsValid false, so Release will not delete names that were never
        // made.
        buffers.fill(0);
        return false;
    }
    open = false;
    // Open can fail after the decoder opened, with open already true. Release then clears the
    // decoder as well as deleting the buffers.
    if (!Open(filename)) {
        Release();
        return false;
    }
    return alIsBuffer(buffers[0]) == AL_TRUE;
}

bool StreamingBuffer::Open(const std::string& filename) {
    if (!Vorbisfile::IsBound()) return false;
    MemorySource* memory = new MemorySource;
    if (!ReadFileBytes(filename, memory->bytes)) {
        delete memory;
        return false;
    }
    const ov_callbacks callbacks = {MemorySource::Read, MemorySource::Seek, MemorySource::Close,
                                    MemorySource::Tell};
    // The decoder gets the callbacks instead of a FILE, so every read, seek and close goes through
    // the MemorySource above.
    if (Vorbisfile::Api().ov_open_callbacks(memory, &decoder, nullptr, 0, callbacks) != 0) {
        // On failure the decoder has not taken the source.
        delete memory;
        return false;
    }
    open = true;
    // -1 asks for the current logical stream's info. Format and rate are taken once, from here.
    const vorbis_info* info = Vorbisfile::Api().ov_info(&decoder, -1);
    if (info == nullptr) return false;
    size_t chunkBytes = 0;
    ChooseFormat(info->channels, info->rate, format, chunkBytes);
    frequency = static_cast<ALsizei>(info->rate);
    // Sizes the decode scratch buffer. A zero size or a zero format makes Open return false.
    chunk.assign(chunkBytes, 0);
    return format != 0 && chunkBytes != 0;
}

void StreamingBuffer::Release() {
    if (attachedEmitter != nullptr) {
        // The emitter keeps playing nothing rather than freed buffers.
        attachedEmitter->StopAndDetach();
    }
    if (IsValid()) {
        alDeleteBuffers(kBufferCount, buffers.data());
        buffers.fill(0);
    }
    if (open) {
        Vorbisfile::Api().ov_clear(&decoder);
        open = false;
    }
}

// Decodes into chunk until it is full or ov_read returns 0 (end of stream) or a negative error.
// The arguments ask for little-endian, 2-byte, signed samples, matching the 16-bit formats. The
// last chunk of a file is usually shorter than the rest.
size_t StreamingBuffer::ReadChunk() {
    if (!open) return 0;
    size_t got = 0;
    int section = 0;
    while (got < chunk.size()) {
        const long n = Vorbisfile::Api().ov_read(
            &decoder, chunk.data() + got, static_cast<int>(chunk.size() - got), 0, 2, 1, &section);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

// Decodes one chunk into alBuffer and queues it on the emitter's source. It returns false at the
// end of the stream, so an empty buffer is never queued.
bool StreamingBuffer::FillBuffer(ALuint alBuffer) {
    if (attachedEmitter == nullptr || !attachedEmitter->HasSource()) return false;
    const size_t n = ReadChunk();
    if (n == 0) return false;
    alGetError();
    alBufferData(alBuffer, format, chunk.data(), static_cast<ALsizei>(n), frequency);
    ALuint source = attachedEmitter->GetSource();
    alSourceQueueBuffers(source, 1, &alBuffer);
    return alGetError() == AL_NO_ERROR;
}

void StreamingBuffer::Rewind() {
    // Seeks the decoder back to the start, so the next ReadChunk decodes from the beginning again.
    if (open) Vorbisfile::Api().ov_time_seek(&decoder, 0.0);
}

// Stops any emitter already playing this stream, so only one plays it at a time. It then fills and
// queues all four buffers. A buffer that cannot be filled, at a very short stream's end, is simply
// left out.
bool StreamingBuffer::Attach(Emitter* emitter) {
    if (emitter == nullptr || !IsValid()) return false;
    if (attachedEmitter != nullptr) attachedEmitter->StopAndDetach();
    attachedEmitter = emitter;
    for (ALuint alBuffer : buffers) FillBuffer(alBuffer);
    ++attached;
    return true;
}

bool StreamingBuffer::Detach(Emitter* emitter) {
    // Only the emitter that plays the stream may let it go.
    if (attachedEmitter == nullptr || emitter != attachedEmitter) return false;
    if (attachedEmitter->HasSource()) {
        const ALuint source = attachedEmitter->GetSource();
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        // Unqueues only the buffers the source has played; the count is checked against the four
        // buffers before it is used as a length.
        if (processed >= 1 && processed <= kBufferCount) {
            std::array<ALuint, kBufferCount> done{};
            alSourceUnqueueBuffers(source, processed, done.data());
        }
    }
    attachedEmitter = nullptr;
    // A later Attach starts from the beginning.
    Rewind();
    if (attached > 0) --attached;
    return true;
}

bool StreamingBuffer::Update() {
    // A stream whose emitter lost its source to another sound has nothing
    // to refill.
    if (attachedEmitter == nullptr || !attachedEmitter->HasSource()) return false;
    const ALuint source = attachedEmitter->GetSource();
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    // Each played buffer is taken off the queue and refilled in turn. The first failed fill, at
    // the end of the stream, ends the loop, and that buffer stays unqueued.
    for (; processed > 0; --processed) {
        ALuint alBuffer = 0;
        alSourceUnqueueBuffers(source, 1, &alBuffer);
        if (!FillBuffer(alBuffer)) break;
    }
    ALint queued = 0;
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_INITIAL) return true;
    // Stopped on purpose (a track faded out or called off): it stays
    // stopped, and the pool frees it.
    if (attachedEmitter->WasStopped()) return false;
    // Buffers are still queued but the source stopped: it ran dry before they were refilled, so it
    // is started again.
    if (queued > 0) {
        alSourcePlay(source);
        return true;
    }
    // Nothing queued and the stream is used up. A looping emitter rewinds, refills all four
    // buffers and plays again; any other emitter is done.
    if (!attachedEmitter->GetLoop()) return false;
    Rewind();
    for (ALuint alBuffer : buffers) FillBuffer(alBuffer);
    alSourcePlay(source);
    return true;
}

}  // namespace Audio
