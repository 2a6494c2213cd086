/*
 * Builds one row of flag and icon buttons per side and keeps each slot in step with the flag news
 * passed to SetFlagState. SetFlagState picks a slot, passes the new state to UpdateMarker and, on
 * a capture, counts it and queues a score effect. UpdateMarker sets the buttons' alpha and images
 * and starts or stops a FadeMarkerProc. The process manager given through SetProcessManager drives
 * that process to pulse the flag button. A pulse is killed when its slot leaves the carried and
 * dropped states, and when HudScoreMan is destroyed.
 */
#include "Screens/HudScoreMan.h"

#include <algorithm>

#include "Screens/Button.h"
#include "Screens/ButtonMan.h"
#include "app/core/GlobalGameState.h"
#include "events/EventManager.h"
#include "events/ViewEvents.h"
#include "processes/ProcessManager.h"

namespace GameLogicView {

namespace {

constexpr float kPulseBase = 0.225f;
constexpr float kPulseRange = 0.95f;
constexpr float kPulseLow = 0.45f;
constexpr float kPulseHigh = 0.95f;

// Every button made here is added to buttons at the manager's current depth.
std::shared_ptr<Button> MakeButton(const Utility::IniFile& ini, const std::string& path,
                                   const std::string& section, ButtonMan& buttons) {
    auto button = std::make_shared<Button>(section, path, ini, true, buttons.GetDepth(), nullptr);
    buttons.AddButton(button);
    return button;
}

}  // namespace

FadeMarkerProc::FadeMarkerProc(std::shared_ptr<Button> target, int pulseTimeMs)
    : IProcess(ProcessSystem::PROCESS_GAME),
      button(std::move(target)),
      pulseTime(pulseTimeMs),
      timer(pulseTimeMs) {}

// Alpha rises linearly with timer but is clamped. At timer = pulseTime the raw value 1.175 clamps
// to 0.95, and at 0 the raw value 0.225 clamps to 0.45, so alpha rests at each end for roughly a
// quarter of the range. A pulse time of zero or less holds 0.95.
float FadeMarkerProc::GetAlpha() const {
    if (pulseTime <= 0) return kPulseHigh;
    const float alpha =
        kPulseBase + kPulseRange * static_cast<float>(timer) / static_cast<float>(pulseTime);
    return std::clamp(alpha, kPulseLow, kPulseHigh);
}

void FadeMarkerProc::OnUpdate(int ms) {
    // timer bounces between 0 and pulseTime, starting at pulseTime and falling; a step past either
    // end is cut back to that end and turns the direction.
    timer += falling ? -ms : ms;
    if (timer > pulseTime) {
        timer = pulseTime;
        falling = true;
    }
    if (timer < 0) {
        timer = 0;
        falling = false;
    }
    if (button) button->SetAlpha(GetAlpha());
}

HudScoreMan::HudScoreMan(const Utility::IniFile& ini, const std::string& iniPath,
                         ButtonMan& buttons, int flags, int pulseTimeMs)
    : flagsToWin(std::max(flags, 1)), pulseTime(pulseTimeMs) {
    angelScore = MakeButton(ini, iniPath, "AngelScore", buttons);
    demonScore = MakeButton(ini, iniPath, "DemonScore", buttons);
    for (uint8_t side = 0; side < 2; ++side) {
        const std::string prefix = side == 0 ? "AngelMarker" : "DemonMarker";
        for (int i = 1; i <= flagsToWin; ++i) {
            ScoreMarker marker;
            marker.side = side;
            const std::string section = prefix + std::to_string(i);
            marker.flag = MakeButton(ini, iniPath, section + "Flag", buttons);
            marker.icon = MakeButton(ini, iniPath, section, buttons);
            markers.push_back(std::move(marker));
        }
    }
    // Every slot starts at home, with its icon hidden and its flag at kFlagHomeAlpha. No pulse
    // starts, because no process manager is set yet.
    for (ScoreMarker& marker : markers)
        UpdateMarker(marker, HUD_FLAG_HOME, ScoreMarker::kNone, ScoreMarker::kNone);
}

HudScoreMan::~HudScoreMan() {
    for (ScoreMarker& marker : markers) StopPulse(marker);
}

void HudScoreMan::StopPulse(ScoreMarker& marker) {
    if (!marker.pulse) return;
    marker.pulse->Kill();
    marker.pulse.reset();
}

void HudScoreMan::SetFlagState(uint8_t side, uint16_t player, int32_t state, uint16_t flagId) {
    // Once either side reaches flagsToWin, every later call is ignored. A side above 1, such as an
    // unknown team, is ignored too.
    if (angelCaptures >= flagsToWin || demonCaptures >= flagsToWin) return;
    if (side > 1) return;
    // A side's slots sit flagsToWin in a row; for example, side 1 with 3 flags uses indices 3 to
    // 5.
    const auto first = markers.begin() + side * flagsToWin;
    const auto last = first + flagsToWin;
    auto found = last;
    if (flagId != ScoreMarker::kNone) {
        // A captured flag has left the game: news of it that comes late (its
        // drop queued after the capture) changes nothing.
        const bool captured = std::any_of(first, last, [flagId](const ScoreMarker& m) {
            return m.flagId == flagId && m.state == HUD_FLAG_CAPTURED;
        });
        if (captured) return;
        found = std::find_if(first, last, [flagId](const ScoreMarker& m) {
            return m.flagId == flagId && m.state != HUD_FLAG_CAPTURED;
        });
    }
    if (found == last && player != ScoreMarker::kNone) {
        // A carrier moves on to other flags: its id finds only a slot whose
        // flag is not known to be another one, and never a captured one.
        found = std::find_if(first, last, [player, flagId](const ScoreMarker& m) {
            const bool sameFlag = flagId == ScoreMarker::kNone || m.flagId == ScoreMarker::kNone;
            return m.player == player && sameFlag && m.state != HUD_FLAG_CAPTURED;
        });
    }
    if (found == last) {
        // A flag that goes home without a slot of its own changes nothing.
        if (state == HUD_FLAG_HOME) return;
        found = std::find_if(first, last, [](const ScoreMarker& m) { return m.IsFree(); });
    }
    if (found == last && state == HUD_FLAG_CAPTURED) {
        // Every capture counts: one with no slot left takes a slot that
        // only shows a flag on its way.
        found = std::find_if(first, last,
                             [](const ScoreMarker& m) { return m.state != HUD_FLAG_CAPTURED; });
    }
    if (found == last) return;
    UpdateMarker(*found, state, player, flagId);

    if (state != HUD_FLAG_CAPTURED) return;
    int& captures = side == 0 ? angelCaptures : demonCaptures;
    // A capture is counted only when a slot took it. The effect is queued at the side's score
    // text, or at the origin when there is none.
    ++captures;
    const std::shared_ptr<Button>& text = GetScoreText(side);
    const Geometry::Vector2 centre = text ? text->GetWindowCentre() : Geometry::Vector2{};
    const Geometry::Vector3 at =
        text ? Geometry::Vector3{centre.x, centre.y, text->GetZ()} : Geometry::Vector3{};
    EventSystem::SafeQueueEvent(
        new EventTypes::EventCreateEffect(side == 0 ? "AngelScoreHud" : "DemonScoreHud", at,
                                          Geometry::Vector3{0.0f, 1.0f, 0.0f}, uint8_t{0}));
}

void HudScoreMan::UpdateMarker(ScoreMarker& marker, int32_t state, uint16_t player,
                               uint16_t flagId) {
    // A home or carried state hid the icon, so the icon is shown again before the new state
    // decides.
    if (marker.state == HUD_FLAG_HOME || marker.state == HUD_FLAG_CARRIED) {
        marker.icon->SetAlpha(1.0f);
    }
    // Carried and dropped keep one pulse running across both states, and any other state stops it.
    // A pulse starts only after SetProcessManager has been called.
    const bool pulsing = state == HUD_FLAG_CARRIED || state == HUD_FLAG_DROPPED;
    switch (state) {
        case HUD_FLAG_HOME:
            marker.icon->SetAlpha(0.0f);
            marker.flag->SetAlpha(kFlagHomeAlpha);
            break;
        case HUD_FLAG_CAPTURED: {
            // own compares the slot's side with the local team flag value.
            const bool own = marker.side == GlobalGameState::Instance()->GetFlagValue(FLAG_TEAM);
            marker.icon->SetImages(own ? kOwnCaptureImage : kOtherCaptureImage, -1);
            marker.flag->SetAlpha(kFlagCapturedAlpha);
            break;
        }
        case HUD_FLAG_CARRIED:
            marker.icon->SetAlpha(0.0f);
            break;
        case HUD_FLAG_DROPPED:
            marker.icon->SetImages(kDroppedImage, -1);
            break;
        default:
            break;
    }
    if (!pulsing) {
        // The flag keeps the alpha the pulse last set unless the new state sets one, as only home
        // and captured do.
        StopPulse(marker);
    } else if (processes != nullptr && !marker.pulse) {
        marker.pulse = std::make_shared<FadeMarkerProc>(marker.flag, pulseTime);
        processes->Attach(marker.pulse);
    }
    marker.state = state;
    // A slot whose flag went home is free for the next grab; a captured one
    // keeps its flag and carrier for good.
    marker.player = state == HUD_FLAG_HOME ? ScoreMarker::kNone : player;
    // An unknown flagId keeps the id the slot already follows.
    marker.flagId = state == HUD_FLAG_HOME
                        ? ScoreMarker::kNone
                        : (flagId != ScoreMarker::kNone ? flagId : marker.flagId);
}

}  // namespace GameLogicView
