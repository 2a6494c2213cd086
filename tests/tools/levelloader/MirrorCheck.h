#pragma once
// Whether a built level is fair: team 1's half (east, +x) must be the mirror
// image of team 0's (west, -x) about the plane x = 0, z unchanged. Places are
// compared as the game built them, so a designer learns which ones stand off.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/tools/levelloader/BuiltPlaces.h"

namespace LevelTest {

constexpr float kMirrorTolerance = 1e-3f;
// Listing a whole misplaced wall cell by cell helps nobody.
constexpr std::size_t kListedPlaces = 12;

inline bool Near(float a, float b) {
    return std::fabs(a - b) <= kMirrorTolerance;
}

inline bool IsMirrorOf(const PlacedBox& a, const PlacedBox& b) {
    return Near(a.centre.x, -b.centre.x) && Near(a.centre.y, b.centre.y) &&
           Near(a.centre.z, b.centre.z) && Near(a.half.x, b.half.x) && Near(a.half.y, b.half.y) &&
           Near(a.half.z, b.half.z);
}

// The team 0 palette lists and their team 1 counterparts (1 and 2 the teams'
// walls, 4 and 5 their keeps' stone); every other list is neutral.
inline int MirroredList(int list) {
    switch (list) {
        case 1:
            return 2;
        case 2:
            return 1;
        case 4:
            return 5;
        case 5:
            return 4;
        default:
            return list;
    }
}

inline bool IsMirrorOf(const MapColumn& a, const MapColumn& b, int mapWidth) {
    return a.column == mapWidth - 1 - b.column && a.row == b.row && a.top == b.top &&
           a.list == MirroredList(b.list);
}

// The entries of `from` whose mirror image is not among `among`; each entry
// of `among` stands for one entry of `from` only.
template <typename Place, typename Mirrors>
std::vector<Place> WithoutMirror(const std::vector<Place>& from, const std::vector<Place>& among,
                                 Mirrors mirrors) {
    std::vector<bool> taken(among.size(), false);
    std::vector<Place> unmatched;
    for (const Place& place : from) {
        bool found = false;
        for (std::size_t i = 0; i < among.size() && !found; ++i) {
            if (!taken[i] && mirrors(place, among[i])) found = taken[i] = true;
        }
        if (!found) unmatched.push_back(place);
    }
    return unmatched;
}

inline std::vector<PlacedBox> WithoutMirror(const std::vector<PlacedBox>& from,
                                            const std::vector<PlacedBox>& among) {
    return WithoutMirror(from, among,
                         [](const PlacedBox& a, const PlacedBox& b) { return IsMirrorOf(a, b); });
}

// The loader puts a flag's centre 1.5 units east and south of its cell's
// -x,-z corner.
constexpr float kFlagCentreFromCell = 1.5f;

// Where a place stands, with the map cell a designer looks at: the cell a
// flag is drawn on, the cell under a point (a spawn, guard or capture point or
// a bomb spawner stands on its cell's -x,-z corner), and for a part of a level
// object the cell under its -x,-z corner.
inline std::string Describe(const PlacedBox& box, const BuiltPlaces& level, bool flag) {
    char text[200];
    const bool point = box.half.x == 0.0f && box.half.y == 0.0f && box.half.z == 0.0f;
    const double column =
        box.centre.x - (flag ? kFlagCentreFromCell : box.half.x) + level.mapWidth / 2;
    const double row =
        box.centre.z - (flag ? kFlagCentreFromCell : box.half.z) + level.mapHeight / 2;
    if (point) {
        std::snprintf(text, sizeof(text), "(%.2f, %.2f, %.2f) on map column %g, row %g",
                      box.centre.x, box.centre.y, box.centre.z, column, row);
    } else {
        std::snprintf(text, sizeof(text),
                      "box at (%.2f, %.2f, %.2f) sized %g x %g x %g, %s %g, row %g", box.centre.x,
                      box.centre.y, box.centre.z, 2.0 * box.half.x, 2.0 * box.half.y,
                      2.0 * box.half.z,
                      flag ? "drawn on map column" : "its -x,-z corner on map column", column, row);
    }
    return text;
}

inline std::string Describe(const MapColumn& cell, const BuiltPlaces&, bool) {
    return "map column " + std::to_string(cell.column) + ", row " + std::to_string(cell.row) +
           " (palette list " + std::to_string(cell.list) + ", height " + std::to_string(cell.top) +
           ")";
}

template <typename Place>
std::string List(const std::vector<Place>& places, const BuiltPlaces& level, bool flags = false) {
    std::string text;
    for (std::size_t i = 0; i < places.size() && i < kListedPlaces; ++i) {
        text += "\n      " + Describe(places[i], level, flags);
    }
    if (places.size() > kListedPlaces) {
        text += "\n      and " + std::to_string(places.size() - kListedPlaces) + " more";
    }
    return text;
}

// One line of faults per kind of place whose sides do not mirror; empty when
// the level is fair.
inline std::vector<std::string> MirrorFaults(const BuiltPlaces& level) {
    std::vector<std::string> faults;
    const auto teams = [&](const char* kind, const std::vector<PlacedBox>(&places)[2]) {
        const std::vector<PlacedBox> west = WithoutMirror(places[0], places[1]);
        const std::vector<PlacedBox> east = WithoutMirror(places[1], places[0]);
        if (west.empty() && east.empty()) return;
        const bool flags = &places == &level.flags;
        std::string fault = kind;
        if (!west.empty()) {
            fault += "\n    team 0's without a mirror among team 1's:" + List(west, level, flags);
        }
        if (!east.empty()) {
            fault += "\n    team 1's without a mirror among team 0's:" + List(east, level, flags);
        }
        faults.push_back(fault);
    };
    const auto neutral = [&](const char* kind, const std::vector<PlacedBox>& places) {
        const std::vector<PlacedBox> alone = WithoutMirror(places, places);
        if (!alone.empty())
            faults.push_back(std::string(kind) + " without a mirror:" + List(alone, level));
    };
    const auto columns = [&](const char* kind, const std::vector<MapColumn>& cells) {
        const int width = level.mapWidth;
        const std::vector<MapColumn> alone = WithoutMirror(
            cells, cells,
            [width](const MapColumn& a, const MapColumn& b) { return IsMirrorOf(a, b, width); });
        if (!alone.empty()) {
            faults.push_back(std::string(kind) +
                             " whose mirrored cell (column width - 1 - column, the other team's "
                             "list) differs:" +
                             List(alone, level));
        }
    };
    teams("flags", level.flags);
    teams("capture points", level.capturePoints);
    teams("capture gate parts", level.gateParts);
    teams("spawn points", level.spawnPoints);
    teams("guard points", level.guardPoints);
    neutral("bomb spawners", level.bombSpawners);
    neutral("level object parts", level.objectParts);
    columns("solid columns", level.solidColumns);
    columns("breakable columns", level.breakableColumns);
    return faults;
}

inline std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n  " + line;
    return text;
}

// How the breakable blocks as laid share the two halves: by where each
// block's centre lies, and by volume cut at x = 0.
struct HalfShares {
    int blocks[2] = {0, 0};  // west, east
    int onTheMiddle = 0;
    double volume[2] = {0.0, 0.0};
};

inline HalfShares ShareOfHalves(const std::vector<PlacedBox>& blocks) {
    HalfShares shares;
    for (const PlacedBox& b : blocks) {
        if (b.centre.x < 0.0f) {
            ++shares.blocks[0];
        } else if (b.centre.x > 0.0f) {
            ++shares.blocks[1];
        } else {
            ++shares.onTheMiddle;
        }
        const double area = 4.0 * b.half.y * b.half.z;
        const double left = b.centre.x - b.half.x;
        const double right = b.centre.x + b.half.x;
        shares.volume[0] += area * std::max(0.0, std::min(right, 0.0) - left);
        shares.volume[1] += area * std::max(0.0, right - std::max(left, 0.0));
    }
    return shares;
}

}  // namespace LevelTest
