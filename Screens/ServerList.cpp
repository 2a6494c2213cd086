/*
 * Keeps the join menu's announced games and maps points to rows. SetArea must run before rows are
 * counted, added or hit, since the row bands, VisibleRows and the capacity check in Update all
 * come from the area's edges. Update matches entries by the host's IPv4 address alone, so the same
 * address with another port replaces the old row.
 */
#include "Screens/ServerList.h"

#include "INI/IniFile.h"

namespace GameLogicView {

void ServerList::SetArea(float x, float y, float extX, float extY) {
    left = x - extX;
    top = y - extY;
    right = x + extX;
    bottom = y + extY;
}

bool ServerList::Update(const Networking::EventUpdateServerListData& record) {
    ServerListEntry entry;
    entry.name = record.gameName;
    entry.mode = record.mode;
    entry.level = record.level;
    entry.players = record.players;
    entry.word = record.socketHandle;
    entry.address = record.hostAddress;
    for (ServerListEntry& known : entries) {
        if (known.address.sin_addr.s_addr == record.hostAddress.sin_addr.s_addr) {
            known = entry;
            return true;
        }
    }
    // An append needs room under both kMaxEntries and the rows the area shows. Before SetArea
    // every edge is 0, so VisibleRows is 0 and nothing is appended.
    if (entries.size() >= kMaxEntries || entries.size() >= VisibleRows()) return false;
    entries.push_back(entry);
    return true;
}

std::size_t ServerList::VisibleRows() const {
    const float below = bottom - BandTop(0);
    // The epsilon keeps a quotient that lands just under a whole number from losing a row. An area
    // 0.5 below the first band's top gives 5 rows, not 4.
    return below > 0.0f ? static_cast<std::size_t>(below / kRowHeight + 1e-4f) : 0;
}

float ServerList::BandTop(std::size_t row) const {
    return top + kBandOffset + (row + 1) * kRowHeight;
}

std::optional<std::size_t> ServerList::RowAt(float x, float y, bool& inside) const {
    inside = left < x && x < right && top < y && y < bottom;
    if (!inside) return std::nullopt;
    for (std::size_t row = 0; row < entries.size(); ++row) {
        if (BandTop(row) < y && y < BandTop(row + 1)) return row;
    }
    return std::nullopt;
}

bool ServerList::Click(float x, float y) {
    bool inside = false;
    if (const std::optional<std::size_t> row = RowAt(x, y, inside)) selected = *row;
    return inside;
}

std::string ServerList::ModeText(uint8_t mode) {
    return mode == 0 ? "CTF" : "Sandbox";
}

std::string ServerList::LevelText(uint8_t level, const std::string& levelsIni) {
    if (level > 9) return "";
    const std::string section = std::string("level") + static_cast<char>('0' + level);
    std::string name;
    Utility::IniFile(levelsIni).GetValue(section, "loadLevel", name);
    return name;
}

std::string ServerList::PlayersText(uint8_t players) {
    return std::to_string(players) + " / 4";
}

}  // namespace GameLogicView
