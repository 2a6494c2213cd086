/*
 * Runs the in-game HUD screen. It owns the pouch, the score slots and the battery icon, and keeps
 * world markers (flag icons, goal markers and teammate follow markers) on screen. StartProcesses
 * attaches the processes that drive the pouch and battery and hands the score its process manager.
 * Each Update copies tracked actors' positions into their markers and projects every marker from
 * the active camera, moving those placed out of view clear of the score, battery and pouch areas.
 * OnEvent turns flag events into slot states for the side against the flag's team, and follow
 * events into showing or hiding a bot's marker.
 */
#include "Screens/HudScreen.h"

#include "Screens/Button.h"
#include "events/ActorEvents.h"
#include "events/GameFlowEvents.h"
#include "gameviews/HumanGameView.h"
#include "gameviews/ViewActor.h"
#include "gameviews/ViewBlock.h"
#include "gameviews/ViewPlayer.h"
#include "processes/ProcessManager.h"

namespace GameLogicView {

namespace {

constexpr uint8_t kNoTeam = 0xFF;
const Geometry::Vector3 kGoalExtents{1.0f, 1.0f, 1.0f};
// How far a pouch block reaches from the curve, as a fraction of the height.
constexpr float kPouchBlockReach = 0.05f;

// The side a flag event counts for: the team whose flag it is not.
uint8_t SideAgainst(uint8_t flagTeam) {
    // Any team other than 0 or 1 maps to kNoTeam, which the score ignores as a side above 1.
    return flagTeam == 0 ? 1 : (flagTeam == 1 ? 0 : kNoTeam);
}

template <class Data>
const Data* DataOf(const EventSystem::IEvent& event, const EventSystem::EventType& type) {
    // Returns the payload only when the event's type id matches, so the checks in OnEvent can be
    // tried one after another.
    return event.GetType().id == type.id ? event.GetDataAs<Data>() : nullptr;
}

}  // namespace

UpdateHudBlocksProc::UpdateHudBlocksProc(std::weak_ptr<HudPouch> hudPouch)
    : IProcess(ProcessSystem::PROCESS_GAME), pouch(std::move(hudPouch)) {}

// Converts milliseconds to seconds for the pouch, so 16 ms becomes 0.016. Once the pouch is gone,
// the process kills itself.
void UpdateHudBlocksProc::OnUpdate(int ms) {
    if (const std::shared_ptr<HudPouch> target = pouch.lock()) {
        target->Update(static_cast<float>(ms) / 1000.0f);
    } else {
        Kill();
    }
}

HudScreen::Options HudScreen::Options::Read(const std::string& configPath) {
    Options options;
    options.configPath = configPath;
    options.tunables = HudTunables::Read(configPath);
    Utility::IniFile(configPath).GetValue("FLAGMAN", "NumFlags", options.flagsToWin);
    return options;
}

HudScreen::HudScreen(const std::string& iniPath, Options hudOptions)
    : IScreen(iniPath, false, false), options(std::move(hudOptions)), ini(iniPath) {
    // The score's buttons join buttons before the battery's, the curve is read once the pouch
    // exists, and the battery starts its query at once.
    pouch = std::make_shared<HudPouch>(options.configPath, options.tunables);
    score = std::make_unique<HudScoreMan>(ini, iniPath, buttons, options.flagsToWin,
                                          options.tunables.scoreFlagPulseTimeMs);
    pouch->Load();
    battery = std::make_shared<HudBattery>(ini, iniPath, buttons, options.powerSource);
    battery->StartQuery();
}

HudScreen::~HudScreen() {
    // Processes started here are killed first; resetting score then stops any flag pulses it still
    // runs.
    for (const ProcessSystem::IProcessPtr& process : started) process->Kill();
    pouch->Clear();
    flagIcons.clear();
    goalMarkers.clear();
    followMarkers.clear();
    trackedFlags.clear();
    trackedPlayers.clear();
    score.reset();
    battery.reset();
}

void HudScreen::StartProcesses(ProcessSystem::ProcessManager& manager) {
    // Until this is called, no process moves the pouch or updates the battery, and the score
    // cannot start flag pulses.
    processes = &manager;
    started.push_back(std::make_shared<UpdateHudBlocksProc>(pouch));
    if (battery) {
        started.push_back(std::make_shared<UpdateHudBatteryProc>(
            battery, options.tunables.batteryUpdateRepeatTimeMs));
    }
    for (const ProcessSystem::IProcessPtr& process : started) manager.Attach(process);
    score->SetProcessManager(&manager);
}

// ---- the frame ----------------------------------------------------------------

void HudScreen::Update(uint32_t, bool) {
    // Kept areas are rebuilt before any marker is placed, and tracked actors' positions are copied
    // in before their markers are projected. Goal markers never follow an actor.
    if (battery) UpdateBatteryIcon();
    buttons.Update();
    const MarkerView view = MarkerView::FromActiveCamera();
    keptAreas = KeptAreas();
    Follow(flagIcons, trackedFlags);
    Project(flagIcons, kFlagIconSize, view);
    Project(goalMarkers, kGoalMarkerSize, view);
    Follow(followMarkers, trackedPlayers);
    Project(followMarkers, kFollowMarkerSize, view);
}

void HudScreen::Follow(std::map<uint16_t, WorldMarker>& markers,
                       const std::map<uint16_t, std::weak_ptr<ViewActor>>& tracked) {
    for (auto& [id, marker] : markers) {
        const auto found = tracked.find(id);
        const std::shared_ptr<ViewActor> actor =
            found != tracked.end() ? found->second.lock() : nullptr;
        // A marker whose actor is gone or untracked keeps its last position.
        if (!actor) continue;
        marker.position = actor->GetPosition();
        marker.halfExtents = actor->GetHalfExtents();
    }
}

void HudScreen::UpdateBatteryIcon() {
    if (battery) battery->UpdateIcon();
}

void HudScreen::Place(WorldMarker& marker, float sizeFactor, const MarkerView& view) {
    if (!marker.button) return;
    MarkerPlacement placement =
        PlaceMarker(marker.position, marker.halfExtents, localPlayerPosition, sizeFactor, view);
    // Only markers placed out of view are pushed off the kept areas; markers in view stay on their
    // object.
    if (!placement.inView) {
        placement.point =
            KeepOffAreas(placement.point, placement.width, placement.height, keptAreas);
    }
    marker.button->SetPosition(placement.point.x, placement.point.y);
    marker.button->SetSize(placement.width, placement.height);
}

// Width comes from the window extent and height from ExtY, each a half size around the centre.
ScreenArea HudScreen::AreaOf(const Button& button) {
    const Geometry::Vector2 centre = button.GetWindowCentre();
    const float halfWidth = button.GetWindowExtX();
    return {centre.x - halfWidth, centre.y - button.GetExtY(), centre.x + halfWidth,
            centre.y + button.GetExtY()};
}

std::vector<ScreenArea> HudScreen::KeptAreas() const {
    std::vector<ScreenArea> areas;
    // The score's rows as one block, so no marker slips between them.
    bool hasScore = false;
    ScreenArea scoreArea;
    // Every button in buttons except the battery's is joined into one rectangle. Marker buttons
    // are not in buttons, so they never count.
    for (const std::shared_ptr<Button>& button : buttons.GetButtons()) {
        if (battery && button == battery->GetButton()) continue;
        scoreArea = hasScore ? scoreArea.Joined(AreaOf(*button)) : AreaOf(*button);
        hasScore = true;
    }
    if (hasScore) areas.push_back(scoreArea);
    if (battery && battery->GetButton()) areas.push_back(AreaOf(*battery->GetButton()));
    const PouchCurve& curve = pouch->GetCurve();
    // An empty curve keeps no pouch area.
    if (curve.GetLength() > 0.0f) {
        const ScreenLayout layout = ScreenLayout::Current();
        constexpr int kSamples = 16;
        ScreenArea pouchArea;
        // Samples 17 points along the curve, both ends included, and takes their bounding box.
        for (int i = 0; i <= kSamples; ++i) {
            const PouchCurve::Point laidOut =
                curve.PointAtLength(curve.GetLength() * static_cast<float>(i) / kSamples);
            const Geometry::Vector2 at = layout.ToWindow(laidOut, Anchor::Left);
            const ScreenArea here{at.x, at.y, at.x, at.y};
            pouchArea = i == 0 ? here : pouchArea.Joined(here);
        }
        // The blocks stand around the curve, about a tenth of the height tall.
        const float margin = kPouchBlockReach;
        // The reach is added above and below as it is, and left and right after WidthToWindow
        // converts it.
        const float across = layout.WidthToWindow(margin, Anchor::Left);
        areas.push_back({pouchArea.left - across, pouchArea.top - margin,
                         pouchArea.right + across, pouchArea.bottom + margin});
    }
    return areas;
}

void HudScreen::Project(std::map<uint16_t, WorldMarker>& markers, float sizeFactor,
                        const MarkerView& view) {
    for (auto& entry : markers) Place(entry.second, sizeFactor, view);
}

// This int-keyed overload serves goalMarkers.
void HudScreen::Project(std::map<int, WorldMarker>& markers, float sizeFactor,
                        const MarkerView& view) {
    for (auto& entry : markers) Place(entry.second, sizeFactor, view);
}

// ---- events ----------------------------------------------------------------------

bool HudScreen::OnEvent(const EventSystem::IEvent& event) {
    using namespace EventTypes;
    // Flag and follow events are handled here and return false; every other event goes to buttons.
    if (const auto* data =
            DataOf<EventUpdateFlagCapturedData>(event, EventUpdateFlagCaptured::StaticType())) {
        SetFlagState(SideAgainst(data->flagTeam), data->playerId, HUD_FLAG_CAPTURED, data->flagId);
        return false;
    }
    if (const auto* data =
            DataOf<EventUpdateFlagGrabbedData>(event, EventUpdateFlagGrabbed::StaticType())) {
        SetFlagState(SideAgainst(data->flagTeam), data->playerId, HUD_FLAG_CARRIED, data->flagId);
        return false;
    }
    if (const auto* data =
            DataOf<EventUpdateFlagDroppedData>(event, EventUpdateFlagDropped::StaticType())) {
        SetFlagState(SideAgainst(data->flagTeam), data->playerId, HUD_FLAG_DROPPED, data->flagId);
        return false;
    }
    if (const auto* data =
            DataOf<EventUpdateFlagRecoveredData>(event, EventUpdateFlagRecovered::StaticType())) {
        // The recoverer defends the flag; the slot is the attackers'.
        SetFlagState(SideAgainst(data->flagTeam), ScoreMarker::kNone, HUD_FLAG_HOME, data->flagId);
        return false;
    }
    if (event.GetType().id == EventUpdateBotFollowPlayer::StaticType().id) {
        const auto* data = event.GetDataAs<EventUpdateBotFollowPlayerData>();
        // Only bots following the local player show or hide their markers, and nothing changes
        // while the local id is kNoPlayer.
        if (data != nullptr && data->followedId == HumanGameView::LocalPlayerId() &&
            data->followedId != HumanGameView::kNoPlayer) {
            if (data->follows) {
                ShowFollowMarker(data->botId);
            } else {
                HideFollowMarker(data->botId);
            }
        }
        return false;
    }
    return buttons.OnEvent(event);
}

void HudScreen::SetFlagState(uint8_t side, uint16_t player, int32_t state, uint16_t flagId) {
    if (score) score->SetFlagState(side, player, state, flagId);
}

// ---- markers ------------------------------------------------------------------------

std::shared_ptr<Button> HudScreen::MakeMarkerButton(const std::string& section) {
    // Marker buttons are not added to buttons, so buttons.Update and buttons.OnEvent never reach
    // them; HudScreen places and offsets them itself.
    auto button = std::make_shared<Button>(section, name, ini, false, buttons.GetDepth(), nullptr);
    // Markers are placed in window fractions, where the scene shows their objects.
    button->SetAnchor(Anchor::Window);
    if (GetDepthOffset() != 0.0f) button->SetDepthOffset(GetDepthOffset());
    return button;
}

void HudScreen::OnDepthOffset(float offset) {
    buttons.SetDepthOffset(offset);
    // Every marker map gets the offset, so markers take the same depth offset as the screen's
    // buttons.
    for (auto* markers : {&flagIcons, &followMarkers}) {
        for (auto& entry : *markers) entry.second.button->SetDepthOffset(offset);
    }
    for (auto& entry : goalMarkers) entry.second.button->SetDepthOffset(offset);
}

void HudScreen::SetLocalPlayerPosition(const Geometry::Vector3& position) {
    localPlayerPosition = position;
}

void HudScreen::SetLocalTeam(uint8_t otherTeam) {
    // Erases every goal marker whose team equals otherTeam and keeps the rest.
    for (auto it = goalMarkers.begin(); it != goalMarkers.end();) {
        it = it->second.team == otherTeam ? goalMarkers.erase(it) : std::next(it);
    }
}

void HudScreen::AddFlagIcon(const std::shared_ptr<ViewActor>& flag) {
    if (!flag) return;
    WorldMarker marker;
    marker.button = MakeMarkerButton(flag->GetTeam() == 0 ? "angelHudFlag" : "demonHudFlag");
    marker.position = flag->GetPosition();
    marker.halfExtents = flag->GetHalfExtents();
    marker.team = flag->GetTeam();
    // Markers are keyed by the actor id, so adding the same flag again replaces its marker.
    flagIcons[flag->GetId()] = std::move(marker);
    trackedFlags[flag->GetId()] = flag;
}

void HudScreen::RemoveFlagIcon(uint16_t flagId) {
    flagIcons.erase(flagId);
    trackedFlags.erase(flagId);
}

void HudScreen::ShowFlagIcons() {
    for (auto& entry : flagIcons) entry.second.button->SetAlpha(1.0f);
}

void HudScreen::HideFlagIcons() {
    for (auto& entry : flagIcons) entry.second.button->SetAlpha(0.0f);
}

void HudScreen::LoadGoalMarkers(const Geometry::Vector3& position, uint8_t team) {
    WorldMarker marker;
    marker.button = MakeMarkerButton("AngelGoal");
    // A goal loaded while goals are hidden starts hidden, so HideGoalMarkers also holds for goals
    // added later.
    marker.button->SetAlpha(goalMarkersHidden ? 0.0f : 1.0f);
    marker.position = position;
    marker.halfExtents = kGoalExtents;
    marker.team = team;
    // Keys come from a counter, so every goal marker is kept, even at a repeated position.
    goalMarkers[nextGoalMarker++] = std::move(marker);
}

void HudScreen::ShowGoalMarkers() {
    for (auto& entry : goalMarkers) entry.second.button->SetAlpha(1.0f);
    goalMarkersHidden = false;
}

void HudScreen::HideGoalMarkers() {
    for (auto& entry : goalMarkers) entry.second.button->SetAlpha(0.0f);
    goalMarkersHidden = true;
}

void HudScreen::AddTeammateIcon(const std::shared_ptr<ViewPlayer>& player) {
    if (!player || !player->GetActor()) return;
    const std::shared_ptr<ViewActor>& actor = player->GetActor();
    WorldMarker marker;
    marker.button = MakeMarkerButton(actor->GetTeam() == 0 ? "AngelTeammates" : "DemonTeammates");
    marker.position = actor->GetPosition();
    marker.halfExtents = actor->GetHalfExtents();
    marker.team = actor->GetTeam();
    followMarkers[actor->GetId()] = std::move(marker);
    trackedPlayers[actor->GetId()] = actor;
    // A teammate marker stays hidden until a follow event shows it.
    HideFollowMarker(actor->GetId());
}

void HudScreen::ShowFollowMarker(uint16_t playerId) {
    const auto found = followMarkers.find(playerId);
    if (found != followMarkers.end()) found->second.button->SetAlpha(1.0f);
}

void HudScreen::HideFollowMarker(uint16_t playerId) {
    const auto found = followMarkers.find(playerId);
    if (found != followMarkers.end()) found->second.button->SetAlpha(0.0f);
}

// ---- the pouch -----------------------------------------------------------------------

void HudScreen::PouchAddBlock(const std::shared_ptr<ViewBlock>& block) {
    // A null block is ignored; otherwise the pouch takes the block's actor.
    if (block) pouch->AddBlockToPouch(block->GetActor());
}

void HudScreen::PouchRemoveLastBlock() {
    pouch->PopBlock();
}

void HudScreen::PouchClear() {
    pouch->Clear();
}

}  // namespace GameLogicView
