// The join menu's list of games: one row per host address, bounded, and rows
// that are clicked and highlighted where they are drawn.
#include <gtest/gtest.h>

#include <string>

#include "INI/IniFile.h"
#include "Screens/ServerList.h"
#include "platform/net/UdpSocket.h"

using GameLogicView::ServerList;

namespace {

Networking::EventUpdateServerListData Announcement(const char* address, uint8_t players,
                                                   uint8_t mode = 0, uint8_t level = 0) {
    sockaddr_in host{};
    Platform::MakeAddress(address, 8003, host);
    return Networking::EventUpdateServerListData("Vumba", mode, level, players, 7, host);
}

// The list area of a menu: centre (0.5, 0.5), half-extents (0.4, 0.35).
ServerList MakeList() {
    ServerList list;
    list.SetArea(0.5f, 0.5f, 0.4f, 0.35f);
    return list;
}

}  // namespace

TEST(ServerListTest, KeepsOneRowPerHostAddressInArrivalOrder) {
    ServerList list = MakeList();
    EXPECT_TRUE(list.Update(Announcement("127.0.0.2", 1)));
    EXPECT_TRUE(list.Update(Announcement("127.0.0.3", 2)));
    EXPECT_TRUE(list.Update(Announcement("127.0.0.2", 3, 1, 4)));  // the later values
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_EQ(list.Entries()[0].players, 3);
    EXPECT_EQ(list.Entries()[0].mode, 1);
    EXPECT_EQ(list.Entries()[0].level, 4);
    EXPECT_EQ(list.Entries()[1].players, 2);
}

TEST(ServerListTest, HoldsNoMoreRowsThanItsAreaShows) {
    ServerList list = MakeList();
    ASSERT_GT(list.VisibleRows(), 0u);
    ASSERT_LE(list.VisibleRows(), ServerList::kMaxEntries);
    for (int host = 0; host < 40; ++host) {
        list.Update(Announcement(("127.0.1." + std::to_string(host + 1)).c_str(), 1));
    }
    EXPECT_EQ(list.Entries().size(), list.VisibleRows());
    // The last band still ends inside the area.
    EXPECT_LE(list.BandTop(list.VisibleRows()), 0.85f + 1e-4f);
}

TEST(ServerListTest, ClicksSelectTheRowDrawnThereAndTheHighlightCoversIt) {
    ServerList list = MakeList();
    list.Update(Announcement("127.0.0.2", 1));
    list.Update(Announcement("127.0.0.3", 1));
    for (std::size_t row = 0; row < 2; ++row) {
        // Each row's texts and its highlight lie in the band that selects it.
        EXPECT_GT(list.RowTextY(row), list.BandTop(row));
        EXPECT_LT(list.RowTextY(row), list.BandTop(row + 1));
        EXPECT_GT(list.BandCentre(row), list.BandTop(row));
        EXPECT_LT(list.BandCentre(row), list.BandTop(row + 1));
    }
    struct Click {
        float x, y;
        bool consumed;
        std::size_t selected;
    };
    const Click clicks[] = {
        {0.5f, list.RowTextY(1) + 0.01f, true, 1},  // the second row
        {0.5f, list.BandCentre(0), true, 0},
        {0.5f, list.BandTop(3) + 0.01f, true, 0},  // below the last row: nothing
        {0.95f, list.BandCentre(1), false, 0},     // outside the list
    };
    for (const Click& click : clicks) {
        EXPECT_EQ(list.Click(click.x, click.y), click.consumed) << click.y;
        EXPECT_EQ(list.GetSelected(), click.selected) << click.y;
    }
    ASSERT_NE(list.Selected(), nullptr);
    EXPECT_EQ(list.Selected()->address.sin_port, htons(8003));
}

TEST(ServerListTest, ShowsModeLevelAndPlayers) {
    EXPECT_EQ(ServerList::ModeText(0), "CTF");
    EXPECT_EQ(ServerList::ModeText(1), "Sandbox");
    EXPECT_EQ(ServerList::PlayersText(2), "2 / 4");
    std::string shipped;
    Utility::IniFile("Levels/levels.ini").GetValue("level3", "loadLevel", shipped);
    EXPECT_FALSE(shipped.empty());
    EXPECT_EQ(ServerList::LevelText(3), shipped);
    EXPECT_EQ(ServerList::LevelText(12), "");
    EXPECT_EQ(ServerList::LevelText(9), "");  // no such section
}
