#pragma once
// Bots talk: their chat lines and the tutorial's instructions arrive as
// "LtVCreateSpeechBubble" and show as bubbles over the speaker's head. At most
// one bubble per speaker; chat is refused where the screen is crowded (a
// tutorial bubble always shows); bubbles fade with distance and fade out after
// their display time.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "events/EventRegistry.h"
#include "events/IEvent.h"
#include "gameviews/SpeechBubble.h"
#include "util/GeometryVector.h"

namespace EventTypes {
struct EventCommandCreateSpeechBubbleData;
}

namespace ProcessSystem {
class ProcessManager;
}

namespace GameLogicView {

class SpeechBubbleMan {
public:
    // Where a speaker stands; false when the speaker has no player view.
    using SpeakerLocator = std::function<bool(uint16_t speaker, Geometry::Vector3& position)>;
    // The local player's team (0 or 1; anything else before the join).
    using TeamSource = std::function<uint8_t()>;

    static constexpr const char* kConfigPath = "Config/Config.ini";
    static constexpr int kPanelState = 59;
    static constexpr int kTailState = 60;
    static constexpr int kTeamZeroIconState = 32;
    static constexpr int kTeamOneIconState = 69;
    static constexpr int kFontId = 40;
    static constexpr float kFadeDistance = 50.0f;

    // [MISC] disableSpeechBubbles: the game then has no bubbles at all.
    static bool AreDisabled(const std::string& configPath = kConfigPath);

    SpeechBubbleMan() = default;
    ~SpeechBubbleMan();
    SpeechBubbleMan(const SpeechBubbleMan&) = delete;
    SpeechBubbleMan& operator=(const SpeechBubbleMan&) = delete;

    // Starts listening; the fades run on the view's process manager.
    void Init(ProcessSystem::ProcessManager* processes, SpeakerLocator locator,
              TeamSource localTeam);

    // Each frame while the game is not paused: eye and look direction of the
    // camera.
    void Update(const Geometry::Vector3& eye, const Geometry::Vector3& look);
    // The in-game menu opens: every bubble hides and updates stop.
    void HideAll();
    // Play goes on: the next Update shows the bubbles again.
    void Resume() { suspended = 0; }
    bool IsSuspended() const { return suspended != 0; }

    bool OnCreateSpeechBubble(const EventSystem::IEvent& event);
    void CreateBubble(const EventTypes::EventCommandCreateSpeechBubbleData& request);

    const std::map<uint16_t, std::unique_ptr<SpeechBubble>>& GetBubbles() const { return bubbles; }
    // Panel width for a line of that many characters.
    static float PanelWidth(std::size_t length);
    // The bubble's alpha at a distance from the eye, before the clamp to its
    // maximum alpha.
    static float DistanceAlpha(float maxAlpha, float distance);

private:
    std::map<uint16_t, std::unique_ptr<SpeechBubble>> bubbles;
    EventSystem::EventRegistry listeners;
    ProcessSystem::ProcessManager* processes = nullptr;
    SpeakerLocator locate;
    TeamSource localTeam;
    uint8_t suspended = 0;
};

}  // namespace GameLogicView
