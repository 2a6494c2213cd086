/*
 * Holds the wording, font, kind and colour rule of every cue and turns requests into text objects.
 * Requests arrive through OnCreateCue, which passes them to CreateCue. CreateCue looks up the cue,
 * clears the slots the new cue displaces, then builds, styles and starts the new text in its
 * kind's slot. The hidden flag, set by Hide and by a win, makes each later cue start invisible
 * until Show restores full alpha on every occupied slot.
 */
#include "gameviews/CueManager.h"

#include "events/EventManager.h"
#include "events/ViewEvents.h"
#include "gameviews/TextMan.h"
#include "platform/gfx/Fonts.h"

namespace GameLogicView {

CueManager::CueManager() {
    EventSystem::BindHandler(listeners, EventTypes::EventCreateCue::StaticType(), *this,
                             &CueManager::OnCreateCue);
    // The number after the two texts is the font id. Only FlagTakenSelf speaks to its own team.
    AddCue("FlagTaken", "Cloud Kid flag taken!", "Fire Friend flag taken!", 9, CUE_NORMAL, false);
    AddCue("FlagTakenSelf", "You have the Cloud Kid flag!", "You have the Fire Friend flag!", 5,
           CUE_NORMAL, true);
    AddCue("FlagDropped", "Cloud Kid flag dropped", "Fire Friend flag dropped", 9, CUE_NORMAL,
           false);
    AddCue("FlagRecovered", "Cloud Kid flag recovered", "Fire Friend flag recovered", 9, CUE_NORMAL,
           false);
    AddCue("FlagReturned", "Cloud Kid flag returned", "Fire Friend flag returned", 9, CUE_NORMAL,
           false);
    AddCue("Score", "Vadid Ediz score!", "Vize Vodidar score!", 6, CUE_HIGH, false);
    AddCue("KilledSomeone", "You got him!", "You got him!", 5, CUE_HIGH, false);
    AddCue("Killed", "He got you!", "He got you!", 5, CUE_HIGH, false);
    AddCue("Score01", "Vadid Ediz trail: 0-1", "Vize Vodidar lead: 1-0", 3, CUE_SCORE_UPDATE,
           false);
    AddCue("Score02", "Vadid Ediz trail: 0-2", "Vize Vodidar lead: 2-0", 3, CUE_SCORE_UPDATE,
           false);
    AddCue("Score10", "Vadid Ediz lead: 1-0", "Vize Vodidar trail: 0-1", 3, CUE_SCORE_UPDATE,
           false);
    AddCue("Score20", "Vadid Ediz lead: 2-0", "Vize Vodidar trail: 0-2", 3, CUE_SCORE_UPDATE,
           false);
    AddCue("Score11", "Score tied: 1-1", "Score tied: 1-1", 3, CUE_SCORE_UPDATE, false);
    AddCue("Score22", "Score tied: 2-2", "Score tied: 2-2", 3, CUE_SCORE_UPDATE, false);
    AddCue("Score21", "Vadid Ediz lead: 2-1", "Vize Vodidar trail: 1-2", 3, CUE_SCORE_UPDATE,
           false);
    AddCue("Score12", "Vadid Ediz trail: 1-2", "Vize Vodidar lead: 2-1", 3, CUE_SCORE_UPDATE,
           false);
    AddCue("Win", "Vadid Ediz Win!", "Vize Vodidar Win!", 10, CUE_WIN, false);
}

// Adding a name again overwrites its entries in all three maps.
void CueManager::AddCue(const std::string& name, const std::string& teamZero,
                        const std::string& teamOne, int32_t font, int32_t kind, bool ownTeam) {
    teamZeroTexts[name] = teamZero;
    teamOneTexts[name] = teamOne;
    properties[name] = CueProps{font, kind, ownTeam};
}

bool CueManager::OnCreateCue(const EventSystem::IEvent& event) {
    const auto* request = event.GetDataAs<EventTypes::EventCreateCueData>();
    if (request) CreateCue(request->name, request->subjectId, request->team);
    return false;
}

std::string CueManager::GetCueText(const std::string& name, uint8_t team) const {
    // Team 0 reads the first wording; any other team value reads the second.
    const auto& texts = team == 0 ? teamZeroTexts : teamOneTexts;
    auto found = texts.find(name);
    return found == texts.end() ? std::string() : found->second;
}

TextColour CueManager::CueColour(uint8_t team, bool ownTeam) {
    // Blue when exactly one of "team is 0" and ownTeam holds. Team 0 with ownTeam false is blue,
    // while team 0 on FlagTakenSelf is red.
    const bool blue = (team == 0) != ownTeam;
    return blue ? TextColour{0.0f, 0.0f, 0.9f, 1.0f} : TextColour{0.8f, 0.0f, 0.0f, 1.0f};
}

const char* CueManager::EntryEffect(int kind) {
    static const char* const kEntries[CUE_KIND_COUNT] = {"CueNormalEntry", "CueHighEntry",
                                                         "CueWinEntry", "CueScoreUpdateEntry"};
    // The entries follow the enum values of CueKind, so a kind's value is its index here.
    return kEntries[kind];
}

// Starts the early-exit effect on the outgoing text before dropping the slot's reference. An empty
// slot is left alone, and subjects is not cleared.
void CueManager::EmptySlot(int kind) {
    TextObjPtr& slot = slots[static_cast<size_t>(kind)];
    if (!slot) return;
    RunTextEffect(slot, kEarlyExitEffect);
    slot.reset();
}

void CueManager::CreateCue(const std::string& name, uint32_t subjectId, uint8_t team) {
    auto props = properties.find(name);
    if (props == properties.end()) return;
    const CueProps& cue = props->second;
    const int kind = cue.kind;
    const std::string text = GetCueText(name, team);

    TextObjPtr& slot = slots[static_cast<size_t>(kind)];
    if (slot) {
        // The same normal cue still on screen is not shown again.
        if (kind == CUE_NORMAL && slot->GetText() == text && slot->GetAlpha() > 0.3f) return;
        EmptySlot(kind);
    }
    // subjects[CUE_NORMAL] belongs to the last normal cue shown, so only a normal cue about this
    // same subject is pushed out.
    if (kind == CUE_HIGH && slots[CUE_NORMAL] && subjects[CUE_NORMAL] == subjectId) {
        EmptySlot(CUE_NORMAL);
    }
    if (kind == CUE_WIN) {
        for (int other : {CUE_NORMAL, CUE_HIGH, CUE_SCORE_UPDATE}) EmptySlot(other);
    }

    TextObjPtr shown = TextMan::Instance().CreateTextObj();
    shown->SetColour(CueColour(team, cue.ownTeam));
    shown->SetFontId(cue.fontId);
    shown->AddFormat(Platform::DT_CENTER);
    shown->SetShadowOffset(Geometry::Vector2{0.002f, 0.002f});
    shown->SetShadowColour(TextColour{0.0f, 0.0f, 0.0f, 0.75f});
    shown->SetText(text);
    shown->Build();
    // The entry effect runs on the built text, before it is stored in the slot.
    RunTextEffect(shown, EntryEffect(kind));
    slot = shown;
    // Recorded so that a later high cue can find the normal cue about the same subject.
    subjects[static_cast<size_t>(kind)] = subjectId;

    if (hidden) shown->SetColourAlpha(0.0f);
    // Set after the alpha check above, so the win cue itself stays visible and only the cues after
    // it start hidden.
    if (kind == CUE_WIN) hidden = true;
}

void CueManager::Hide() {
    hidden = true;
    for (const TextObjPtr& slot : slots) {
        if (slot) slot->SetColourAlpha(0.0f);
    }
}

// Forces full alpha on every occupied slot, whatever alpha an effect had reached.
void CueManager::Show() {
    hidden = false;
    for (const TextObjPtr& slot : slots) {
        if (slot) slot->SetColourAlpha(1.0f);
    }
}

}  // namespace GameLogicView
