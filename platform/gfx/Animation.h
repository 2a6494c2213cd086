#pragma once
// Animation sets played on mixing tracks: each track plays one set at its own
// speed and weight, and keyed events switch tracks on or off and fade their
// weights at set times of the controller's clock.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/DeviceTypes.h"

namespace Platform {

// Keys of one animated frame, times in seconds.
struct FrameKeys {
    std::string frame;
    std::vector<std::pair<double, std::array<float, 3>>> scalings;
    std::vector<std::pair<double, std::array<float, 4>>> rotations;  // w, x, y, z
    std::vector<std::pair<double, std::array<float, 3>>> translations;
};

class AnimationSet {
public:
    AnimationSet(std::string name, double period, std::vector<FrameKeys> keys = {})
        : name(std::move(name)), period(period), keys(std::move(keys)) {}
    const std::string& GetName() const { return name; }
    // Seconds of one pass through the set; the set loops.
    double GetPeriod() const { return period; }
    const std::vector<FrameKeys>& GetKeys() const { return keys; }

private:
    std::string name;
    double period;
    std::vector<FrameKeys> keys;
};

struct TrackDesc {
    bool enable = false;
    float weight = 0.0f;
    float speed = 0.0f;
    double position = 0.0;
};

enum class Transition { Linear };

class AnimationController {
public:
    AnimationController(unsigned maxOutputs, unsigned maxSets, unsigned maxTracks,
                        unsigned maxEvents);

    unsigned GetMaxNumAnimationOutputs() const { return maxOutputs; }
    unsigned GetMaxNumAnimationSets() const { return maxSets; }
    unsigned GetMaxNumTracks() const { return static_cast<unsigned>(tracks.size()); }
    unsigned GetMaxNumEvents() const { return maxEvents; }
    unsigned GetNumAnimationSets() const { return static_cast<unsigned>(sets.size()); }

    // A frame's local matrix (row-major, row vectors) that the sets' keys
    // for that frame name rewrite at every AdvanceTime.
    Result RegisterAnimationOutput(const std::string& frame, std::array<float, 16>* matrix);

    // Fails once maxSets sets are registered.
    Result RegisterAnimationSet(std::shared_ptr<AnimationSet> set);
    Result GetAnimationSet(unsigned index, std::shared_ptr<AnimationSet>& out) const;

    Result SetTrackAnimationSet(unsigned track, std::shared_ptr<AnimationSet> set);
    Result SetTrackEnable(unsigned track, bool enable);
    Result SetTrackWeight(unsigned track, float weight);
    Result SetTrackSpeed(unsigned track, float speed);
    Result SetTrackPosition(unsigned track, double position);
    Result GetTrackDesc(unsigned track, TrackDesc& out) const;
    std::shared_ptr<AnimationSet> GetTrackAnimationSet(unsigned track) const;

    // The controller's clock in seconds.
    double GetTime() const { return time; }
    // Events: fail when the track is out of range or maxEvents are pending.
    Result KeyTrackEnable(unsigned track, bool enable, double startTime);
    Result KeyTrackWeight(unsigned track, float weight, double startTime, double duration,
                          Transition transition);
    // Drops every pending event of the track.
    Result UnkeyAllTrackEvents(unsigned track);
    unsigned GetNumPendingEvents() const { return static_cast<unsigned>(events.size()); }

    // Moves the clock and every enabled track's position (by its speed), then
    // applies the events that are due.
    Result AdvanceTime(double seconds);

    // A controller with the same sets and track settings, its own clock at 0
    // and no events. Fails when the sets or tracks do not fit the maxima.
    Result CloneAnimationController(unsigned maxOutputs, unsigned maxSets, unsigned maxTracks,
                                    unsigned maxEvents,
                                    std::shared_ptr<AnimationController>& out) const;

private:
    void WriteOutputs() const;

    struct Track {
        TrackDesc desc;
        std::shared_ptr<AnimationSet> set;
    };
    struct Event {
        unsigned track = 0;
        bool isWeight = false;
        bool enable = false;
        float weight = 0.0f;
        double start = 0.0;
        double duration = 0.0;
        bool started = false;
        float from = 0.0f;
    };

    unsigned maxOutputs;
    unsigned maxSets;
    unsigned maxEvents;
    std::vector<std::shared_ptr<AnimationSet>> sets;
    std::vector<Track> tracks;
    std::vector<Event> events;
    std::vector<std::pair<std::string, std::array<float, 16>*>> outputs;
    double time = 0.0;
};

}  // namespace Platform
