#pragma once
// The game's recorded frame lengths (bench/logic/game_frame_ms.txt), which the
// logic benchmark and the match-length tool replay.
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace BenchLogic {

// Whole milliseconds per frame, one a line; lines starting with '#' are notes.
// An unreadable file gives none.
inline std::vector<int> ReadFrameTrace(const std::string& path) {
    std::vector<int> lengths;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') continue;
        const int ms = std::atoi(line.c_str());
        if (ms > 0) lengths.push_back(ms);
    }
    return lengths;
}

}  // namespace BenchLogic
