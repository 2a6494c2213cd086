/*
 * Runs the game rules as an event-driven logic. The constructor binds every handler, and
 * OnInitializeGameLogic builds the managers and attaches the physics, block-trimming and AI
 * processes. OnUpdate then moves the state word from kLogicInitialised through kLogicLevelDue,
 * where the level is built, to kLogicRunning. ResetGame runs on game over and in the destructor:
 * it detaches every process and drops the actors, managers and bot views, so each initialisation
 * starts with new managers.
 */
#include "gamelogic/VumbaGameLogic.h"

#include "AI/AIMan.h"
#include "AI/AIProcess.h"
#include "AI/BotGameView.h"
#include "INI/IniFile.h"
#include "app/core/GlobalGameState.h"
#include "events/BlockEvents.h"
#include "events/CollisionEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/NetworkEvents.h"
#include "gamelogic/BlockMan.h"
#include "gamelogic/BombSpawnManager.h"
#include "gamelogic/CapMan.h"
#include "gamelogic/CommandChecks.h"
#include "gamelogic/EventDrawInfluenceMap.h"
#include "gamelogic/ScoreMan.h"
#include "gamelogic/SpawnManager.h"
#include "physics/PhysProc.h"

namespace GameLogicView {

namespace {
// Period of the DeleteExcessBlocksLoop attached at initialisation.
constexpr int kDeleteExcessBlocksPeriodMs = 25000;

// Both tables are loaded into objectStates by LoadForLogic during initialisation.
const char* const kObjectStatesPath = "Config/Graphics/gfxObjStates.ini";
const char* const kModelExtentsPath = "Config/Graphics/ModelExtents.ini";
}  // namespace

VumbaGameLogic::VumbaGameLogic(const PerfSetting& perfSetting) : BaseGameLogic(perfSetting) {
    actorIds.Reset();
    SetState(kLogicConstructed);
    // Bound at construction, so the initialise event that starts a game can already reach this
    // object.
    RegisterListeners();
}

VumbaGameLogic::~VumbaGameLogic() {
    // Detaches the processes and clears the current physics pointer before the members they use
    // are destroyed.
    ResetGame();
}

void VumbaGameLogic::RegisterListeners() {
    using namespace EventTypes;
    using EventSystem::BindHandler;
    BindHandler(registry, EventUpdateInitializeGameLogic::StaticType(), *this,
                &VumbaGameLogic::OnInitializeGameLogic);
    BindHandler(registry, EventUpdateGameOver::StaticType(), *this, &VumbaGameLogic::OnGameOver);
    BindHandler(registry, EventCommandActorMove::StaticType(), *this, &VumbaGameLogic::OnActorMove);
    BindHandler(registry, EventCommandActorTurn::StaticType(), *this, &VumbaGameLogic::OnActorTurn);
    BindHandler(registry, EventCommandActorJump::StaticType(), *this, &VumbaGameLogic::OnActorJump);
    BindHandler(registry, EventCommandThrowBlock::StaticType(), *this,
                &VumbaGameLogic::OnThrowBlock);
    BindHandler(registry, EventCommandPickUpBlock::StaticType(), *this,
                &VumbaGameLogic::OnPickUpBlock);
    BindHandler(registry, Networking::EventClientToBot::StaticType(), *this,
                &VumbaGameLogic::OnClientToBot);
    BindHandler(registry, EventUpdateCollision::StaticType(), *this, &VumbaGameLogic::OnCollision);
    BindHandler(registry, EventUpdateExplosion::StaticType(), *this, &VumbaGameLogic::OnExplosion);
    BindHandler(registry, EventDrawInfluenceMap::StaticType(), *this,
                &VumbaGameLogic::OnDrawInfluenceMap);
    BindHandler(registry, EventCommandCreateBlock::StaticType(), *this,
                &VumbaGameLogic::OnCreateBlock);
}

void VumbaGameLogic::OnUpdate(int ms) {
    GlobalGameState* settings = GlobalGameState::Instance();
    if (settings != nullptr && settings->GetFlag(FLAG_PAUSED)) {
        // While paused the base update still runs, with false, and the frame is neither split nor
        // used to advance the state word.
        BaseGameLogic::OnUpdate(ms, false);
        return;
    }
    // A slow frame is played as several shorter ones, each with the event tick
    // the main loop gives a frame, so that the bots see, decide and steer as
    // often in a second of game time whatever the frame length. The bodies'
    // moves wait for the last part: the views draw the frame's end.
    const int parts = ms > kMaxUpdateMs ? (ms + kMaxUpdateMs - 1) / kMaxUpdateMs : 1;
    int left = ms;
    for (int part = 0; part < parts; ++part) {
        // Example: 40 ms gives parts = (40 + 15) / 16 = 3, played as 13, 13 and 14 ms; dividing
        // what is left by the parts still to come makes them sum to ms exactly. A frame of 16 ms
        // or less, zero or negative included, is one part.
        const int partMs = left / (parts - part);
        left -= partMs;
        // The first part uses the tick the main loop already gave this frame.
        if (part > 0) EventSystem::SafeTickEventManager();
        // True for every part but the last.
        if (physProc) physProc->HoldMoves(part + 1 < parts);
        UpdatePart(partMs);
    }
}

void VumbaGameLogic::UpdatePart(int ms) {
    BaseGameLogic::OnUpdate(ms, true);
    // Each part steps the state once, so in a frame split into parts the step to kLogicLevelDue
    // and the level build can both fall within one OnUpdate.
    if (GetState() == kLogicInitialised) {
        SetState(kLogicLevelDue);
    } else if (GetState() == kLogicLevelDue) {
        // The local player is added before StartLevel builds the level.
        AddLocalPlayer();
        StartLevel();
        QueueEvent(std::make_shared<EventTypes::EventUpdateStartGame>());
        // After the start: the views have set the game up when they hear it.
        if (!levelFault.empty()) {
            QueueEvent(std::make_shared<EventTypes::EventUpdateLevelFailed>(levelFault));
        }
        SetState(kLogicRunning);
    }
}

bool VumbaGameLogic::OnInitializeGameLogic(const EventSystem::IEvent& event) {
    CommandChecks::RunGuarded("VumbaGameLogic::OnInitializeGameLogic", [&] {
        const auto* record = event.GetDataAs<EventTypes::EventUpdateInitializeGameLogicData>();
        // An event without a data record counts as 0, a game with a local player.
        const uint8_t withoutLocalPlayer = record != nullptr ? record->noLocalPlayer : 0;
        // Only the value 1 means no local player; any other value makes a local game.
        noLocalPlayer = withoutLocalPlayer == 1;
        localGame = !noLocalPlayer;
        if (GlobalGameState* settings = GlobalGameState::Instance()) {
            settings->SetFlag(FLAG_GAME_STARTED, 1);
        }
        SetState(kLogicInitialised);

        spawnManager = std::make_shared<SpawnManager>();
        capMan = std::make_shared<CapMan>();
        bombSpawnManager = std::make_shared<BombSpawnManager>(noLocalPlayer);
        // The ScoreMan constructor reads [FLAGMAN] NumFlags at this point, once per game.
        scoreMan = std::make_shared<ScoreMan>();

        // numClients keeps its last value when the file gives none.
        if (auto clients = Utility::IniFile::ReadOneValue<unsigned int>("Config/Networking.ini",
                                                                        "INIT", "NumClients")) {
            numClients = *clients;
        }

        ProcessSystem::ProcessManager& processes = GetProcessManager();
        // The physics names the actors of its collision reports through this.
        physProc =
            std::make_shared<Physics::PhysProc>([this](uint16_t actorId, Physics::ActorType& out) {
                // An unknown id reports false. The lambda holds this; ResetGame releases the
                // physics process.
                const ActorPtr actor = GetActor(actorId);
                if (!actor) return false;
                out.name = actor->typeName;
                out.id = actor->typeId;
                return true;
            });
        processes.Attach(physProc);
        // Cleared again in ResetGame.
        Physics::PhysProc::SetCurrent(physProc.get());

        blockMan = std::make_shared<BlockMan>(this);
        // Read before the trimming loop is attached, so its first pass sees the limit.
        blockMan->ReadMaxFreeUnitBlocks();
        processes.Attach(std::make_shared<DeleteExcessBlocksLoop>(blockMan.get(), this,
                                                                  kDeleteExcessBlocksPeriodMs));

        playerManager.SetLinks(blockMan.get(), &flagMan, this, &processes);
        flagMan.SetLinks(blockMan.get(), &playerManager);
        flagMan.StartStatusCheck(processes);
        flagMan.SetLogic(this);
        bombSpawnManager->SetProcessManager(&processes);
        scoreMan->SetLogic(this);

        LoadForLogic(kObjectStatesPath, kModelExtentsPath, objectStates);

        // The AI process is attached even without an AIMan; Init runs only when one exists.
        auto aiProcess = std::make_shared<AI::AIProcess>();
        if (AI::AIMan* ai = AI::AIMan::Get()) ai->Init(this);
        processes.Attach(aiProcess);

        // The views get the raw flag value, not the bool.
        QueueEvent(std::make_shared<EventTypes::EventUpdateInitializeGameView>(withoutLocalPlayer));
    });
    return false;
}

bool VumbaGameLogic::OnGameOver(const EventSystem::IEvent&) {
    CommandChecks::RunGuarded("VumbaGameLogic::OnGameOver", [&] { ResetGame(); });
    return false;
}

void VumbaGameLogic::ResetGame() {
    // Detaching first stops every process, physics included, before the managers are cleared.
    GetProcessManager().DetachAll();
    // The world goes with the physics process: no actor is in it any more.
    for (auto& entry : actors) entry.second->ForgetWorld();
    physProc.reset();
    Physics::PhysProc::SetCurrent(nullptr);
    actors.clear();
    playerManager.Clear();
    // blockMan is only cleared, not released; the next initialisation replaces it.
    if (blockMan) blockMan->Clear();
    flagMan.Clear();
    capMan.reset();
    scoreMan.reset();
    spawnManager.reset();
    bombSpawnManager.reset();
    guardPoints[0].clear();
    guardPoints[1].clear();
    // Bot views read the players and team managers that have just gone.
    RemoveBotViews();
}

void VumbaGameLogic::AddLocalPlayer() {
    if (noLocalPlayer) return;
    GlobalGameState* settings = GlobalGameState::Instance();
    // Without global state the player joins team 0.
    AddPlayer(settings != nullptr ? settings->GetFlagValue(FLAG_TEAM) : 0);
}

void VumbaGameLogic::SendJoinConfirmed(uint32_t value, const ActorPtr& actor, uint8_t team) {
    // No event is queued for an empty actor.
    if (!actor) return;
    QueueEvent(std::make_shared<EventTypes::EventUpdateGameIDs>(value, actor->GetId(), team));
}

Geometry::Vector3 VumbaGameLogic::NextSpawnPoint(uint8_t team) {
    // Before initialisation or after a reset there is no SpawnManager; it falls back to the point
    // SpawnManager gives a team without points.
    if (!spawnManager) return Geometry::Vector3{0.0f, 0.5f, 0.0f};
    return spawnManager->NextSpawnPoint(team);
}

void VumbaGameLogic::AddBotView(const std::shared_ptr<IGameView>& view) {
    if (!view) return;
    AddView(view);
    // Held as weak pointers: the list keeps no view alive, and RemoveBotViews detaches only those
    // still alive.
    botViews.push_back(view);
}

void VumbaGameLogic::RemoveBotViews() {
    for (const std::weak_ptr<IGameView>& entry : botViews) {
        if (std::shared_ptr<IGameView> view = entry.lock()) RemoveView(view);
    }
    botViews.clear();
}

bool VumbaGameLogic::OnClientToBot(const EventSystem::IEvent& event) {
    CommandChecks::RunGuarded("VumbaGameLogic::OnClientToBot", [&] {
        const auto* record = event.GetDataAs<Networking::EventClientToBotData>();
        AI::AIMan* ai = AI::AIMan::Get();
        if (record == nullptr || ai == nullptr) return;
        Player* player = playerManager.GetPlayer(record->playerId);
        // The player pointer is passed to AddBot as found; an empty view from AddBot is ignored by
        // AddBotView.
        AddBotView(ai->AddBot(record->playerId, record->team, player));
    });
    return false;
}

bool VumbaGameLogic::OnDrawInfluenceMap(const EventSystem::IEvent& event) {
    CommandChecks::RunGuarded("VumbaGameLogic::OnDrawInfluenceMap", [&] {
        const auto* record = event.GetDataAs<EventTypes::EventDrawInfluenceMapData>();
        if (record == nullptr || !CommandChecks::CheckVector(record->position)) return;
        ActorCreateParams request;
        request.params = ActorParams(0, 0, ActorTypes::Bot());
        request.position = record->position;
        // The marker is a bot-type actor at half scale, and its id goes into AIMan's marker list.
        request.scale = Geometry::Vector3{0.5f, 0.5f, 0.5f};
        ActorPtr marker;
        CreateActor(request, marker);
        AI::AIMan* ai = AI::AIMan::Get();
        if (marker && ai != nullptr) ai->GetMarkerIds().push_back(marker->GetId());
    });
    // The only handler here that returns true.
    return true;
}

}  // namespace GameLogicView
