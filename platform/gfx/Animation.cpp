#include "platform/gfx/Animation.h"

namespace Platform {

AnimationController::AnimationController(unsigned maxOutputs, unsigned maxSets, unsigned maxTracks,
                                         unsigned maxEvents)
    : maxOutputs(maxOutputs), maxSets(maxSets), maxEvents(maxEvents), tracks(maxTracks) {}

Result AnimationController::RegisterAnimationSet(std::shared_ptr<AnimationSet> set) {
    if (!set || sets.size() >= maxSets) return Result::InvalidCall;
    sets.push_back(std::move(set));
    return Result::Ok;
}

Result AnimationController::GetAnimationSet(unsigned index,
                                            std::shared_ptr<AnimationSet>& out) const {
    if (index >= sets.size()) return Result::InvalidCall;
    out = sets[index];
    return Result::Ok;
}

Result AnimationController::SetTrackAnimationSet(unsigned track,
                                                 std::shared_ptr<AnimationSet> set) {
    if (track >= tracks.size()) return Result::InvalidCall;
    tracks[track].set = std::move(set);
    return Result::Ok;
}

Result AnimationController::SetTrackEnable(unsigned track, bool enable) {
    if (track >= tracks.size()) return Result::InvalidCall;
    tracks[track].desc.enable = enable;
    return Result::Ok;
}

Result AnimationController::SetTrackWeight(unsigned track, float weight) {
    if (track >= tracks.size()) return Result::InvalidCall;
    tracks[track].desc.weight = weight;
    return Result::Ok;
}

Result AnimationController::SetTrackSpeed(unsigned track, float speed) {
    if (track >= tracks.size()) return Result::InvalidCall;
    tracks[track].desc.speed = speed;
    return Result::Ok;
}

Result AnimationController::SetTrackPosition(unsigned track, double position) {
    if (track >= tracks.size()) return Result::InvalidCall;
    tracks[track].desc.position = position;
    return Result::Ok;
}

Result AnimationController::GetTrackDesc(unsigned track, TrackDesc& out) const {
    if (track >= tracks.size()) return Result::InvalidCall;
    out = tracks[track].desc;
    return Result::Ok;
}

std::shared_ptr<AnimationSet> AnimationController::GetTrackAnimationSet(unsigned track) const {
    return track < tracks.size() ? tracks[track].set : nullptr;
}

Result AnimationController::KeyTrackEnable(unsigned track, bool enable, double startTime) {
    if (track >= tracks.size() || events.size() >= maxEvents) return Result::InvalidCall;
    Event event;
    event.track = track;
    event.enable = enable;
    event.start = startTime;
    events.push_back(event);
    return Result::Ok;
}

Result AnimationController::KeyTrackWeight(unsigned track, float weight, double startTime,
                                           double duration, Transition) {
    if (track >= tracks.size() || events.size() >= maxEvents) return Result::InvalidCall;
    Event event;
    event.track = track;
    event.isWeight = true;
    event.weight = weight;
    event.start = startTime;
    event.duration = duration;
    events.push_back(event);
    return Result::Ok;
}

Result AnimationController::AdvanceTime(double seconds) {
    time += seconds;
    for (Track& track : tracks)
        if (track.desc.enable) track.desc.position += seconds * track.desc.speed;
    for (auto it = events.begin(); it != events.end();) {
        if (it->start > time) {
            ++it;
            continue;
        }
        TrackDesc& desc = tracks[it->track].desc;
        if (!it->isWeight) {
            desc.enable = it->enable;
            it = events.erase(it);
            continue;
        }
        if (!it->started) {
            it->started = true;
            it->from = desc.weight;
        }
        double done = it->duration > 0.0 ? (time - it->start) / it->duration : 1.0;
        if (done >= 1.0) {
            desc.weight = it->weight;
            it = events.erase(it);
        } else {
            desc.weight = it->from + static_cast<float>(done) * (it->weight - it->from);
            ++it;
        }
    }
    return Result::Ok;
}

Result AnimationController::CloneAnimationController(
    unsigned newMaxOutputs, unsigned newMaxSets, unsigned newMaxTracks, unsigned newMaxEvents,
    std::shared_ptr<AnimationController>& out) const {
    if (sets.size() > newMaxSets || newMaxTracks == 0) return Result::InvalidCall;
    auto clone = std::make_shared<AnimationController>(newMaxOutputs, newMaxSets, newMaxTracks,
                                                       newMaxEvents);
    clone->sets = sets;
    for (size_t t = 0; t < tracks.size() && t < clone->tracks.size(); ++t)
        clone->tracks[t] = tracks[t];
    out = std::move(clone);
    return Result::Ok;
}

}  // namespace Platform
