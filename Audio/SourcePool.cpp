/*
 * The pool creates its sources once. freeList holds unused names, typeLists[type] records each
 * lent source with its emitter, and active keeps shared emitters alive while they play. Acquire
 * takes a free source or takes one from the lowest-priority type at or below the request.
 * UpdateEmitters returns the sources of finished emitters. Acquire fails until GenerateSources has
 * sized typeLists.
 */
#include "Audio/SourcePool.h"

#include "Audio/Emitter.h"
#include "Audio/IBuffer.h"
#include "Audio/SoundTypes.h"

namespace Audio {

SourcePool::~SourcePool() {
    DeleteSources();
}

bool SourcePool::GenerateSources(unsigned n) {
    if (n == 0) return false;
    std::unique_ptr<ALuint[]> names(new ALuint[n]());
    // Clearing any earlier error lets the check after alGenSources see only its own.
    alGetError();
    unsigned k = n;
    // The count is lowered one at a time until the device grants it, so the pool gets as many
    // sources as it will give, up to n.
    for (; k > 0; --k) {
        alGenSources(static_cast<ALsizei>(k), names.get());
        if (alGetError() == AL_NO_ERROR) break;
    }
    if (k == 0) return false;
    count = k;
    sources = std::move(names);
    freeList.assign(sources.get(), sources.get() + k);
    typeLists.assign(kSoundTypeCount, {});
    return true;
}

void SourcePool::DeleteSources() {
    // Each emitter is detached and unbound before its source is deleted, so buffer counts drop and
    // no buffer stays bound.
    for (const std::shared_ptr<Emitter>& emitter : active) {
        if (emitter->HasSource()) alSourceStop(emitter->GetSource());
        if (emitter->GetBuffer() != nullptr) emitter->GetBuffer()->Detach(emitter.get());
        emitter->ForgetBuffer();
        if (emitter->HasSource()) alSourcei(emitter->GetSource(), AL_BUFFER, 0);
        emitter->SetSource(0);
    }
    active.clear();
    freeList.clear();
    typeLists.clear();
    if (sources != nullptr && count > 0)
        alDeleteSources(static_cast<ALsizei>(count), sources.get());
    sources.reset();
    count = 0;
}

bool SourcePool::Acquire(Emitter* emitter, int type, ALuint& source) {
    // Before GenerateSources or after DeleteSources, typeLists is empty and every request fails.
    if (type < 0 || typeLists.size() != kSoundTypeCount) return false;
    if (!freeList.empty()) {
        if (type >= kSoundTypeCount) return false;
        source = freeList.front();
        freeList.pop_front();
        typeLists[type].push_back({source, type, emitter});
        return true;
    }
    if (type >= kSoundTypeCount) return false;
    // The search runs from type 5 toward the requested type, so type 3 looks in types 5, 4 and 3
    // only.
    for (int t = kSoundTypeCount - 1; t >= type; --t) {
        std::list<Entry>& list = typeLists[t];
        for (auto it = list.begin(); it != list.end(); ++it) {
            Emitter* victim = it->emitter;
            // Live looping sounds are spared; a one-shot sound or a finished one can be taken.
            if (victim->HasSource() && IsLiveState(victim->GetState()) && victim->GetLoop())
                continue;
            const ALuint stolen = it->source;
            list.erase(it);
            if (victim->HasSource()) alSourceStop(victim->GetSource());
            // The victim loses its source, so its setters stop touching it. It stays in active
            // until UpdateEmitters drops it as finished.
            victim->SetSource(0);
            typeLists[type].push_back({stolen, type, emitter});
            source = stolen;
            return true;
        }
    }
    return false;
}

// Both the emitter and the source must match, so a source taken since by another emitter is not
// freed.
void SourcePool::GiveBack(Emitter* emitter, int type, ALuint source) {
    if (type < 0 || type >= static_cast<int>(typeLists.size())) return;
    std::list<Entry>& list = typeLists[type];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->emitter == emitter && it->source == source) {
            list.erase(it);
            freeList.push_back(source);
            return;
        }
    }
}

void SourcePool::AddActive(std::shared_ptr<Emitter> emitter) {
    active.push_back(std::move(emitter));
}

bool SourcePool::UpdateStreams() {
    bool any = false;
    for (const std::shared_ptr<Emitter>& emitter : active)
        if (emitter->GetBuffer() != nullptr && emitter->UpdateBuffer()) any = true;
    return any;
}

// Unlike GiveBack, this match is on the source alone.
void SourcePool::RemoveEntry(int type, ALuint source) {
    if (type < 0 || type >= static_cast<int>(typeLists.size())) return;
    std::list<Entry>& list = typeLists[type];
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->source == source) {
            list.erase(it);
            return;
        }
    }
}

void SourcePool::UpdateEmitters() {
    for (auto it = active.begin(); it != active.end();) {
        Emitter& emitter = **it;
        // Emitters still holding a live source are kept.
        if (emitter.HasSource() && IsLiveState(emitter.GetState())) {
            ++it;
            continue;
        }
        const ALuint source = emitter.GetSource();
        if (source != 0) {
            // The source goes back to the free list and its type entry is removed before the
            // emitter lets go of its buffer and source.
            freeList.push_back(source);
            RemoveEntry(emitter.GetType(), source);
        }
        if (emitter.GetBuffer() != nullptr) emitter.GetBuffer()->Detach(&emitter);
        emitter.ForgetBuffer();
        if (source != 0) alSourcei(source, AL_BUFFER, 0);
        emitter.SetSource(0);
        it = active.erase(it);
    }
}

}  // namespace Audio
