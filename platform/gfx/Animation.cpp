/*
 * Blends looping keyframe animations into frame matrices. Registered sets are assigned to a fixed
 * number of tracks. AdvanceTime moves the clock and each enabled track's position, then applies
 * any enable and weight events that are due. WriteOutputs then samples each track's set at its
 * position and writes the weighted blend into every registered output matrix. Outputs are raw
 * pointers held by the controller, so the matrices must outlive it and any clone made from it.
 */
#include "platform/gfx/Animation.h"

#include <algorithm>

#include <assimp/matrix4x4.inl>
#include <assimp/quaternion.inl>
#include <assimp/vector3.inl>

#include <cmath>

namespace Platform {

namespace {

// Samples a key list at time, reading the keys as sorted by ascending time. An empty list yields
// fallback, a time before the first key holds the first value, and a time after the last key holds
// the last. Example: with keys at 0 and 2, time 0.5 finds k = 1 and blends with f = 0.25.
template <typename Value, typename Lerp>
Value Sample(const std::vector<std::pair<double, Value>>& keys, double time, Value fallback,
             Lerp lerp) {
    if (keys.empty()) return fallback;
    if (time <= keys.front().first) return keys.front().second;
    for (size_t k = 1; k < keys.size(); ++k) {
        // Skips to the first key at or after time, so the pair k-1, k brackets it.
        if (time > keys[k].first) continue;
        double span = keys[k].first - keys[k - 1].first;
        // Two keys at the same time give a zero span; f = 1 then takes the later key instead of
        // dividing by zero.
        float f = span > 0.0 ? static_cast<float>((time - keys[k - 1].first) / span) : 1.0f;
        return lerp(keys[k - 1].second, keys[k].second, f);
    }
    return keys.back().second;
}

std::array<float, 3> Lerp3(const std::array<float, 3>& a, const std::array<float, 3>& b, float f) {
    return {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f};
}

// Spherical blend through assimp; its quaternion constructor takes w first, matching the w, x, y,
// z order of the key arrays, and the result is packed back in that order.
std::array<float, 4> Slerp(const std::array<float, 4>& a, const std::array<float, 4>& b, float f) {
    aiQuaternion out;
    aiQuaternion::Interpolate(out, aiQuaternion(a[0], a[1], a[2], a[3]),
                              aiQuaternion(b[0], b[1], b[2], b[3]), f);
    return {out.w, out.x, out.y, out.z};
}

}  // namespace

Result AnimationController::RegisterAnimationOutput(const std::string& frame,
                                                    std::array<float, 16>* matrix) {
    // A null matrix or a full output list is refused. The same frame name may be registered more
    // than once, and each entry is written.
    if (!matrix || outputs.size() >= maxOutputs) return Result::InvalidCall;
    outputs.emplace_back(frame, matrix);
    return Result::Ok;
}

// Blends the keys of every enabled track by weight and writes the frames'
// local matrices.
void AnimationController::WriteOutputs() const {
    for (const auto& output : outputs) {
        float total = 0.0f;
        aiVector3D scale(0, 0, 0), translation(0, 0, 0);
        aiQuaternion rotation(0, 0, 0, 0);
        for (const Track& track : tracks) {
            // Disabled tracks, tracks without a set and tracks of zero or negative weight add
            // nothing, so they also do not count toward total.
            if (!track.desc.enable || !track.set || track.desc.weight <= 0.0f) continue;
            for (const FrameKeys& keys : track.set->GetKeys()) {
                // Every key entry in the set whose frame name matches contributes, so a name
                // listed twice is blended twice.
                if (keys.frame != output.first) continue;
                double period = track.set->GetPeriod();
                // Position wraps into the set's period, and fmod keeps the sign, so negative
                // positions are shifted up. Example: period 2 and position -0.5 give fmod -0.5,
                // then 1.5. A period of zero or less samples at 0.
                double time = period > 0.0 ? std::fmod(track.desc.position, period) : 0.0;
                if (time < 0.0) time += period;
                // Missing channels fall back to identity: unit scale, no rotation, no translation.
                auto s = Sample(keys.scalings, time, std::array<float, 3>{1, 1, 1}, Lerp3);
                auto r = Sample(keys.rotations, time, std::array<float, 4>{1, 0, 0, 0}, Slerp);
                auto t = Sample(keys.translations, time, std::array<float, 3>{0, 0, 0}, Lerp3);
                const float w = track.desc.weight;
                // Keep the blended rotations on one side of the sphere.
                float dot =
                    rotation.w * r[0] + rotation.x * r[1] + rotation.y * r[2] + rotation.z * r[3];
                // q and -q are the same rotation, so r is flipped when it points away from the
                // running sum to keep the terms from cancelling. The first term meets a zero sum,
                // so its dot is 0 and it is added as is.
                float sign = dot < 0.0f ? -1.0f : 1.0f;
                rotation.w += sign * w * r[0];
                rotation.x += sign * w * r[1];
                rotation.y += sign * w * r[2];
                rotation.z += sign * w * r[3];
                scale += aiVector3D(s[0] * w, s[1] * w, s[2] * w);
                translation += aiVector3D(t[0] * w, t[1] * w, t[2] * w);
                total += w;
            }
        }
        // With no contributing track the output matrix keeps its previous value.
        if (total <= 0.0f) continue;
        // Scale and translation become the weighted mean. The summed quaternion is normalized
        // instead, which approximates a blend of the rotations.
        scale /= total;
        translation /= total;
        rotation.Normalize();
        // assimp builds a column-vector matrix with translation in a4, b4, c4; writing it
        // transposed gives the row-vector layout with translation in elements 12..14.
        aiMatrix4x4 m(scale, rotation, translation);
        *output.second = {m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2,
                          m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4, m.d4};
    }
}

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
    // The set is shared with the caller, not copied.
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
    // An out-of-range track yields null rather than a failure code.
    return track < tracks.size() ? tracks[track].set : nullptr;
}

Result AnimationController::KeyTrackEnable(unsigned track, bool enable, double startTime) {
    // The track range is checked when the event is keyed, which AdvanceTime relies on when it
    // indexes tracks without a check.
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
    // A duration of zero or less makes the weight jump to its target once the start time is
    // reached.
    event.duration = duration;
    events.push_back(event);
    return Result::Ok;
}

Result AnimationController::UnkeyAllTrackEvents(unsigned track) {
    if (track >= tracks.size()) return Result::InvalidCall;
    // Erase-remove keeps the other tracks' events in their keyed order.
    events.erase(std::remove_if(events.begin(), events.end(),
                                [track](const Event& event) { return event.track == track; }),
                 events.end());
    return Result::Ok;
}

Result AnimationController::AdvanceTime(double seconds) {
    // The clock moves before events are checked, so an event keyed at the new time is applied in
    // this same call.
    time += seconds;
    for (Track& track : tracks)
        if (track.desc.enable) track.desc.position += seconds * track.desc.speed;
    // Events run in the order they were keyed; when several are due for one track, the later one
    // wins.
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
            // The fade starts from whatever weight the track has on the first call at or after
            // start, not the weight it had at start itself.
            it->from = desc.weight;
        }
        // Example: start 1, duration 2, weight going from 0 to 1. At time 2, done is 0.5 and the
        // weight is 0.5. At time 3 or later the weight is set to 1 and the event is dropped.
        double done = it->duration > 0.0 ? (time - it->start) / it->duration : 1.0;
        if (done >= 1.0) {
            desc.weight = it->weight;
            it = events.erase(it);
        } else {
            desc.weight = it->from + static_cast<float>(done) * (it->weight - it->from);
            ++it;
        }
    }
    // Outputs are rewritten on each call, even when no event fired.
    WriteOutputs();
    return Result::Ok;
}

Result AnimationController::CloneAnimationController(
    unsigned newMaxOutputs, unsigned newMaxSets, unsigned newMaxTracks, unsigned newMaxEvents,
    std::shared_ptr<AnimationController>& out) const {
    // Every set must fit. Tracks beyond newMaxTracks are dropped, and extra tracks in the clone
    // start at their defaults.
    if (sets.size() > newMaxSets || newMaxTracks == 0) return Result::InvalidCall;
    auto clone = std::make_shared<AnimationController>(newMaxOutputs, newMaxSets, newMaxTracks,
                                                       newMaxEvents);
    clone->sets = sets;
    // Outputs are copied as pointers, so the clone and this controller write the same matrices.
    // Events and the clock are not copied.
    clone->outputs = outputs;
    for (size_t t = 0; t < tracks.size() && t < clone->tracks.size(); ++t)
        clone->tracks[t] = tracks[t];
    out = std::move(clone);
    return Result::Ok;
}

}  // namespace Platform
