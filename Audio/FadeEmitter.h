#pragma once
// Processes that fade an emitter's gain in or out over a time; the music
// crossfades with them.
#include <memory>

#include "processes/ITimeProcess.h"

namespace Audio {

class Emitter;

// Starts the emitter on its first pass and raises its gain from 0 to target.
class FadeEmitterIn : public ProcessSystem::ITimeProcess {
public:
    FadeEmitterIn(std::shared_ptr<Emitter> emitter, int durationMs, float target);
    void OnUpdate(int ms) override;
    void OnInitialize() override;
    const std::shared_ptr<Emitter>& GetEmitter() const { return emitter; }

private:
    std::shared_ptr<Emitter> emitter;
    float target;
};

// Lowers the emitter's gain from where it stands to 0, then stops it.
class FadeEmitterOut : public ProcessSystem::ITimeProcess {
public:
    FadeEmitterOut(std::shared_ptr<Emitter> emitter, int durationMs);
    void OnUpdate(int ms) override;
    const std::shared_ptr<Emitter>& GetEmitter() const { return emitter; }

private:
    std::shared_ptr<Emitter> emitter;
    float start;
};

}  // namespace Audio
