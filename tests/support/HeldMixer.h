#pragma once
// Holds OpenAL's mixer still while it lives (ALC_SOFT_pause_device): sounds
// started meanwhile all begin at the same sample of the output, however long
// the game takes between starting the first and the last. Without the
// extension it holds nothing, and Holds() says so.
#include <AL/alc.h>
#include <AL/alext.h>

namespace TestSupport {

class HeldMixer {
public:
    HeldMixer() {
        ALCcontext* context = alcGetCurrentContext();
        device = context != nullptr ? alcGetContextsDevice(context) : nullptr;
        if (device == nullptr ||
            alcIsExtensionPresent(device, "ALC_SOFT_pause_device") != ALC_TRUE) {
            device = nullptr;
            return;
        }
        pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(
            alcGetProcAddress(device, "alcDevicePauseSOFT"));
        resume = reinterpret_cast<LPALCDEVICERESUMESOFT>(
            alcGetProcAddress(device, "alcDeviceResumeSOFT"));
        if (pause == nullptr || resume == nullptr) {
            device = nullptr;
            return;
        }
        pause(device);
    }
    ~HeldMixer() {
        if (device != nullptr) resume(device);
    }
    HeldMixer(const HeldMixer&) = delete;
    HeldMixer& operator=(const HeldMixer&) = delete;

    bool Holds() const { return device != nullptr; }

private:
    ALCdevice* device = nullptr;
    LPALCDEVICEPAUSESOFT pause = nullptr;
    LPALCDEVICERESUMESOFT resume = nullptr;
};

}  // namespace TestSupport
