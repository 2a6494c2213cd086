#pragma once
// Reads a whole sound file into memory.
#include <string>
#include <vector>

namespace Audio {

// False when the file cannot be opened or read.
bool ReadFileBytes(const std::string& filename, std::vector<char>& bytes);

}  // namespace Audio
