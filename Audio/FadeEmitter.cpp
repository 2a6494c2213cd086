/*
 * Both fades are time processes. Each update advances the base timer, then sets the gain from its
 * fraction: the fade-in uses target times the fraction, and the fade-out scales its starting gain
 * down to 0.
 */
#include "Audio/FadeEmitter.h"

#include "Audio/Emitter.h"

namespace Audio {

FadeEmitterIn::FadeEmitterIn(std::shared_ptr<Emitter> emitter, int durationMs, float target)
    : ITimeProcess(durationMs), emitter(std::move(emitter)), target(target) {}

void FadeEmitterIn::OnInitialize() {
    emitter->Play();
}

void FadeEmitterIn::OnUpdate(int ms) {
    ITimeProcess::OnUpdate(ms);
    emitter->SetGain(target * GetFraction());
}

FadeEmitterOut::FadeEmitterOut(std::shared_ptr<Emitter> emitter, int durationMs)
    : ITimeProcess(durationMs), emitter(std::move(emitter)), start(this->emitter->GetGain()) {}

void FadeEmitterOut::OnUpdate(int ms) {
    ITimeProcess::OnUpdate(ms);
    const float t = GetFraction();
    emitter->SetGain(start * (1.0f - t));
    // The emitter is stopped once the fraction reaches 1.
    if (t >= 1.0f) emitter->Stop();
}

}  // namespace Audio
