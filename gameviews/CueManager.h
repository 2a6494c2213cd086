#pragma once
// Cues: the short centred messages that announce flags taken, dropped,
// recovered and returned, scores and the standing, kills, deaths and the win.
// View code asks for one with "VtVCreateCue" (name, subject id, team spoken
// about); the manager owns the wording for both teams and shows each cue as a
// text that enters and leaves with named text effects.
//
// There are four slots, one per kind of cue. A new cue replaces the one in
// its slot (the old one fades out under "CueEarlyExit"); a high cue also
// pushes out the normal cue about the same subject, and the win pushes out
// all others and hides every cue after it until Show.
#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "events/EventRegistry.h"
#include "events/IEvent.h"
#include "gameviews/TextObj.h"

namespace GameLogicView {

enum CueKind : int32_t {
    CUE_NORMAL = 0,
    CUE_HIGH = 1,
    CUE_WIN = 2,
    CUE_SCORE_UPDATE = 3,
    CUE_KIND_COUNT = 4,
};

struct CueProps {
    int32_t fontId = 0;
    int32_t kind = CUE_NORMAL;
    bool ownTeam = false;  // speaks to the carrier: drawn in the other team's colour
};

class CueManager {
public:
    static constexpr const char* kEarlyExitEffect = "CueEarlyExit";

    // Registers for "VtVCreateCue" and fills the cue table.
    CueManager();

    // Never consumes the request.
    bool OnCreateCue(const EventSystem::IEvent& event);
    // A name outside the table is ignored.
    void CreateCue(const std::string& name, uint32_t subjectId, uint8_t team);

    void Hide();
    void Show();
    bool IsHidden() const { return hidden; }

    const TextObjPtr& GetSlot(int kind) const { return slots[static_cast<size_t>(kind)]; }
    // The wording of a cue for a team; empty for a name outside the table.
    std::string GetCueText(const std::string& name, uint8_t team) const;
    // Blue for the Vadid Ediz, red for the Vize Vodidar.
    static TextColour CueColour(uint8_t team, bool ownTeam);
    static const char* EntryEffect(int kind);

private:
    void AddCue(const std::string& name, const std::string& teamZero, const std::string& teamOne,
                int32_t font, int32_t kind, bool ownTeam);
    void EmptySlot(int kind);

    std::array<TextObjPtr, CUE_KIND_COUNT> slots;
    std::array<uint32_t, CUE_KIND_COUNT> subjects{};
    std::map<std::string, std::string> teamOneTexts;
    std::map<std::string, std::string> teamZeroTexts;
    std::map<std::string, CueProps> properties;
    bool hidden = false;
    EventSystem::EventRegistry listeners;
};

}  // namespace GameLogicView
