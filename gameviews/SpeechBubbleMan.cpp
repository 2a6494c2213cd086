/*
 * Speech bubbles for actors, made on a create-speech-bubble event and kept one per speaker in a
 * map keyed by actor id. CreateBubble replaces a speaker's old bubble, refuses chat near other
 * bubbles, builds the panel, tail, optional icon and text, and attaches a wait process followed by
 * a fade. Update, once per frame, drops bubbles whose speaker has gone or whose fade has ended,
 * sets each alpha from its distance and direction from the camera, and moves the visible ones
 * apart before placing them. HideAll and Resume stop and restart Update through the shared
 * suspended flag.
 */
#include "gameviews/SpeechBubbleMan.h"

#include <algorithm>
#include <cmath>

#include "Gfx/gfx_drawobj.h"
#include "Gfx/gfx_drawscreen.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_spatial.h"
#include "INI/IniFile.h"
#include "Screens/ScreenDepth.h"
#include "events/ActorEvents.h"
#include "events/EventManager.h"
#include "events/ViewEvents.h"
#include "gameviews/TextMan.h"
#include "platform/gfx/Fonts.h"
#include "processes/ProcessManager.h"
#include "processes/WaitProcess.h"

namespace GameLogicView {

namespace {

// Squared distances, so no square root is needed in the crowding test.
constexpr float kCrowdRadiusSquared = 900.0f;  // 30 units
constexpr float kCloseRadiusSquared = 16.0f;   // 4 units
constexpr int kCrowdLimit = 2;
constexpr int kTutorialCrowding = 5;

float DistanceSquared(const Geometry::Vector3& a, const Geometry::Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Without a screen the result is the default vector and visible, if asked for, is false.
Geometry::Vector2 Project(const Geometry::Vector3& point, bool* visible = nullptr) {
    Geometry::Vector2 out;
    if (Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance()) {
        screen->ProjectToScreen(point, out, visible);
    } else if (visible) {
        *visible = false;
    }
    return out;
}

std::shared_ptr<Gfx::IDrawObj> MakePart(int stateTag, const Geometry::Vector3& position,
                                        const Geometry::Vector3& scale) {
    Gfx::DrawScreen* screen = Gfx::DrawScreen::Instance();
    if (!screen || !screen->GetSpatial()) return nullptr;
    Gfx::GfxState state;
    // The draw state for a part comes from the engine by its tag.
    if (Gfx::GfxEngine* engine = Gfx::GfxEngine::Instance()) engine->RequestState(stateTag, state);
    std::shared_ptr<Gfx::IDrawObj> part;
    const auto id = static_cast<int32_t>(Gfx::Spatial::NextObjectId());
    Gfx::Spatial::CreateObject(*screen, part, id, position, scale, state);
    return part;
}

}  // namespace

bool SpeechBubbleMan::AreDisabled(const std::string& configPath) {
    // A missing file or key reads as false, so bubbles stay on.
    return Utility::IniFile::ReadOneValue<bool>(configPath, "MISC", "disableSpeechBubbles")
        .value_or(false);
}

SpeechBubbleMan::~SpeechBubbleMan() {
    // The bubbles, and so their screen parts, go before the other members are destroyed.
    bubbles.clear();
}

void SpeechBubbleMan::Init(ProcessSystem::ProcessManager* manager, SpeakerLocator locator,
                           TeamSource team) {
    processes = manager;
    locate = std::move(locator);
    localTeam = std::move(team);
    // Init always starts unsuspended and binds the handler for create-speech-bubble events.
    suspended = 0;
    EventSystem::BindHandler(listeners, EventTypes::EventCommandCreateSpeechBubble::StaticType(),
                             *this, &SpeechBubbleMan::OnCreateSpeechBubble);
}

float SpeechBubbleMan::PanelWidth(std::size_t length) {
    // For example, 20 characters give 0.32, 5 characters rise to the 0.15 minimum and 40
    // characters are cut to 0.5.
    return std::clamp(static_cast<float>(length) * 0.015f + 0.02f, 0.15f, 0.5f);
}

float SpeechBubbleMan::DistanceAlpha(float maxAlpha, float distance) {
    // Callers pass distances below kFadeDistance, so the added term is negative and grows as the
    // speaker nears the fade distance: at distance 40 and maximum 0.85 the alpha is 0.75, at 49 it
    // clamps to 0, and at 0 it is 0.83.
    return std::clamp(maxAlpha + 1.0f / (distance - kFadeDistance), 0.0f, 1.0f);
}

bool SpeechBubbleMan::OnCreateSpeechBubble(const EventSystem::IEvent& event) {
    const auto* request = event.GetDataAs<EventTypes::EventCommandCreateSpeechBubbleData>();
    if (request) CreateBubble(*request);
    // Returns false whether or not a bubble was made.
    return false;
}

void SpeechBubbleMan::CreateBubble(const EventTypes::EventCommandCreateSpeechBubbleData& request) {
    const bool tutorial = request.tutorial != 0;
    Geometry::Vector3 speakerAt;
    // A speaker with no position gets no bubble.
    if (!locate || !locate(request.actorId, speakerAt)) return;

    int crowding = 0;
    for (auto it = bubbles.begin(); it != bubbles.end();) {
        SpeechBubble& bubble = *it->second;
        if (it->first == request.actorId) {
            // A tutorial bubble is not replaced by chat, and the same line again is not restarted.
            if (bubble.IsTutorial() && !tutorial) return;
            if (bubble.GetLine() == request.text) return;
            // The old bubble's destructor removes its parts and detaches its fade.
            it = bubbles.erase(it);
            continue;
        }
        Geometry::Vector3 otherAt;
        if (locate(it->first, otherAt)) {
            const float d2 = DistanceSquared(otherAt, speakerAt);
            if (d2 < kCrowdRadiusSquared) ++crowding;
            // A bubble within 4 units counts twice, once for each radius.
            if (d2 < kCloseRadiusSquared) ++crowding;
        }
        // A tutorial bubble on screen adds 5, so any other bubble then refuses chat.
        if (bubble.IsTutorial() && !tutorial) crowding += kTutorialCrowding;
        ++it;
    }
    // More than 2 refuses chat: two bubbles within 30 units are allowed, but one within 4 units
    // plus one within 30 gives 3.
    if (crowding > kCrowdLimit && !tutorial) return;

    const Geometry::Vector2 at = Project(speakerAt);
    const float width = PanelWidth(request.text.size());
    const Geometry::Vector3 place{at.x, at.y, ScreenDepth::kBubbles};
    std::shared_ptr<Gfx::IDrawObj> panel =
        MakePart(kPanelState, place, Geometry::Vector3{width, 0.2f, 1.0f});
    std::shared_ptr<Gfx::IDrawObj> tail =
        MakePart(kTailState, place, Geometry::Vector3{0.0375f, 0.05f, 0.05f});
    std::shared_ptr<Gfx::IDrawObj> icon;
    // Only an icon value of 1 adds a team icon, chosen by the local team, with 0 when no team
    // source is set.
    if (request.icon == 1) {
        const uint8_t team = localTeam ? localTeam() : 0;
        icon = MakePart(team != 0 ? kTeamOneIconState : kTeamZeroIconState, place,
                        Geometry::Vector3{SpeechBubble::kIconWidth, 0.1667f, 0.05f});
    }

    TextObjPtr text =
        TextMan::Instance().RunOnNewText(tutorial ? "SpeechBubbleTutorial" : "SpeechBubble");
    auto bubble = std::make_unique<SpeechBubble>(request.actorId, request.text, panel, tail, icon,
                                                 text, request.tutorial);

    auto fade = std::make_shared<SpeechBubbleFadeProc>(bubble.get());
    bubble->SetFadeProcess(fade);
    if (processes) {
        auto wait = std::make_shared<ProcessSystem::WaitProcess>(
            static_cast<int>(std::min<uint32_t>(request.displayTimeMs, 0x7FFFFFFF)));
        // The fade starts only after the wait has run out.
        wait->SetNext(fade);
        processes->Attach(wait);
    }

    // With an icon the text area narrows by the same 0.0475 the text is shifted right in
    // SetPosition.
    const float rectWidth = icon ? 0.44f - (SpeechBubble::kIconWidth * 0.5f + 0.015f) : 0.44f;
    text->SetRectSize(rectWidth, 0.2f);
    text->SetDepth(ScreenDepth::kBubbleLines);
    text->AddFormat(Platform::DT_CENTER);
    text->SetFontId(kFontId);
    text->SetText(request.text);
    text->Build();

    // The bubble starts invisible; the next Update gives it its distance alpha.
    bubble->SetAlpha(0.0f);
    bubble->SetPosition(at.x, at.y);
    // While suspended no creation effect is queued.
    if (!suspended) {
        EventSystem::SafeQueueEvent(new EventTypes::EventCreateEffect(
            tutorial ? "CreateSpeechBubbleTutorial" : "CreateSpeechBubble", Geometry::Vector3{},
            Geometry::Vector3{0.0f, 1.0f, 0.0f}, 0));
    }
    // The new bubble takes the speaker's slot in the map.
    bubbles[request.actorId] = std::move(bubble);
}

void SpeechBubbleMan::HideAll() {
    // A second HideAll would overwrite the alpha saved by the first.
    if (suspended) return;
    for (auto& [speaker, bubble] : bubbles) bubble->Hide();
    suspended = 1;
}

void SpeechBubbleMan::Update(const Geometry::Vector3& eye, const Geometry::Vector3& look) {
    if (suspended) return;
    std::vector<SpeechBubble*> shown;
    std::vector<BubbleBox> boxes;
    for (auto it = bubbles.begin(); it != bubbles.end();) {
        SpeechBubble& bubble = *it->second;
        Geometry::Vector3 at;
        // A speaker whose view has gone takes its bubble with it, and so
        // does a bubble that has faded out.
        if (!locate || !locate(it->first, at) || bubble.GetMaxAlpha() == 0.0f) {
            it = bubbles.erase(it);
            continue;
        }
        // Show restores a bubble hidden by HideAll and does nothing otherwise.
        bubble.Show();
        const Geometry::Vector3 delta{at.x - eye.x, at.y - eye.y, at.z - eye.z};
        const float distance = std::sqrt(DistanceSquared(at, eye));
        const float along = delta.x * look.x + delta.y * look.y + delta.z * look.z;
        // A speaker behind the camera, where the distance along the look direction is negative, or
        // too far away is made invisible and left out of the layout.
        if (along < 0.0f || distance >= kFadeDistance) {
            bubble.SetAlpha(0.0f);
        } else {
            bubble.SetAlpha(DistanceAlpha(bubble.GetMaxAlpha(), distance));
            // The bubble rises with distance above the speaker: at distance 20 it stands 4.5 units
            // higher.
            at.y += distance / 10.0f + 2.5f;
            const Geometry::Vector2 screenAt = Project(at);
            BubbleBox box = bubble.BoxAt(screenAt.x, screenAt.y);
            box.distance = distance;
            // shown and boxes stay index-parallel so the separated boxes can be applied to the
            // right bubbles below.
            shown.push_back(&bubble);
            boxes.push_back(box);
        }
        ++it;
    }
    // Bubbles of speakers standing close together stack instead of covering
    // each other.
    SeparateBubbles(boxes);
    for (size_t i = 0; i < shown.size(); ++i) shown[i]->SetPosition(boxes[i].x, boxes[i].y);
}

}  // namespace GameLogicView
