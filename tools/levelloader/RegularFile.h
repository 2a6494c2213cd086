#pragma once
// Level and object files are read only when they are regular files: an empty
// or wrong name must not open a folder as if it were an empty file.
#include <filesystem>
#include <string>
#include <system_error>

namespace GameLogicView {

inline bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace GameLogicView
