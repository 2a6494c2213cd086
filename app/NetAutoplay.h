#pragma once
// Unattended network play for scripted runs of the game, through the menus:
// with VUMBA_AUTOPLAY set to "host" it clicks Start in the main menu, chooses
// network play in the start menu and starts; with "join" it clicks Join Game,
// chooses the second side in the join menu's side group (the host's person
// keeps the start menu's first side, so the two play against each other),
// selects the first game the join menu lists and joins it, throws a block
// once it plays, and says when it is back in the main menu after the game.
// With VUMBA_AUTOPLAY_LEVEL set to a level number, a host steps the start
// menu's level group to that level before it starts. Both say when a team
// has won and after how many seconds of play (game time). With
// VUMBA_AUTOPLAY_LEAVE_AFTER set to a number of seconds, a joiner quits to the
// main menu through the pause menu once it has played that long, and joins
// again at once (once). With VUMBA_AUTOPLAY_WIN_AFTER set to a number of
// seconds, a host's side captures every flag it plays for that long after a
// client's player joined its game (through the score, as a capture does), so
// scripted runs end a game without waiting for the bots. A join that ends
// before its game starts is reported as failed. Clicks are the mouse's:
// the cursor is put on the button and the left button's release goes to the top screen. What
// happens is printed on standard output ("autoplay: ..." lines), and the actors as this side knows
// them are written to Logs/actors.txt each second, what the players hold to Logs/holdings.txt
// (NetHoldings.h), so a script can compare the two sides; a host also writes
// the match as its logic has it to Logs/match.txt (NetAutoplayMatch.h).
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "events/EventRegistry.h"
#include "events/IEvent.h"
#include "util/GeometryVector.h"

namespace GameLogicView {

class BaseGameLogic;
class HumanGameView;

class NetAutoplay {
public:
    enum class Role { Host, Join };

    // The autoplay the environment asks for, or null.
    static std::unique_ptr<NetAutoplay> FromEnvironment();

    explicit NetAutoplay(Role role, std::string actorsPath = "Logs/actors.txt",
                         std::string holdingsPath = "Logs/holdings.txt");
    // A joiner quits to the main menu after playing this long (ms) and joins
    // again; 0: it stays.
    void LeaveAfter(uint32_t ms) { leaveAfter = ms; }
    // A host chooses this level in the start menu; negative: the shown one.
    void ChooseLevel(int number) { level = number; }
    // A host's side wins this long (ms) after a client's player joined; 0:
    // the game is played out.
    void WinAfter(uint32_t ms) { winAfter = ms; }
    NetAutoplay(const NetAutoplay&) = delete;
    NetAutoplay& operator=(const NetAutoplay&) = delete;

    // Once per frame, after the logic's update; `view` is the human view
    // whose menus it uses (none: it only listens), `logic` the one running.
    void Update(int ms, HumanGameView* view, BaseGameLogic* logic = nullptr);

    const std::map<uint16_t, Geometry::Vector3>& GetActors() const { return actors; }

private:
    // The next menu step, when the top screen is the one it waits for.
    void UseMenus(HumanGameView& view);
    // Quits to the main menu through the pause menu, as a person does.
    void Leave(HumanGameView& view);
    // Back in the main menu after leaving: the next join starts from scratch.
    void JoinAgain();
    // A host's scripted win (WinAfter), once it is due.
    void WinWhenDue(BaseGameLogic* logic);
    void WriteActors() const;
    void WriteHoldings(const HumanGameView* view, BaseGameLogic* logic) const;
    void Listen(const EventSystem::EventType& type,
                bool (NetAutoplay::*handler)(const EventSystem::IEvent&));
    bool OnJoinConfirmed(const EventSystem::IEvent& event);
    bool OnInitializeGameView(const EventSystem::IEvent& event);
    bool OnStartGame(const EventSystem::IEvent& event);
    bool OnCreate(const EventSystem::IEvent& event);
    bool OnDelete(const EventSystem::IEvent& event);
    bool OnMove(const EventSystem::IEvent& event);
    // The player of one of a host's clients (the bots are not).
    static bool IsClientsPlayer(uint16_t actor);
    bool OnThrowCommand(const EventSystem::IEvent& event);
    bool OnThrow(const EventSystem::IEvent& event);
    bool OnClientToBot(const EventSystem::IEvent& event);
    bool OnGameOver(const EventSystem::IEvent& event);
    bool OnTeamVictory(const EventSystem::IEvent& event);

    Role role;
    std::string actorsPath;
    std::string holdingsPath;
    std::string matchPath;
    // Menu steps done: host 0 main menu, 1 start menu, 2 started; join 0
    // main menu, 1 join menu, 2 joined.
    int step = 0;
    // A real game (not the one behind the menus) is being set up.
    bool realGame = false;
    bool playing = false;
    bool throwCameBack = false;
    // The network game ended; the game behind the main menu started again.
    bool ended = false;
    bool backdropStarted = false;
    bool saidBack = false;
    uint16_t ownActor = 0xFFFF;
    // The block of the last throw by this client (a host: by any client).
    uint16_t thrownBlock = 0xFFFF;
    uint32_t clock = 0;
    uint32_t frames = 0;
    uint32_t framesAtStart = 0;
    uint32_t lastThrow = 0;
    uint32_t lastWrite = 0;
    uint32_t leaveAfter = 0;
    uint32_t winAfter = 0;
    // When a client's player was first seen in this game; 0: not yet.
    uint32_t clientSince = 0;
    bool won = false;
    int level = -1;
    uint32_t playingSince = 0;
    uint32_t lastPause = 0;
    bool left = false;
    std::map<uint16_t, Geometry::Vector3> actors;
    EventSystem::EventRegistry registry;
};

}  // namespace GameLogicView
