#pragma once
// One definition running on one text: the statements of the current group run
// together in the runner's own process manager, and the next group starts
// once the last of them has ended.
#include <memory>

#include "gameviews/TextEffectProps.h"
#include "gameviews/TextObj.h"
#include "processes/ProcessManager.h"

namespace GameLogicView {

class TextEffectSystemRunner {
public:
    // The definition must outlive the runner (the manager keeps it).
    TextEffectSystemRunner(const TextEffectSystem& definition, TextObjPtr text);

    // Sets the definition's starting values that are given.
    void ApplyInitialValues();
    // Starts group 0.
    void Start();
    // One pass over the current group's processes; when none is left the next
    // group starts, to be first updated in the next call.
    void Advance(int ms);
    bool IsFinished() const;
    // Ends the run where it stands and lets go of the text's link to it.
    void Stop();

    const TextObjPtr& GetText() const { return text; }
    const TextEffectSystem& GetDefinition() const { return *definition; }

private:
    void StartGroup();

    ProcessSystem::ProcessManager processes;
    const TextEffectSystem* definition;
    int group = 0;
    TextObjPtr text;
};

}  // namespace GameLogicView
