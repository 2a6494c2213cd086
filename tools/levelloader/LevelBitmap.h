#pragma once
// The spawn bitmap of a level: a 24- or 32-bit uncompressed BMP whose pixels
// are the cells of the level (blue = column height, green = palette index,
// red = special place).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GameLogicView {

class LevelLoader;

struct LevelBitmapData {
    static constexpr int32_t kMaxSide = 4096;
    static constexpr std::size_t kFileHeaderSize = 14;
    static constexpr std::size_t kInfoHeaderSize = 40;

    int32_t width = 0;
    int32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t bytesPerPixel = 0;
    uint32_t stride = 0;          // bytes of one row, padded to a multiple of 4
    std::vector<uint8_t> pixels;  // stride * height bytes, row 0 = top row of the image
    // The information header as read, with its height made negative: the
    // buffer is top-down.
    std::array<uint8_t, 44> infoHeader{};
    bool loaded = false;

    // Byte offset of pixel (x, y) in pixels.
    std::size_t Offset(int32_t x, int32_t y) const {
        return static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * bytesPerPixel;
    }
};

class LevelBitmap {
public:
    // Reads the loader's BmpFile into its bitmap fields.
    // fault, when given, receives "<file>: <reason>" on a refusal.
    static bool Load(LevelLoader& loader, std::string* fault = nullptr);
    // Reads path into out. A file that is missing, not a regular file, or whose
    // header does not describe an uncompressed 24- or 32-bit image of 1 to 4096
    // pixels on a side whose rows fit in the file is refused: out is left not
    // loaded and a line "LevelBitmap::Load: ..." is logged.
    static bool Load(const std::string& path, LevelBitmapData& out, std::string* fault = nullptr);
};

}  // namespace GameLogicView
