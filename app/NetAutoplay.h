#pragma once
// Unattended network play for scripted runs of the game: with VUMBA_AUTOPLAY
// set to "host" the game hosts a network game at once, as the start menu's
// multiplayer start does; with "join" it joins the first game it hears of,
// as the join menu's first row would, and throws a block once it plays.
// What happens is printed on standard output ("autoplay: ..." lines), and the
// actors as this side knows them are written to Logs/actors.txt each second,
// so a script can compare the two sides.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "events/EventRegistry.h"
#include "events/IEvent.h"
#include "util/GeometryVector.h"

namespace GameLogicView {

class NetAutoplay {
public:
    enum class Role { Host, Join };

    // The autoplay the environment asks for, or null.
    static std::unique_ptr<NetAutoplay> FromEnvironment();

    explicit NetAutoplay(Role role, std::string actorsPath = "Logs/actors.txt");
    NetAutoplay(const NetAutoplay&) = delete;
    NetAutoplay& operator=(const NetAutoplay&) = delete;

    // Once per frame, after the logic's update.
    void Update(int ms);

    const std::map<uint16_t, Geometry::Vector3>& GetActors() const { return actors; }

private:
    void Start();
    void WriteActors() const;
    void Listen(const EventSystem::EventType& type,
                bool (NetAutoplay::*handler)(const EventSystem::IEvent&));
    bool OnServerListed(const EventSystem::IEvent& event);
    bool OnJoinConfirmed(const EventSystem::IEvent& event);
    bool OnInitializeGameView(const EventSystem::IEvent& event);
    bool OnStartGame(const EventSystem::IEvent& event);
    bool OnCreate(const EventSystem::IEvent& event);
    bool OnDelete(const EventSystem::IEvent& event);
    bool OnMove(const EventSystem::IEvent& event);
    bool OnThrowCommand(const EventSystem::IEvent& event);
    bool OnThrow(const EventSystem::IEvent& event);
    bool OnClientToBot(const EventSystem::IEvent& event);
    bool OnGameOver(const EventSystem::IEvent& event);

    Role role;
    std::string actorsPath;
    bool started = false;
    bool joining = false;
    // A real game (not the one behind the menus) is being set up.
    bool realGame = false;
    bool playing = false;
    bool throwCameBack = false;
    uint16_t ownActor = 0xFFFF;
    uint32_t clock = 0;
    uint32_t lastThrow = 0;
    uint32_t lastWrite = 0;
    std::map<uint16_t, Geometry::Vector3> actors;
    EventSystem::EventRegistry registry;
};

}  // namespace GameLogicView
