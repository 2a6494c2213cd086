/*
 * Drives a host or a joiner through menus and network play with no person, with its role and
 * timings taken from the environment. Update, called once a frame, advances a private millisecond
 * clock and uses it to click the next menu step. It also repeats a joiner's throw, leaves or wins
 * by script, and each second rewrites the actors, holdings and match files. The event handlers
 * bound in the constructor only record state: the known actors, the own player id, the last thrown
 * block, and whether a real game is being set up, is playing or has ended. Update reads that state
 * to decide what to do next, and progress is printed as autoplay lines on standard output.
 */
#include "app/NetAutoplay.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "Screens/ButtonGroup.h"
#include "Screens/InGameMenu.h"
#include "Screens/JoinMenuScreen.h"
#include "Screens/MainMenuScreen.h"
#include "Screens/SimpleMenus.h"
#include "app/NetAutoplayMatch.h"
#include "app/NetHoldings.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "events/InputEvents.h"
#include "events/NetworkEvents.h"
#include "events/ViewEvents.h"
#include "gamelogic/ScoreMan.h"
#include "gamelogic/VumbaGameLogic.h"
#include "gameviews/HumanGameView.h"
#include "input/MouseCursor.h"
#include "network/NetworkManager.h"

namespace GameLogicView {

namespace {

// A joiner resends its throw every 2000 ms of its clock until OnThrow sees that throw come back.
constexpr uint32_t kThrowRetry = 2000;
// The period in ms of the file writes, and of the pause-menu requests while leaving.
constexpr uint32_t kWritePeriod = 1000;

// Unused values default to 0, so a format with fewer conversions can pass fewer arguments; the
// flush lets a script that reads the output see each line at once.
void Say(const char* format, unsigned a = 0, unsigned b = 0, unsigned c = 0) {
    std::printf("autoplay: ");
    std::printf(format, a, b, c);
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

// Only the exact values host and join make an autoplay; any other value, or none, gives null.
// Second counts become ms: VUMBA_AUTOPLAY_WIN_AFTER=30 gives 30000. strtol and strtoul give 0 for
// text that is not a number, so a bad win or leave value means 0, which turns that feature off,
// and a bad level picks level 0.
std::unique_ptr<NetAutoplay> NetAutoplay::FromEnvironment() {
    const char* text = std::getenv("VUMBA_AUTOPLAY");
    if (text == nullptr) return nullptr;
    if (std::strcmp(text, "host") == 0) {
        auto autoplay = std::make_unique<NetAutoplay>(Role::Host);
        if (const char* level = std::getenv("VUMBA_AUTOPLAY_LEVEL")) {
            autoplay->ChooseLevel(static_cast<int>(std::strtol(level, nullptr, 10)));
        }
        if (const char* win = std::getenv("VUMBA_AUTOPLAY_WIN_AFTER")) {
            autoplay->WinAfter(static_cast<uint32_t>(std::strtoul(win, nullptr, 10) * 1000));
        }
        return autoplay;
    }
    // A joiner reads only the leave delay; level and win settings are host-only.
    if (std::strcmp(text, "join") != 0) return nullptr;
    auto autoplay = std::make_unique<NetAutoplay>(Role::Join);
    if (const char* leave = std::getenv("VUMBA_AUTOPLAY_LEAVE_AFTER")) {
        autoplay->LeaveAfter(static_cast<uint32_t>(std::strtoul(leave, nullptr, 10) * 1000));
    }
    return autoplay;
}

// matchPath sits in actorsPath's directory: Logs/actors.txt gives Logs/match.txt. With no slash,
// find_last_of returns npos and npos + 1 wraps to 0, so the prefix is empty. matchPath must stay
// declared after actorsPath, because its initializer reads actorsPath.
NetAutoplay::NetAutoplay(Role playRole, std::string path, std::string holdings)
    : role(playRole),
      actorsPath(std::move(path)),
      holdingsPath(std::move(holdings)),
      matchPath(actorsPath.substr(0, actorsPath.find_last_of('/') + 1) + "match.txt") {
    using namespace EventTypes;
    // Each handler only records state and prints, and each returns false; Update acts on what they
    // record.
    Listen(EventUpdateGameIDs::StaticType(), &NetAutoplay::OnJoinConfirmed);
    Listen(EventUpdateInitializeGameView::StaticType(), &NetAutoplay::OnInitializeGameView);
    Listen(EventUpdateStartGame::StaticType(), &NetAutoplay::OnStartGame);
    Listen(EventUpdateCreateActor::StaticType(), &NetAutoplay::OnCreate);
    Listen(EventUpdateDeleteActor::StaticType(), &NetAutoplay::OnDelete);
    Listen(EventUpdateActorMove::StaticType(), &NetAutoplay::OnMove);
    Listen(EventCommandThrowBlock::StaticType(), &NetAutoplay::OnThrowCommand);
    Listen(EventUpdateThrowBlock::StaticType(), &NetAutoplay::OnThrow);
    Listen(Networking::EventClientToBot::StaticType(), &NetAutoplay::OnClientToBot);
    Listen(EventUpdateGameOver::StaticType(), &NetAutoplay::OnGameOver);
    Listen(EventUpdateTeamVictory::StaticType(), &NetAutoplay::OnTeamVictory);
}

// Lets each binding in the constructor name just the event type and the member handler, with
// registry and this filled in.
void NetAutoplay::Listen(const EventSystem::EventType& type,
                         bool (NetAutoplay::*handler)(const EventSystem::IEvent&)) {
    EventSystem::BindHandler(registry, type, *this, handler);
}

// A negative ms counts as 0, so the clock never runs back. Every interval test is an unsigned
// difference such as clock - lastThrow, which stays right across a wrap of the 32-bit clock.
void NetAutoplay::Update(int ms, HumanGameView* view, BaseGameLogic* logic) {
    clock += static_cast<uint32_t>(ms > 0 ? ms : 0);
    ++frames;
    // The menus are driven only until step reaches 2, which means started or joined.
    if (view != nullptr && step < 2) UseMenus(*view);
    // The first throw comes kThrowRetry ms after play begins, because OnStartGame resets
    // lastThrow. Throwing needs a confirmed own actor, which is why ownActor must differ from its
    // unset value.
    if (role == Role::Join && playing && !throwCameBack && ownActor != 0xFFFF &&
        clock - lastThrow >= kThrowRetry) {
        lastThrow = clock;
        EventSystem::SafeQueueEventPtr(std::make_shared<EventTypes::EventCommandThrowBlock>(
            ownActor, Geometry::Vector3{0.0f, 0.3f, 1.0f}));
        Say("throw sent by actor %u", ownActor);
    }
    // Host-only scripted win; WinWhenDue itself makes sure it fires once.
    if (role == Role::Host && playing && winAfter > 0) WinWhenDue(logic);
    // left is never cleared, not even by JoinAgain, so a joiner leaves at most once. Leave is
    // called every frame until it succeeds.
    if (role == Role::Join && playing && leaveAfter > 0 && !left && view != nullptr &&
        clock - playingSince >= leaveAfter) {
        Leave(*view);
    }
    // True only when the top screen is the main menu.
    const bool mainMenu = view != nullptr && !view->GetScreens().empty() &&
                          dynamic_cast<MainMenuScreen*>(view->GetScreens().back().get()) != nullptr;
    // Reported once, after the game behind the menus has started again following a network game.
    if (backdropStarted && !saidBack && mainMenu && view->IsMenuMode()) {
        saidBack = true;
        Say("back in the main menu over a game of %u actors", static_cast<unsigned>(actors.size()));
    }
    // Quitting through the pause menu leaves no game behind the main menu.
    if (left && step == 2 && ended && mainMenu) {
        Say("back in the main menu after quitting");
        // After quitting, OnGameOver has set ended and step is still 2. Resetting to step 0 lets
        // UseMenus click Join again from this main menu on the next frames.
        JoinAgain();
    }
    // The first write comes once the clock reaches 1000 ms, then at most one write per second of
    // game clock.
    if (clock - lastWrite >= kWritePeriod) {
        lastWrite = clock;
        WriteActors();
        WriteHoldings(view, logic);
    }
}

namespace {

// The left button released with the cursor at (x, y), offered to the screen
// as the view offers input.
void ClickAt(IScreen& screen, float x, float y) {
    // Does nothing when there is no cursor, so the click is lost and the caller's step stays as it
    // set it.
    Input::MouseCursor* cursor = Input::MouseCursor::Get();
    if (cursor == nullptr) return;
    cursor->x = x;
    cursor->y = y;
    screen.Update(0, true);  // the buttons see the cursor
    // The release, not the press, is what the screen is given as the click.
    screen.OnEvent(Input::EventIsReleased("LEFTCLICK"));
}

// Where the button stands in the window, whatever its shape.
void ClickOn(IScreen& screen, const Button& button) {
    const Geometry::Vector2 centre = button.GetWindowCentre();
    ClickAt(screen, centre.x, centre.y);
}

// Returns false, and clicks nothing, when the screen has no button of that name.
bool ClickButton(MenuScreen& screen, const std::string& name) {
    const std::shared_ptr<Button> button = screen.GetButtonMan().FindButton(name);
    if (!button) return false;
    ClickOn(screen, *button);
    return true;
}

// Clicks the group's right arrow until the option with that action shows, as
// a person steps through the choices; false when the group or the option is
// not there.
bool ChooseOption(MenuScreen& screen, const std::string& groupName, const std::string& action) {
    ButtonGroup* group = screen.GetButtonMan().FindGroup(groupName);
    if (group == nullptr) return false;
    // The group's second button is taken to be its right arrow.
    const std::shared_ptr<Button> arrow = group->GetButtons()[1];
    // Checks options + 1 times: with 3 options it looks at most 4 times and clicks after each
    // miss, so the state after the last click is never checked.
    for (std::size_t click = 0; click <= group->GetOptions().size(); ++click) {
        const ButtonGroupOption* shown = group->GetSelected();
        if (shown != nullptr && shown->action == action) return true;
        ClickOn(screen, *arrow);
    }
    return false;
}

}  // namespace

// Moves one step per call at most. It returns at once whenever the top screen is not the one the
// current step waits for, so it simply retries on the next frame.
void NetAutoplay::UseMenus(HumanGameView& view) {
    if (view.GetScreens().empty()) return;
    // Held, so a click that replaces the screen cannot pull it away mid-click.
    const IScreenPtr top = view.GetScreens().back();
    if (step == 0) {
        auto* menu = dynamic_cast<MainMenuScreen*>(top.get());
        if (menu == nullptr) return;
        // step moves on before the click, so the click is not repeated on later frames even if it
        // hit nothing.
        step = 1;
        ClickButton(*menu, role == Role::Host ? "TextStart" : "TextJoin");
        Say(role == Role::Host ? "setting up a game" : "looking for games");
        return;
    }
    if (role == Role::Host) {
        auto* menu = dynamic_cast<StartMenuScreen*>(top.get());
        if (menu == nullptr) return;
        ButtonGroup* net = menu->GetButtonMan().FindGroup("net");
        // Waits until the start menu has a net group that offers netMulti; until then the step
        // stays 1.
        if (net == nullptr || !net->SelectAction("netMulti")) return;
        net->Select();
        // A negative level keeps the shown level. Otherwise the option's action is "level" plus
        // the number: level 3 looks for level3. A missing level is reported and the game starts
        // anyway.
        if (level >= 0 && !ChooseOption(*menu, "level", "level" + std::to_string(level))) {
            Say("no level %u in the start menu", static_cast<unsigned>(level));
        }
        step = 2;
        ClickButton(*menu, "TextStartGame");
        Say("hosting");
        return;
    }
    auto* menu = dynamic_cast<JoinMenuScreen*>(top.get());
    // Waits until the join menu lists at least one game.
    if (menu == nullptr || menu->GetServerList().Entries().empty()) return;
    // The host's person plays the first side, as its start menu shows it
    // first: this one takes the other.
    if (!ChooseOption(*menu, "side", "teamDemons")) Say("the join menu offers no side");
    const ServerList& list = menu->GetServerList();
    // Clicks column 1 in the first band, which selects the first listed game, the same entry read
    // just below.
    ClickAt(*menu, list.ColumnX(1), list.BandCentre(0));
    step = 2;
    const ServerListEntry& entry = list.Entries().front();
    Say("server listed: mode %u level %u players %u", entry.mode, entry.level, entry.players);
    ClickButton(*menu, "JoinGame");
    // The port is stored in network byte order, so ntohs turns it back for printing.
    Say("joining port %u", ntohs(entry.address.sin_port));
}

// While the pause menu is not on top, it asks for one at most once per kWritePeriod. Once the menu
// is there, it clicks Quit and sets left; if there is no Quit button, it tries again next frame.
void NetAutoplay::Leave(HumanGameView& view) {
    if (view.GetScreens().empty()) return;
    const IScreenPtr top = view.GetScreens().back();
    auto* menu = dynamic_cast<InGameMenu*>(top.get());
    if (menu == nullptr) {
        // The pause menu, as the escape key opens it; asked for once a second.
        if (clock - lastPause >= kWritePeriod) {
            lastPause = clock;
            EventSystem::SafeQueueEventPtr(std::make_shared<EventTypes::EventCreateInGameMenu>());
        }
        return;
    }
    if (!ClickButton(*menu, "TextQuit")) return;
    left = true;
    Say("quit to the main menu after %u s of play", (clock - playingSince) / 1000);
}

// Fires once, because won blocks any repeat. It waits for a connection in use that has a player.
// clientSince records the clock when such a player is first seen, and the win comes winAfter ms
// later: a client first seen at 12000 with winAfter 30000 wins at 42000.
void NetAutoplay::WinWhenDue(BaseGameLogic* logic) {
    auto* hosted = dynamic_cast<VumbaGameLogic*>(logic);
    if (won || hosted == nullptr || hosted->GetScoreMan() == nullptr) return;
    const Networking::NetworkManager* manager = Networking::NetworkManager::Get();
    if (manager == nullptr) return;
    const auto& connections = manager->GetConnections();
    const bool client = std::any_of(connections.begin(), connections.end(),
                                    [](const Networking::Connection& connection) {
                                        return connection.used && connection.hasPlayer;
                                    });
    if (!client) return;
    // 0 serves as "not yet seen", so a client first seen at clock 0 is timed again from the next
    // frame.
    if (clientSince == 0) clientSince = clock;
    if (clock - clientSince < winAfter) return;
    won = true;
    // The host's person keeps the first side: team 1's flags are taken.
    Say("capturing every flag for team 0");
    // Calls OnFlagCaptured(1) as many times as ScoreMan reports flags, the same path a real
    // capture takes.
    for (int32_t i = 0; i < ScoreMan::ReadNumFlags(); ++i) hosted->GetScoreMan()->OnFlagCaptured(1);
}

// Clears only what the next join needs cleared. OnGameOver has already cleared playing and
// realGame, while left, won and the actor map are kept.
void NetAutoplay::JoinAgain() {
    step = 0;
    ended = false;
    backdropStarted = false;
    saidBack = false;
    throwCameBack = false;
    ownActor = 0xFFFF;
}

// One line per known actor: id, then x y z, in ascending id order as the map keeps them. An empty
// map gives an empty file.
void NetAutoplay::WriteActors() const {
    std::vector<std::string> lines;
    for (const auto& [id, position] : actors) {
        std::ostringstream line;
        line << id << ' ' << position.x << ' ' << position.y << ' ' << position.z;
        lines.push_back(line.str());
    }
    WriteLines(actorsPath, lines);
}

// A host takes holdings from its logic and, while playing, also writes the match file. A joiner
// takes holdings from its view, but only while playing. In every other case lines stays empty and
// the holdings file is emptied.
void NetAutoplay::WriteHoldings(const HumanGameView* view, BaseGameLogic* logic) const {
    std::vector<std::string> lines;
    if (role == Role::Host) {
        if (auto* hosted = dynamic_cast<VumbaGameLogic*>(logic)) {
            lines = HostHoldings(*hosted, thrownBlock);
            if (playing) {
                std::vector<std::string> match = HostMatch(*hosted);
                // The leading clock line holds game ms and frames since play began: clock 65000,
                // playingSince 5000, frames 3900 and framesAtStart 300 give "clock 60000 3600".
                match.insert(match.begin(), "clock " + std::to_string(clock - playingSince) + ' ' +
                                                std::to_string(frames - framesAtStart));
                WriteLines(matchPath, match);
            }
        }
    } else if (view != nullptr && playing) {
        lines = ClientHoldings(*view, ownActor, thrownBlock);
    }
    WriteLines(holdingsPath, lines);
}

bool NetAutoplay::OnJoinConfirmed(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventUpdateGameIDsData>();
    if (record == nullptr) return false;
    // Keeps the first confirmed id until JoinAgain clears it, so later confirmations are only
    // printed.
    if (ownActor == 0xFFFF) ownActor = record->playerId;
    Say("player confirmed: actor %u team %u", record->playerId, record->team);
    return false;
}

bool NetAutoplay::OnInitializeGameView(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventUpdateInitializeGameViewData>();
    // A game with a local player is a real one; its actor list starts empty.
    if (record != nullptr && record->noLocalPlayer == 0) {
        realGame = true;
        actors.clear();
    }
    return false;
}

bool NetAutoplay::OnStartGame(const EventSystem::IEvent&) {
    if (!realGame) {
        // The game behind the menus; after a network game, the one the
        // main menu came back over.
        backdropStarted = ended;
        return false;
    }
    // Only the first start of a real game fixes playingSince and framesAtStart. A repeated start
    // event keeps them but still resets the throw timer.
    if (!playing) {
        Say("game started with %u actors", static_cast<unsigned>(actors.size()));
        playingSince = clock;
        framesAtStart = frames;
    }
    playing = true;
    lastThrow = clock;
    return false;
}

bool NetAutoplay::OnCreate(const EventSystem::IEvent& event) {
    if (const auto* record = event.GetDataAs<EventTypes::EventUpdateCreateActorData>()) {
        // Inserts a new actor, or overwrites the position of an id already known.
        actors[record->actorId] = record->position;
    }
    return false;
}

bool NetAutoplay::OnDelete(const EventSystem::IEvent& event) {
    if (const auto* record = event.GetDataAs<EventTypes::EventUpdateDeleteActorData>()) {
        actors.erase(record->actorId);
    }
    return false;
}

bool NetAutoplay::OnMove(const EventSystem::IEvent& event) {
    if (const auto* record = event.GetDataAs<EventTypes::EventUpdateActorMoveData>()) {
        const auto known = actors.find(record->actorId);
        // Moves of actors never created are ignored, so the map holds only created actors.
        if (known != actors.end()) known->second = record->position;
    }
    return false;
}

// Scans every connection in use that has a player; with no network manager the answer is false.
bool NetAutoplay::IsClientsPlayer(uint16_t actor) {
    const Networking::NetworkManager* manager = Networking::NetworkManager::Get();
    if (manager == nullptr) return false;
    for (const Networking::Connection& connection : manager->GetConnections()) {
        if (connection.used && connection.hasPlayer && connection.playerActorId == actor) {
            return true;
        }
    }
    return false;
}

bool NetAutoplay::OnThrowCommand(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventCommandThrowBlockData>();
    // Only a client's throws: the bots throw too.
    if (role == Role::Host && record != nullptr && IsClientsPlayer(record->actorId)) {
        Say("host heard the throw of client's actor %u", record->actorId);
    }
    return false;
}

bool NetAutoplay::OnThrow(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventUpdateThrowBlockData>();
    if (record == nullptr) return false;
    // A host records the block of any client's throw.
    if (role == Role::Host && IsClientsPlayer(record->throwerId)) {
        thrownBlock = record->thrownBlockId;
    }
    // A joiner records only its own throws. The first one it sees stops Update's throw retries
    // until JoinAgain clears throwCameBack.
    if (role != Role::Join || record->throwerId != ownActor) return false;
    thrownBlock = record->thrownBlockId;
    if (!throwCameBack) Say("throw came back for actor %u", record->throwerId);
    throwCameBack = true;
    return false;
}

bool NetAutoplay::OnClientToBot(const EventSystem::IEvent& event) {
    if (const auto* record = event.GetDataAs<Networking::EventClientToBotData>()) {
        Say("client's actor %u handed to a bot", record->playerId);
    }
    return false;
}

bool NetAutoplay::OnTeamVictory(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventUpdateTeamVictoryData>();
    // Only the end of a game that is being played is reported.
    if (playing && record != nullptr) {
        Say("team %u won after %u s of play", record->team, (clock - playingSince) / 1000);
    }
    return false;
}

bool NetAutoplay::OnGameOver(const EventSystem::IEvent& event) {
    const auto* record = event.GetDataAs<EventTypes::EventUpdateGameOverData>();
    if (playing && record != nullptr) Say("game over, winner %u", record->winningTeam);
    // A joiner's game that ends before it started: the join failed, and the
    // game that starts next is the one behind the menus.
    if (realGame && !playing && role == Role::Join) Say("join failed");
    // Flags change only when a real game ended. Otherwise the backdrop game ended, yet actors and
    // thrownBlock are still cleared below.
    if (playing || realGame) {
        playing = false;
        realGame = false;
        ended = true;
    }
    // The actors of the game that ended are gone with it.
    actors.clear();
    thrownBlock = 0xFFFF;
    return false;
}

}  // namespace GameLogicView
