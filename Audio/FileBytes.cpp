/*
 * The size is found by seeking to the end. The file is then read from the start into the vector in
 * a single read.
 */
#include "Audio/FileBytes.h"

#include <cstdio>

namespace Audio {

bool ReadFileBytes(const std::string& filename, std::vector<char>& bytes) {
    std::FILE* file = std::fopen(filename.c_str(), "rb");
    if (file == nullptr) return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        // An empty file gives an empty vector and succeeds without reading.
        ok = size == 0 || std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    return ok;
}

}  // namespace Audio
