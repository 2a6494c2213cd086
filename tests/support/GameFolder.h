// Helpers for tests that start the built game as a process of its own.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace TestSupport {

// Generous: a sanitizer build starts slowly on a busy machine.
constexpr std::chrono::seconds kProcessPatience{60};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fills `folder` with links to the repository root's entries (the game's data)
// but not its Logs, build tree or git folder, so a game started there writes
// its logs and takes its single-instance lock apart from every other copy.
inline void MirrorGameData(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(fs::current_path())) {
        const std::string name = entry.path().filename().string();
        if (name == "Logs" || name == "build" || name == ".git") continue;
        fs::create_symlink(entry.path(), folder / name);
    }
}

}  // namespace TestSupport
