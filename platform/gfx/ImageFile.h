#pragma once
// Image files: decoding (PNG, JPEG, BMP, TGA through stb_image) and PNG writing.
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

// Top row first, 4 bytes (r, g, b, a) a pixel. False when the file cannot be
// read or decoded; error then says why.
bool LoadImageFile(const std::string& file, std::vector<uint8_t>& rgba, int& width, int& height,
                   std::string* error = nullptr);

bool WritePngFile(const std::string& file, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace Platform
