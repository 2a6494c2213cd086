/*
 * Drives the animation of every instance of one skinned asset. Init makes the loaded controller
 * instance 0, and Clone appends copies with the same limits. Each channel owns a pair of tracks.
 * SetAnimationSet fades the channel's playing track out and the other one in with the new set.
 * Update advances an instance's time, and when a set played once has switched itself off, it
 * restarts the instance's default animation immediately.
 */
#include "Gfx/gfx_animationcontroller.h"

#include "util/HtmlLog.h"

namespace Gfx {

void AnimationController::Init(std::shared_ptr<Platform::AnimationController> loaded,
                               int channels) {
    source = std::move(loaded);
    numChannels = channels;
    activeTrack[0] = activeTrack[1] = 0;
    numAnimationSets = source ? static_cast<int>(source->GetMaxNumAnimationSets()) : 0;
    instances.clear();
    defaults.clear();
    // Instance 0 is the loaded controller itself, not a copy; defaults stays index-aligned with
    // instances.
    instances.push_back(source);
    defaults.push_back(AnimationDefault());
}

bool AnimationController::Clone(int& index) {
    std::shared_ptr<Platform::AnimationController> clone;
    if (!source || Platform::Failed(source->CloneAnimationController(
                       source->GetMaxNumAnimationOutputs(), source->GetMaxNumAnimationSets(),
                       source->GetMaxNumTracks(), source->GetMaxNumEvents(), clone))) {
        Utility::GfxLog().Write(Utility::LOG_ERROR,
                                "AnimationController::Clone: Animation controller could not be "
                                "cloned");
        return false;
    }
    instances.push_back(std::move(clone));
    defaults.push_back(AnimationDefault());
    // The new instance is the last one: the first clone after Init gets index 1.
    index = static_cast<int>(instances.size()) - 1;
    return true;
}

bool AnimationController::SetAnimationSet(int instance, int channel, int set, float speed,
                                          float weight, bool loop, bool immediate) {
    // channel > 1 holds because activeTrack has just two entries, whatever numChannels says.
    if (set < 0 || set >= numAnimationSets || channel < 0 || channel >= numChannels || channel > 1)
        return false;
    if (instance < 0 || instance >= GetNumInstances() || !instances[instance]) return false;
    auto& ctrl = *instances[instance];
    std::shared_ptr<Platform::AnimationSet> animation;
    // A set index below the maximum that the file did not fill.
    if (Platform::Failed(ctrl.GetAnimationSet(static_cast<unsigned>(set), animation))) return false;
    // Channel c uses tracks 2c and 2c+1. For channel 1 with activeTrack[1] == 0, the old track is
    // 2, the new one 3, and activeTrack[1] becomes 1.
    const unsigned oldTrack = 2 * channel + activeTrack[channel];
    const unsigned newTrack = 2 * channel + (1 - activeTrack[channel]);
    activeTrack[channel] = 1 - activeTrack[channel];

    // A switch-off keyed by an earlier switch away from this track must not
    // cut the set that now starts on it.
    ctrl.UnkeyAllTrackEvents(newTrack);
    ctrl.SetTrackAnimationSet(newTrack, animation);
    const double now = ctrl.GetTime();
    // Looping and immediate: the new track starts at full weight from the start, with no fade
    // keyed on the old track.
    if (loop && immediate) {
        ctrl.SetTrackEnable(newTrack, true);
        ctrl.SetTrackWeight(newTrack, weight);
        ctrl.SetTrackSpeed(newTrack, speed);
        ctrl.SetTrackPosition(newTrack, 0.0);
        return true;
    }
    // The old track fades to kFadedWeight over kFadeSeconds and is keyed to switch off when the
    // fade ends.
    ctrl.KeyTrackEnable(oldTrack, false, now + kFadeSeconds);
    ctrl.KeyTrackWeight(oldTrack, kFadedWeight, now, kFadeSeconds, Platform::Transition::Linear);
    ctrl.SetTrackEnable(newTrack, true);
    ctrl.SetTrackSpeed(newTrack, speed);
    ctrl.KeyTrackWeight(newTrack, weight, now, kFadeSeconds, Platform::Transition::Linear);
    if (!loop) {
        ctrl.SetTrackPosition(newTrack, 0.0);
        // A set that does not move never reaches its end.
        if (speed > 0.0f)
            ctrl.KeyTrackEnable(newTrack, false, now + animation->GetPeriod() / speed);
    }
    return true;
}

bool AnimationController::IsFinished(int instance) const {
    if (instance < 0 || instance >= GetNumInstances() || !instances[instance]) return false;
    const auto& ctrl = *instances[instance];
    float weights = 0.0f;
    // Both tracks of every channel: the one faded out and the one that ended.
    for (int track = 0; track < 2 * numChannels; ++track) {
        Platform::TrackDesc desc;
        if (Platform::Failed(ctrl.GetTrackDesc(static_cast<unsigned>(track), desc))) continue;
        // Any enabled track means something still plays.
        if (desc.enable) return false;
        weights += desc.weight;
    }
    // Example: a set played once ended at weight 1.0 beside a track faded to 0.1, giving 1.1 >
    // 0.1, so the instance is finished.
    return weights > kFadedWeight;
}

void AnimationController::Update(int instance, double seconds) {
    if (instance < 0 || instance >= GetNumInstances() || !instances[instance]) return;
    instances[instance]->AdvanceTime(seconds);
    if (!IsFinished(instance)) return;
    // The default set is switched in at once, looping, on the channel it names.
    const AnimationDefault& fallback = defaults[instance];
    SetAnimationSet(instance, fallback.channel, fallback.set, fallback.speed, fallback.weight, true,
                    true);
    // Advances the same step again, so the default set has already moved on within this update.
    instances[instance]->AdvanceTime(seconds);
}

}  // namespace Gfx
