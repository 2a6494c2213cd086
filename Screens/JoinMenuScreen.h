#pragma once
// The menu in which a player picks a game on the local network to join. The
// client networking turns each host's announcement into
// "LtVEventUpdateServerList"; the screen keeps one row per host, draws them as
// a table over the "ServerBG" button (name, mode, level, players), selects a
// row with the mouse and, when "JoinGame" is clicked, sets up a game view and
// asks the networking to connect to the selected host. "JoinGame" is inert
// while the list is empty.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Screens/MenuScreen.h"
#include "Screens/ServerList.h"
#include "events/EventRegistry.h"
#include "gameviews/TextObj.h"

namespace GameLogicView {

class JoinMenuScreen : public MenuScreen {
public:
    static constexpr const char* kIniPath = "Config/menus/joingamemenu.ini";
    static constexpr std::array<float, 4> kHeaderColour{0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr std::array<float, 4> kSelectedColour{0.85f, 0.0f, 0.0f, 1.0f};
    static constexpr std::array<float, 4> kEvenRowColour{0.0f, 0.55f, 0.0f, 1.0f};
    static constexpr std::array<float, 4> kOddRowColour{0.0f, 0.75f, 0.0f, 1.0f};

    JoinMenuScreen();
    ~JoinMenuScreen() override;

    void Update(uint32_t elapsedMs, bool isTop) override;
    // A release over the list selects the row there (and is handled even
    // below the last row); everything else goes to the buttons.
    bool OnEvent(const EventSystem::IEvent& event) override;

    // "LtVEventUpdateServerList": the host's row, new or refreshed.
    bool OnUpdateServerList(const EventSystem::IEvent& event);
    // "VtVJoinSelectedGame": a real game view, then the connection.
    bool OnJoinSelectedGame(const EventSystem::IEvent& event);

    const ServerList& GetServerList() const { return list; }
    // One shown cell of the table.
    struct Cell {
        std::string text;
        std::array<float, 4> colour;
        float x, y;
    };
    // The header, then each row's name, mode, level and players.
    const std::vector<Cell>& GetTable() const { return table; }

private:
    void PlaceListButtons();
    // The list area's anchor: clicks and the table's texts are placed by it.
    Anchor ListAnchor() const;
    std::vector<Cell> MakeTable() const;
    void ShowTable(std::vector<Cell> cells);

    ServerList list;
    std::vector<Cell> table;
    std::vector<TextObjPtr> texts;
    EventSystem::EventRegistry listeners;
};

}  // namespace GameLogicView
