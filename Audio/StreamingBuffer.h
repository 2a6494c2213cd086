#pragma once
// An Ogg Vorbis sound, read into memory whole and decoded a quarter second at
// a time into four queued OpenAL buffers. One emitter plays it at a time.
#include <array>
#include <cstdint>
#include <vector>

#include "Audio/IBuffer.h"
#include "platform/audio/Vorbisfile.h"

namespace Audio {

// The file's bytes and a read position, handed to the decoder.
struct MemorySource {
    std::vector<char> bytes;
    uint32_t position = 0;

    static size_t Read(void* destination, size_t size, size_t count, void* source);
    static int Seek(void* source, ogg_int64_t offset, int whence);
    static int Close(void* source);
    static long Tell(void* source);
};

class StreamingBuffer : public IBuffer {
public:
    static constexpr int kBufferCount = 4;

    StreamingBuffer() = default;
    ~StreamingBuffer() override;
    bool Load(const std::string& filename) override;
    void Release() override;
    bool IsStreaming() const override { return true; }
    ALuint GetALBuffer() const override { return buffers[0]; }
    bool IsValid() const override { return buffers[0] != 0; }
    bool Attach(Emitter* emitter) override;
    bool Detach(Emitter* emitter) override;
    bool Update() override;

    ALenum GetFormat() const { return format; }
    ALsizei GetFrequency() const { return frequency; }
    size_t GetChunkSize() const { return chunk.size(); }
    Emitter* GetAttachedEmitter() const { return attachedEmitter; }

    // Format and chunk bytes (a quarter second of 16-bit samples, whole
    // frames) for a channel count and rate; format 0 for unsupported layouts.
    static void ChooseFormat(int channels, long rate, ALenum& format, size_t& chunkBytes);

private:
    bool Open(const std::string& filename);
    size_t ReadChunk();
    bool FillBuffer(ALuint alBuffer);
    void Rewind();

    std::array<ALuint, kBufferCount> buffers{};
    ALenum format = 0;
    ALsizei frequency = 0;
    std::vector<char> chunk;
    OggVorbis_File decoder{};
    bool open = false;
    Emitter* attachedEmitter = nullptr;
};

}  // namespace Audio
