#pragma once
// The fixed set of OpenAL sources, shared out by sound-type priority. A
// request takes a free source, or steals one from a sound of the same or a
// lower priority that has finished or does not loop.
#include <AL/al.h>

#include <deque>
#include <list>
#include <memory>
#include <vector>

namespace Audio {

class Emitter;

class SourcePool {
public:
    struct Entry {
        ALuint source;
        int type;
        Emitter* emitter;  // not owned; the active list keeps it alive
    };

    SourcePool() = default;
    ~SourcePool();
    SourcePool(const SourcePool&) = delete;
    SourcePool& operator=(const SourcePool&) = delete;

    // Makes up to n sources, fewer when OpenAL grants fewer.
    bool GenerateSources(unsigned n);
    void DeleteSources();
    // A source for the emitter: free, or stolen from a lower-priority or
    // same-priority sound that may be taken. False when none may be had.
    bool Acquire(Emitter* emitter, int type, ALuint& source);
    // Takes back a source that Acquire lent to an emitter that could not be
    // set up, so the pool keeps no entry for an emitter about to go.
    void GiveBack(Emitter* emitter, int type, ALuint source);
    void AddActive(std::shared_ptr<Emitter> emitter);
    bool UpdateStreams();
    // Gives back the sources of finished emitters and drops them.
    void UpdateEmitters();

    unsigned GetCount() const { return count; }
    size_t GetFreeCount() const { return freeList.size(); }
    const std::list<std::shared_ptr<Emitter>>& GetActive() const { return active; }

private:
    void RemoveEntry(int type, ALuint source);

    unsigned count = 0;
    std::unique_ptr<ALuint[]> sources;
    std::deque<ALuint> freeList;
    std::vector<std::list<Entry>> typeLists;
    std::list<std::shared_ptr<Emitter>> active;
};

}  // namespace Audio
