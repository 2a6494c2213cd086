/*
 * Owns the one process-wide AI manager, which the static Create, Destroy and Get functions make,
 * delete and hand out. Init wires a message router to the bot lookup and the AI clock, loads
 * settings, names and chat lines, rebuilds the path search and makes teams 0 and 1. Each frame,
 * Update advances the clock, runs the search, refreshes the tutorial flag, updates the teams and
 * then lets the router deliver. AddBot and RemoveBot keep the team, squad, guard and search state
 * in step with the bots.
 */
#include "AI/AIMan.h"

#include "AI/BotGameView.h"
#include "AI/ChatPool.h"
#include "AI/SML/msgroute.h"
#include "AI/TeamMan.h"
#include "INI/IniFile.h"
#include "app/core/PerfMon.h"

namespace AI {

namespace {
// Touched only by the static functions below: null before Create and again after Destroy.
AIMan* theManager = nullptr;
}  // namespace

void AIMan::Create() {
    // A second Create keeps the existing manager rather than making another.
    if (theManager == nullptr) theManager = new AIMan();
}

void AIMan::Destroy() {
    // Deleting null does nothing, so a second Destroy is harmless, and Get then reports no
    // manager.
    delete theManager;
    theManager = nullptr;
}

AIMan* AIMan::Get() {
    return theManager;
}

AIMan::AIMan() : infoCollector(*this) {}

// Tears down in a fixed order: the teams and their bots first, then the chat lines and router, the
// collector, the names, and last every queued, running or stored search.
AIMan::~AIMan() {
    teams.clear();
    chatPool.reset();
    router.reset();
    infoCollector.End();
    namePool.Clear();
    logic = nullptr;
    search.PurgeRequests();
}

void AIMan::Init(GameLogicView::VumbaGameLogic* owner) {
    teams.clear();
    router.reset();
    // Both callbacks capture this and read on each call, so the router always sees the current
    // bots and the current clock value.
    router = std::make_unique<MsgRoute>(
        [this](std::uint16_t id) -> AIGameObject* { return FindBot(id); },
        [this] { return clock; });

    logic = owner;
    clock = 0;

    search.Settings() = LoadSearchSettings(kAISettingsPath);
    // Read from the same ini file as the search settings, before the console variables below take
    // their addresses.
    settings = LoadBotSettings(kAISettingsPath);
    RegisterConsoleVariables();

    namePool.Load(kNamePoolPath);
    chatPool = std::make_unique<Utility::IniFile>(kChatPoolPath);

    infoCollector.End();
    infoCollector.RegisterListeners();

    tutorialRunning = false;
    // Searches of an earlier game write into records that have just gone.
    search.PurgeRequests();
    // Runs after the purge, so the spare searches are rebuilt against the new grid.
    search.Reset();

    // Teams 0 and 1 always exist after Init; AddBot makes any other team on demand.
    CreateTeam(0);
    CreateTeam(1);
}

// Each variable is registered by the address of a live field, so a console change takes effect in
// the next search or bot update.
void AIMan::RegisterConsoleVariables() {
    SearchSettings& s = search.Settings();
    Utility::ConsoleRegistrations& console = consoleVariables;
    console.AddVariable("climbpenalty", &s.climbPenalty);
    console.AddVariable("influenceradius", &settings.influenceRadius);
    console.AddVariable("botspeed", &settings.botSpeed);
    console.AddVariable("heuristicweight", &s.heuristicWeight);
    console.AddVariable("overestimate", &s.overestimate);
    console.AddVariable("influencemax", &settings.influenceMax);
    console.AddVariable("astartimeslice", &s.aStarTimeSlice);
    console.AddVariable("clearanceheight", &s.clearanceHeight);
    console.AddVariable("smoothinglevel", &s.smoothingLevel);
    console.AddVariable("jumpheight", &s.jumpHeight);
    console.AddVariable("buildertimeslice", &settings.builderTimeSlice);
    console.AddVariable("timeout", &s.timeOut);
    console.AddVariable("catmullrom", &s.catmullRom);
    console.AddVariable("drawsearch", &s.drawSearch);
    console.AddVariable("drawpath", &settings.drawPath);
    console.AddVariable("obstacleavoidance", &settings.obstacleAvoidance);
    console.AddVariable("drawinfluencemaps", &settings.drawInfluenceMaps);
}

void AIMan::Update(int ms) {
    // Going through int64 keeps a negative ms as a wrap-around, which in uint64 arithmetic
    // subtracts it: ms -5 lowers the clock by 5.
    clock += static_cast<std::uint64_t>(static_cast<std::int64_t>(ms));

    Utility::PerfMon& profiler = Utility::PerfMon::Get();
    profiler.BeginSection("A*");
    search.Update();
    profiler.EndSection();

    // The flag is refreshed before the teams run, so they read this frame's value; the router goes
    // last and delivers what the teams sent.
    CheckTutorial();
    for (const std::unique_ptr<TeamMan>& team : teams) team->Update();
    if (router) router->Update();
}

// Stops at the first bot with the tutorial goal; with no teams or bots the flag ends false.
void AIMan::CheckTutorial() {
    for (const std::unique_ptr<TeamMan>& team : teams) {
        for (const std::shared_ptr<BotGameView>& bot : team->GetBots()) {
            if (bot->GetGoalName() == kGoalTutorial) {
                tutorialRunning = true;
                return;
            }
        }
    }
    tutorialRunning = false;
}

TeamMan* AIMan::FindTeam(std::uint8_t team) const {
    for (const std::unique_ptr<TeamMan>& teamMan : teams) {
        if (teamMan->GetTeam() == team) return teamMan.get();
    }
    return nullptr;
}

// Does not look for a team that already has this number; AddBot calls it only after FindTeam finds
// none.
TeamMan* AIMan::CreateTeam(std::uint8_t team) {
    teams.push_back(std::make_unique<TeamMan>(team));
    teams.back()->Init();
    return teams.back().get();
}

BotGameView* AIMan::FindBot(std::uint16_t actorId) const {
    for (const std::unique_ptr<TeamMan>& teamMan : teams) {
        if (BotGameView* bot = teamMan->FindBotInTeam(actorId)) return bot;
    }
    return nullptr;
}

std::shared_ptr<BotGameView> AIMan::AddBot(std::uint16_t actorId, std::uint8_t team,
                                           GameLogicView::Player* player) {
    // An actor that already has a bot gets nothing, and no name is drawn from the pool.
    if (FindBot(actorId) != nullptr) return nullptr;
    TeamMan* teamMan = FindTeam(team);
    if (teamMan == nullptr) teamMan = CreateTeam(team);
    // A client's player taken over by a bot no longer counts as a person.
    teamMan->RemoveHuman(actorId);
    std::string name = namePool.NextName();
    // An empty pool gives a name from the id, so actor 12 becomes "Bot12".
    if (name.empty()) name = "Bot" + std::to_string(actorId);
    auto bot = std::make_shared<BotGameView>(actorId, team, name, teamMan, player);
    teamMan->AddBot(bot);
    return bot;
}

void AIMan::RemoveBot(TeamMan* teamMan, BotGameView* bot) {
    if (teamMan == nullptr || bot == nullptr) return;
    // Whatever its role now, no guard position may keep pointing at it.
    teamMan->ReleaseGuardPos(*bot);
    // Only offense and squad roles hold a squad place to give back.
    if ((bot->GetRole() == ROLE_OFFENSE || bot->GetRole() == ROLE_SQUAD) &&
        bot->GetSquad() != nullptr) {
        teamMan->LeaveSquad(*bot);
    }
    // The actor id is read here, before the team lets the bot go.
    search.DropRequestsOf(bot->GetActorId());
    teamMan->RemoveBot(bot);
}

}  // namespace AI
