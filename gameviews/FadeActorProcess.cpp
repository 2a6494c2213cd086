/*
 * Fades one view actor out over a fixed time: OnInitialize pushes an opaque draw state, each
 * OnUpdate sets that state's alpha from the elapsed share, and at the end the actor is hidden and
 * the process kills itself.
 */
#include "gameviews/FadeActorProcess.h"

#include "Gfx/gfx_drawobj.h"
#include "gameviews/ViewActor.h"

namespace GameLogicView {

FadeActorProcess::FadeActorProcess(std::shared_ptr<ViewActor> fadedActor, unsigned durationMs)
    : IProcess(ProcessSystem::PROCESS_FADE_ACTOR),
      actor(std::move(fadedActor)),
      duration(durationMs) {}

void FadeActorProcess::OnInitialize() {
    if (!actor || !actor->GetDrawObj()) return;
    Gfx::GfxState fade;
    fade.alpha = 1.0f;
    actor->GetDrawObj()->PushState(fade);
}

void FadeActorProcess::SetAlpha(float alpha) {
    if (actor && actor->GetDrawObj()) actor->GetDrawObj()->TopState().alpha = alpha;
}

void FadeActorProcess::OnUpdate(int ms) {
    // A zero duration is over at once (a fraction of 0/0 would never end).
    const float fraction =
        duration == 0 ? 1.0f : static_cast<float>(elapsed) / static_cast<float>(duration);
    if (fraction >= 1.0f) {
        SetAlpha(0.0f);
        if (actor) actor->SetHidden(true);
        Kill();
        return;
    }
    // Alpha comes from the time before this frame's ms is added, so the first update is fully
    // opaque; at 250 of 500 ms the alpha is 0.5.
    SetAlpha(1.0f - fraction);
    elapsed += static_cast<unsigned>(ms > 0 ? ms : 0);
}

}  // namespace GameLogicView
