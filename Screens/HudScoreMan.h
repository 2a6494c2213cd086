#pragma once
// The score in the HUD: one row of capture slots per side, each slot a flag
// button and an icon over it. A slot follows one flag from its grab to its
// capture: the flag pulses while it is carried or lies dropped, the icon
// shows a dropped flag or the capture (a gold star for the local side, a dark
// one for the other), and a flag back home frees the slot again. Once a side
// has captured every flag it needs ([FLAGMAN] NumFlags) the slots freeze.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "processes/IProcess.h"

namespace Utility {
class IniFile;
}

namespace ProcessSystem {
class ProcessManager;
}

namespace GameLogicView {

class Button;
class ButtonMan;

// Pulses a flag button's alpha between 0.45 and 0.95 until killed.
class FadeMarkerProc : public ProcessSystem::IProcess {
public:
    FadeMarkerProc(std::shared_ptr<Button> button, int pulseTimeMs);
    void OnUpdate(int ms) override;
    float GetAlpha() const;

private:
    std::shared_ptr<Button> button;
    int pulseTime;
    int timer;
    bool falling = true;
};

// The flag states a slot shows.
enum HudFlagState : int32_t {
    HUD_FLAG_HOME = 0,
    HUD_FLAG_CARRIED = 1,
    HUD_FLAG_DROPPED = 2,
    HUD_FLAG_CAPTURED = 3,
};

struct ScoreMarker {
    static constexpr uint16_t kNone = 0xFFFF;

    int32_t state = HUD_FLAG_HOME;
    std::shared_ptr<Button> icon;
    std::shared_ptr<Button> flag;
    uint16_t player = kNone;  // the carrier
    uint16_t flagId = kNone;  // the flag this slot follows
    uint8_t side = 0;
    std::shared_ptr<FadeMarkerProc> pulse;

    // A slot no flag is using.
    bool IsFree() const { return state != HUD_FLAG_CAPTURED && player == kNone && flagId == kNone; }
};

class HudScoreMan {
public:
    static constexpr int kDroppedImage = 269;
    static constexpr int kOwnCaptureImage = 272;
    static constexpr int kOtherCaptureImage = 260;
    static constexpr float kFlagHomeAlpha = 0.9f;
    static constexpr float kFlagCapturedAlpha = 0.5f;

    // Builds [AngelScore], [DemonScore] and the slots [AngelMarker1] ...
    // [AngelMarker<flags>], [DemonMarker1] ... with their "...Flag" sections,
    // adding every button to `buttons`.
    HudScoreMan(const Utility::IniFile& ini, const std::string& iniPath, ButtonMan& buttons,
                int flagsToWin, int pulseTimeMs);
    ~HudScoreMan();
    HudScoreMan(const HudScoreMan&) = delete;
    HudScoreMan& operator=(const HudScoreMan&) = delete;

    void SetProcessManager(ProcessSystem::ProcessManager* manager) { processes = manager; }

    // `side` is the team that carries or captured the flag (the team that is
    // not the flag's own); `player` the carrier (0xFFFF when unknown) and
    // `flagId` the flag (0xFFFF when unknown). A slot is found by the flag,
    // then by the carrier, else the first free one of the side.
    void SetFlagState(uint8_t side, uint16_t player, int32_t state,
                      uint16_t flagId = ScoreMarker::kNone);

    int GetCaptures(uint8_t side) const { return side == 0 ? angelCaptures : demonCaptures; }
    int GetFlagsToWin() const { return flagsToWin; }
    const std::vector<ScoreMarker>& GetMarkers() const { return markers; }
    const std::shared_ptr<Button>& GetScoreText(uint8_t side) const {
        return side == 0 ? angelScore : demonScore;
    }

private:
    void UpdateMarker(ScoreMarker& marker, int32_t state, uint16_t player, uint16_t flagId);
    void StopPulse(ScoreMarker& marker);

    int angelCaptures = 0;
    int demonCaptures = 0;
    std::shared_ptr<Button> angelScore;
    std::shared_ptr<Button> demonScore;
    std::vector<ScoreMarker> markers;  // the Angel slots, then the Demon slots
    ProcessSystem::ProcessManager* processes = nullptr;
    int flagsToWin;
    int pulseTime;
};

}  // namespace GameLogicView
