#pragma once
// The one settings object: the user's settings and the game set-up flags that
// the menus fill in and the logic, views, bots and networking read.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/core/UserSettings.h"

namespace GameLogicView {

// Indices of GlobalGameState's one-byte flags.
enum GameFlag : std::size_t {
    FLAG_TEAM = 0,                 // local player's team: 0 Angel, 1 Demon
    FLAG_LEVEL = 1,                // level number 0 to 4
    FLAG_MULTIPLAYER = 2,          // 0 single player, 1 network game
    FLAG_CLIENT = 3,               // 1 when this machine joins another's game, 0 when it hosts
    FLAG_MODE = 4,                 // 0 capture the flag, 1 sandbox
    FLAG_GAME_STARTED = 5,         // a game is running
    FLAG_WINS_TEAM0 = 6,           // games won by team 0 since the program started
    FLAG_WINS_TEAM1 = 7,           // games won by team 1 since the program started
    FLAG_HUMAN_PLAYERS = 8,        // number of human players in the network game
    FLAG_CLIENT_ID_ASSIGNED = 9,   // the host has given this client its id
    FLAG_INVERT_MOUSE_X = 10,      // toggled by the game screen
    FLAG_INVERT_MOUSE_Y = 11,      // from the user's inverty; toggled by the game screen
    FLAG_PAUSED = 12,              // while set the logic runs no processes
    FLAG_LOW_DETAIL = 13,          // from the user's lowdetail
    FLAG_LOW_DETAIL_BATTERY = 14,  // forced by a low battery
    FLAG_SKIP_TUTORIAL = 15,       // from the user's skiptutorial
    FLAG_COUNT = 16
};

class GlobalGameState {
public:
    // The one instance, created on first call (reading the user's settings).
    // Null only when it could not be allocated; the next call tries again.
    static GlobalGameState* Instance();
    // Destroys the instance; the next Instance() creates a fresh one.
    static void Destroy();

    virtual ~GlobalGameState() = default;
    GlobalGameState(const GlobalGameState&) = delete;
    GlobalGameState& operator=(const GlobalGameState&) = delete;

    // Flag access; an index of FLAG_COUNT or more is a programming error and
    // ends the program.
    void SetFlag(std::size_t index, std::uint8_t value);
    bool GetFlag(std::size_t index) const;
    std::uint8_t GetFlagValue(std::size_t index) const;  // for the counters 6, 7 and 8
    // Optional particle effects are skipped while the user chose low detail
    // or a low battery forces it.
    bool IsReducedDetail() const {
        return GetFlag(FLAG_LOW_DETAIL) || GetFlag(FLAG_LOW_DETAIL_BATTERY);
    }

    // Copies the user's preferences into their flags: inverty to 11,
    // lowdetail to 13, skiptutorial to 15. Run again after the options menu
    // has changed the settings.
    void ApplyOptionFlags();

    UserSettings& GetUserSettings() { return userSettings; }
    const UserSettings& GetUserSettings() const { return userSettings; }

private:
    GlobalGameState();

    UserSettings userSettings;
    std::vector<std::uint8_t> flags;
};

}  // namespace GameLogicView
