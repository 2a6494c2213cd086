#pragma once
// The animation of one skinned asset: the controller loaded with it, one
// clone per animated draw object (an instance, addressed by index), and
// switches between animation sets that cross-fade on a pair of tracks per
// channel. A set played once gives way to the instance's default animation.
#include <memory>
#include <vector>

#include "platform/gfx/Animation.h"

namespace Gfx {

// What an instance plays when a set played once has ended.
struct AnimationDefault {
    int channel = 0;
    int set = 0;
    float weight = 0.0f;
    float speed = 0.0f;
};

class AnimationController {
public:
    AnimationController() = default;
    AnimationController(std::shared_ptr<Platform::AnimationController> loaded, int channels) {
        Init(std::move(loaded), channels);
    }

    // Starts over with the loaded controller as instance 0.
    void Init(std::shared_ptr<Platform::AnimationController> loaded, int channels);
    // Adds an instance; index is written only on success.
    bool Clone(int& index);
    // False, changing nothing, when the set or channel is out of range.
    bool SetAnimationSet(int instance, int channel, int set, float speed, float weight, bool loop,
                         bool immediate);
    void Update(int instance, double seconds);
    // True when no track of the instance's channels plays and together they
    // still carry more than a faded track's weight: a set played once has
    // switched itself off.
    bool IsFinished(int instance) const;

    // Written by the view: what the instance falls back to.
    AnimationDefault& Default(int instance) { return defaults.at(instance); }
    int GetNumInstances() const { return static_cast<int>(instances.size()); }
    int GetNumChannels() const { return numChannels; }
    const std::shared_ptr<Platform::AnimationController>& GetInstance(int instance) const {
        return instances.at(instance);
    }

private:
    static constexpr double kFadeSeconds = 0.05;
    static constexpr float kFadedWeight = 0.1f;

    std::vector<AnimationDefault> defaults;
    // Shared by all instances: which track of each channel's pair plays now.
    int activeTrack[2] = {0, 0};
    int numAnimationSets = 0;
    int numChannels = 0;
    std::shared_ptr<Platform::AnimationController> source;
    std::vector<std::shared_ptr<Platform::AnimationController>> instances;
};

}  // namespace Gfx
