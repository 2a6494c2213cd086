#pragma once
// The join menu's list of announced games: one row per host address, in the
// order first heard, a selected row, and the table's layout within the list
// area (the "ServerBG" button). The list is bounded, and the rows drawn,
// clicked and highlighted use the same bands, so a row is hit where it shows.
#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "events/NetworkEvents.h"

namespace GameLogicView {

struct ServerListEntry {
    std::string name;
    uint8_t mode = 0;  // 0 capture the flag, otherwise sandbox
    uint8_t level = 0;
    uint8_t players = 0;
    uint32_t word = 0;
    sockaddr_in address{};
};

class ServerList {
public:
    // Games kept at most; later announcements of new hosts are ignored.
    static constexpr std::size_t kMaxEntries = 8;
    // Table geometry in window fractions.
    static constexpr float kRowHeight = 0.1f;
    static constexpr float kBandOffset = 0.04f;
    static constexpr float kColumns[4] = {0.02f, 0.22f, 0.41f, 0.72f};

    // The list area: centre and half-extents of "ServerBG".
    void SetArea(float x, float y, float extX, float extY);

    // An announcement: overwrites the row of the same host address, else
    // appends one while there is room. True when the list holds it.
    bool Update(const Networking::EventUpdateServerListData& record);

    // The row whose band holds y, if the point is strictly inside the area.
    // `inside` tells whether the point is in the list area at all.
    std::optional<std::size_t> RowAt(float x, float y, bool& inside) const;
    // A click: selects the row under the point; true when the point was in
    // the list area (a click there is consumed even below the last row).
    bool Click(float x, float y);

    // Rows that fit in the area below the header.
    std::size_t VisibleRows() const;
    // Top edge of row i's band, and the centre of the band (the highlight).
    float BandTop(std::size_t row) const;
    float BandCentre(std::size_t row) const { return BandTop(row) + kRowHeight * 0.5f; }
    // Texts are centred on their line: the header's in the band above row
    // 0, each row's in its band.
    float HeaderY() const { return BandTop(0) - kRowHeight * 0.5f; }
    float RowTextY(std::size_t row) const { return BandCentre(row); }
    float ColumnX(std::size_t column) const { return left + kColumns[column]; }

    const std::vector<ServerListEntry>& Entries() const { return entries; }
    std::size_t GetSelected() const { return selected; }
    const ServerListEntry* Selected() const {
        return selected < entries.size() ? &entries[selected] : nullptr;
    }

    // "CTF" or "Sandbox"; the level's name from Levels/levels.ini
    // ([level<digit>] loadLevel, empty when none); "n / 4".
    static std::string ModeText(uint8_t mode);
    static std::string LevelText(uint8_t level, const std::string& levelsIni = "Levels/levels.ini");
    static std::string PlayersText(uint8_t players);

private:
    std::vector<ServerListEntry> entries;
    std::size_t selected = 0;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

}  // namespace GameLogicView
