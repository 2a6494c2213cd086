// The join menu on its shipped file: one row per announcing host, rows
// selected with the mouse, the join button inert while nothing is listed, and
// a join that sets up a game view and connects to the selected host.
#include <gtest/gtest.h>

#include <algorithm>

#include "INI/IniFile.h"
#include "Screens/JoinMenuScreen.h"
#include "events/NetworkEvents.h"
#include "input/MouseCursor.h"
#include "platform/net/UdpSocket.h"
#include "tests/Screens/ScreenTestSupport.h"

using namespace GameLogicView;
using namespace ScreenTests;

namespace {

// Each test gets a fresh JoinMenuScreen as a member, built with the fixture before SetUp runs,
// plus a mouse cursor created in SetUp and destroyed in TearDown before the base class tears down.
// The helpers below feed host announcements and cursor releases into that one menu.
class JoinMenuScreenTest : public CleanFlowTest {
protected:
    void SetUp() override {
        CleanFlowTest::SetUp();
        // ReleaseAt moves this cursor by writing its x and y directly, so the pointer has to stay
        // valid until TearDown destroys the cursor.
        cursor = Input::MouseCursor::Create();
    }
    void TearDown() override {
        Input::MouseCursor::Destroy();
        CleanFlowTest::TearDown();
    }

    // Queues a server-list update for address:8003 with the given name, mode, level and player
    // count; the 7 is passed through unchanged. It then ticks the event manager, so the menu's
    // list has the announcement before Announce returns. An address that is announced again
    // updates the row it already has and adds no new row.
    static void Announce(const char* address, const char* name, uint8_t mode, uint8_t level,
                         uint8_t players) {
        sockaddr_in host{};
        Platform::MakeAddress(address, 8003, host);
        EventSystem::SafeQueueEventPtr(std::make_shared<Networking::EventUpdateServerList>(
            name, mode, level, players, 7, host));
        // Without this tick the event would stay queued, and the next check on the list would
        // still see the old contents.
        EventSystem::SafeTickEventManager();
    }
    // Releases an input action with the cursor at (x, y); whether it was handled.
    bool ReleaseAt(float x, float y, const std::string& action = "LEFTCLICK") {
        cursor->x = x;
        cursor->y = y;
        // The menu updates with the cursor at its new place before it handles the release, so the
        // release is judged against that position rather than the previous one.
        menu.Update(16, true);
        return menu.OnEvent(*Released(action));
    }
    // The table is flat with four cells per row, and the first four cells are the header. Row r
    // therefore starts at 4 + 4r; for example, row 1 is cells 8 to 11.
    std::vector<std::string> RowTexts(std::size_t row) const {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < 4; ++i) texts.push_back(menu.GetTable()[4 + row * 4 + i].text);
        return texts;
    }
    // A row's colour is read from its first cell, so row 0 is cell 4 and row 1 is cell 8.
    const std::array<float, 4>& RowColour(std::size_t row) const {
        return menu.GetTable()[4 + row * 4].colour;
    }

    Input::MouseCursor* cursor = nullptr;
    JoinMenuScreen menu;
};

TEST_F(JoinMenuScreenTest, ListsOneRowPerHostWithModeLevelAndPlayers) {
    menu.Update(16, true);
    // With nothing announced, the table holds only the four header cells, and the header uses its
    // own colour.
    ASSERT_EQ(menu.GetTable().size(), 4u);
    EXPECT_EQ(menu.GetTable()[0].text, "NAME");
    EXPECT_EQ(menu.GetTable()[3].text, "PLAYERS");
    EXPECT_EQ(menu.GetTable()[0].colour, JoinMenuScreen::kHeaderColour);

    Announce("127.0.0.2", "First", 0, 0, 1);
    Announce("127.0.0.3", "Second", 1, 3, 2);
    Announce("127.0.0.2", "First again", 1, 1, 3);  // the same host: its row, later values
    menu.Update(16, true);
    // Three announcements from two addresses give two entries. The table then has 4 header cells
    // plus 2 rows of 4, which is 12.
    ASSERT_EQ(menu.GetServerList().Entries().size(), 2u);
    ASSERT_EQ(menu.GetTable().size(), 12u);
    std::string level1, level3;
    // The level column is expected to show each level's loadLevel value from the shipped
    // levels.ini, so the test reads the same file instead of fixing the strings.
    const Utility::IniFile levels("Levels/levels.ini");
    levels.GetValue("level1", "loadLevel", level1);
    levels.GetValue("level3", "loadLevel", level3);
    EXPECT_EQ(RowTexts(0), (std::vector<std::string>{"First again", "Sandbox", level1, "3 / 4"}));
    EXPECT_EQ(RowTexts(1), (std::vector<std::string>{"Second", "Sandbox", level3, "2 / 4"}));
    // The first row starts out selected; the second row shows the odd-row colour.
    EXPECT_EQ(RowColour(0), JoinMenuScreen::kSelectedColour);
    EXPECT_EQ(RowColour(1), JoinMenuScreen::kOddRowColour);
}

TEST_F(JoinMenuScreenTest, ClicksOnTheListSelectRowsAndNothingElse) {
    Announce("127.0.0.2", "First", 0, 0, 1);
    Announce("127.0.0.3", "Second", 0, 0, 1);
    const ServerList& list = menu.GetServerList();
    const std::shared_ptr<Button> highlight = menu.GetButtonMan().FindButton("ServerSelect");
    ASSERT_NE(highlight, nullptr);

    // Each click gives the handled result the release must return and the row that must be
    // selected afterwards. A click that misses a row leaves the previous selection in place.
    struct Click {
        const char* what;
        float x, y;
        const char* action;
        bool handled;
        std::size_t selected;
    };
    // Column 1's x lies inside the list horizontally. BandCentre(n) is the vertical middle of row
    // n's band, so BandCentre(3) falls below the two listed rows.
    const float middle = list.ColumnX(1);
    // Traced in order: row 1 is selected; a right click on row 0 keeps 1; band 3 has no row and
    // keeps 1; row 0 selects 0; row 1 selects 1; x = 0.02 lies outside the list and keeps 1. Every
    // release is reported handled.
    const Click clicks[] = {
        {"second row", middle, list.BandCentre(1), "LEFTCLICK", true, 1},
        {"right button on the first row", middle, list.BandCentre(0), "RIGHTCLICK", true, 1},
        {"below the last row", middle, list.BandCentre(3), "LEFTCLICK", true, 1},
        {"first row", middle, list.BandCentre(0), "LEFTCLICK", true, 0},
        {"second row again", middle, list.BandCentre(1), "LEFTCLICK", true, 1},
        {"outside the list", 0.02f, list.BandCentre(0), "LEFTCLICK", true, 1},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.what);
        EXPECT_EQ(ReleaseAt(click.x, click.y, click.action), click.handled);
        menu.Update(16, true);
        EXPECT_EQ(list.GetSelected(), click.selected);
        EXPECT_EQ(RowColour(click.selected), JoinMenuScreen::kSelectedColour);
        // The highlight covers the band that selects the row.
        EXPECT_FLOAT_EQ(highlight->GetY(), list.BandCentre(click.selected));
    }
    // The loop ends with row 1 selected, so row 0 is back to the even-row colour.
    EXPECT_EQ(RowColour(0), JoinMenuScreen::kEvenRowColour);
}

TEST_F(JoinMenuScreenTest, JoinIsInertUntilAGameIsListedThenConnectsToTheSelectedOne) {
    FlowRecorder recorder;
    // The game view and the connection, in the order they are asked for.
    std::vector<std::string> joinSteps;
    std::vector<sockaddr_in> connects;
    // Both listeners are added under this one registry, so the single RemoveRegistry at the end
    // drops them together.
    EventSystem::EventRegistry joinRecorder;
    EventSystem::EventManager::Get().AddListener(
        EventTypes::EventUpdateInitializeGameView::StaticType(), &joinRecorder,
        [&joinSteps](const EventSystem::IEvent& event) {
            // The step is recorded as the event name plus noLocalPlayer, or 255 when the event has
            // no data of that type.
            const auto* data = event.GetDataAs<EventTypes::EventUpdateInitializeGameViewData>();
            joinSteps.push_back(std::string(event.GetName()) + " " +
                                std::to_string(data ? data->noLocalPlayer : 255));
            return false;
        });
    EventSystem::EventManager::Get().AddListener(
        Networking::EventConnectToServer::StaticType(), &joinRecorder,
        [&joinSteps, &connects](const EventSystem::IEvent& event) {
            const auto* data = event.GetDataAs<Networking::EventConnectToServerData>();
            joinSteps.push_back(event.GetName());
            if (data != nullptr) connects.push_back(data->hostAddress);
            return false;
        });
    const std::shared_ptr<Button> join = menu.GetButtonMan().FindButton("JoinGame");
    ASSERT_NE(join, nullptr);

    // With nothing listed, the join button is static and the ServerSelect highlight is parked
    // above the screen at a negative y.
    menu.Update(16, true);
    EXPECT_TRUE(join->IsStatic());
    EXPECT_LT(menu.GetButtonMan().FindButton("ServerSelect")->GetY(), 0.0f);
    // A release on the inert join button must send nothing at all: neither recorded flow events
    // nor join steps.
    ReleaseAt(join->GetX(), join->GetY());
    EXPECT_TRUE(recorder.Flush().empty());
    EXPECT_TRUE(joinSteps.empty());

    Announce("127.0.0.2", "First", 0, 0, 1);
    Announce("127.0.0.3", "Second", 0, 0, 1);
    // Discards the events produced by the announcements, so the later Flush sees only what the
    // join sends.
    recorder.Flush();
    // Clicking column 0 at band 1 selects the second host, 127.0.0.3.
    ReleaseAt(menu.GetServerList().ColumnX(0), menu.GetServerList().BandCentre(1));
    menu.Update(16, true);
    EXPECT_FALSE(join->IsStatic());
    ReleaseAt(join->GetX(), join->GetY());
    std::vector<std::string> flow = recorder.Flush();
    // Mouse-over effects depend on the hover path of the cursor, so they are dropped. The
    // remaining order is the join request, the click effect, then the game over.
    flow.erase(std::remove(flow.begin(), flow.end(), "VtVCreateEffect UIMouseOver"), flow.end());
    EXPECT_EQ(flow, (std::vector<std::string>{"VtVJoinSelectedGame", "VtVCreateEffect UIMouseClick",
                                              "LtVGameOver 255 0"}));
    // The game view is initialised with 0 before the connection is asked for.
    EXPECT_EQ(joinSteps,
              (std::vector<std::string>{"LtVInitializeGameView 0", "EventConnectToServer"}));
    ASSERT_EQ(connects.size(), 1u);
    sockaddr_in second{};
    Platform::MakeAddress("127.0.0.3", 8003, second);
    EXPECT_EQ(connects[0].sin_addr.s_addr, second.sin_addr.s_addr);
    EXPECT_EQ(connects[0].sin_port, second.sin_port);
    // The listeners capture local vectors by reference, so they must be removed before those
    // locals go out of scope.
    EventSystem::EventManager::Get().RemoveRegistry(&joinRecorder);
}

}  // namespace
