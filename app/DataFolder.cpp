/*
 * Locates the game data by looking for two marker files. It tries the explicit folder alone when
 * one is given, otherwise the start folder, and then the executable's folder and each one above it
 * up to the root.
 */
#include "app/DataFolder.h"

#include <filesystem>
#include <system_error>

namespace GameLogicView {

namespace fs = std::filesystem;

bool IsDataFolder(const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code error;
    const fs::path root(folder);
    // The error_code overloads report a missing or unreadable path as false instead of throwing.
    return fs::is_regular_file(root / "Config" / "Config.ini", error) &&
           fs::is_regular_file(root / "Levels" / "levels.ini", error);
}

std::string FindDataFolder(const std::string& explicitFolder, const std::string& startFolder,
                           const std::string& executablePath) {
    if (!explicitFolder.empty()) return IsDataFolder(explicitFolder) ? explicitFolder : "";
    if (IsDataFolder(startFolder)) return startFolder;
    if (executablePath.empty()) return "";
    std::error_code error;
    // weakly_canonical resolves a relative or symlinked executable path. On failure it yields an
    // empty path, whose parent is empty too, so the loop never runs.
    fs::path folder = fs::weakly_canonical(fs::path(executablePath), error).parent_path();
    while (!folder.empty()) {
        if (IsDataFolder(folder.string())) return folder.string();
        // At the root, parent_path returns the root itself, so without this check the loop would
        // never end.
        if (folder == folder.root_path()) break;
        folder = folder.parent_path();
    }
    return "";
}

std::string MissingDataMessage(const std::string& explicitFolder, const std::string& startFolder) {
    std::string message =
        "Vumba cannot find its game data (Config/Config.ini and Levels/levels.ini)";
    if (!explicitFolder.empty()) {
        message += " in " + explicitFolder + ".";
    } else {
        message += " in " + startFolder + " or above the program's folder.";
    }
    message +=
        " Start the game from the folder that holds Config/ and Levels/, or name that folder "
        "with --data FOLDER or the VUMBA_DATA environment variable.";
    return message;
}

}  // namespace GameLogicView
