/*
 * Plays one definition on one text by turning the statements of the current group into processes
 * in its own process manager. Start attaches group 0, and each Advance updates those processes;
 * once none remain it attaches the next group. The definition is held by pointer and the text by
 * shared pointer. Stop marks the run finished and unlinks it from the text.
 */
#include "gameviews/TextEffectSystemRunner.h"

#include "gameviews/TextEffects.h"

namespace GameLogicView {

TextEffectSystemRunner::TextEffectSystemRunner(const TextEffectSystem& def, TextObjPtr target)
    : definition(&def), text(std::move(target)) {}

// Colour is set before alpha, and the colour gets its own alpha of 1, so the definition's alpha is
// the one that shows.
void TextEffectSystemRunner::ApplyInitialValues() {
    if (definition->initialPosition) text->SetPosition(*definition->initialPosition);
    if (definition->initialScale) text->SetScale(*definition->initialScale);
    if (definition->initialRotation) text->SetRotation(*definition->initialRotation);
    if (definition->initialColour) {
        const Geometry::Vector3& c = *definition->initialColour;
        text->SetColour(TextColour{c.x, c.y, c.z, 1.0f});
    }
    if (definition->initialAlpha) text->SetAlpha(*definition->initialAlpha);
}

void TextEffectSystemRunner::Start() {
    group = 0;
    StartGroup();
}

// The check keeps the group index inside groups; a definition with no groups finishes as soon as
// it starts. Processes are made here, so each one takes its start value from the text at this
// moment.
void TextEffectSystemRunner::StartGroup() {
    if (IsFinished()) return;
    for (const auto& statement : definition->groups[static_cast<size_t>(group)]) {
        processes.Attach(MakeTextEffectProcess(*text, *statement));
    }
}

// The time left over in the update that ends a group is not passed on to the next group.
void TextEffectSystemRunner::Advance(int ms) {
    if (IsFinished()) return;
    processes.UpdateProcesses(ms);
    if (!processes.HasProcesses()) {
        ++group;
        StartGroup();
    }
}

bool TextEffectSystemRunner::IsFinished() const {
    return group >= static_cast<int>(definition->groups.size());
}

// Moving group to the end makes IsFinished true and turns Advance into a no-op. The text is
// unlinked only if it still points at this runner, so a newer runner on the same text stays
// attached.
void TextEffectSystemRunner::Stop() {
    group = static_cast<int>(definition->groups.size());
    processes.DetachAll();
    if (text->GetRunner().get() == this) text->SetRunner(nullptr);
}

}  // namespace GameLogicView
