#pragma once
// Fades an actor out: a state of alpha 1.0 is pushed when it starts, its
// alpha falls linearly to 0 over the duration, then the actor is hidden and
// the process dies (its next process, if any, follows).
#include <cstdint>
#include <memory>

#include "processes/IProcess.h"

namespace GameLogicView {

class ViewActor;

class FadeActorProcess : public ProcessSystem::IProcess {
public:
    FadeActorProcess(std::shared_ptr<ViewActor> actor, unsigned durationMs);

    void OnUpdate(int ms) override;
    void OnInitialize() override;

private:
    void SetAlpha(float alpha);

    std::shared_ptr<ViewActor> actor;
    unsigned duration;
    unsigned elapsed = 0;
};

}  // namespace GameLogicView
