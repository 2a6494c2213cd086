#pragma once
// Small helpers shared by the fuzz targets.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace FuzzSupport {

// A scratch file of this process in the temp folder, rewritten with the
// input for loaders that only read from a path.
inline std::string WriteScratch(const std::string& stem, const uint8_t* data, size_t size) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vumba_fuzz_" + stem + "_" + std::to_string(getpid())))
                                 .string();
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    return path;
}

// Splits an input into parts at a separator line, so one input can carry
// several files (levels.ini, a bitmap, a palette...).
inline std::vector<std::string> SplitParts(const uint8_t* data, size_t size, size_t count) {
    static const std::string kSeparator = "\n--8<--\n";
    std::vector<std::string> parts;
    const std::string all(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    while (parts.size() + 1 < count) {
        const size_t at = all.find(kSeparator, start);
        if (at == std::string::npos) break;
        parts.push_back(all.substr(start, at - start));
        start = at + kSeparator.size();
    }
    parts.push_back(all.substr(start));
    parts.resize(count);
    return parts;
}

}  // namespace FuzzSupport
