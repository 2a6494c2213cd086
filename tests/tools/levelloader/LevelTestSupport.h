/*
 * Builds BMP files in memory from a BmpLayout whose header fields can be given any value, writes
 * them to disk, and returns the graphics-log text written after a given point. EncodeBmp writes
 * the 14-byte file header and the 40-byte info header little-endian, then fills the pixel rows
 * from the layout's callback. LogWatch keeps the length of the log at its creation and shows only
 * text beyond that point.
 */
#pragma once
// Helpers of the level-loading tests: spawn bitmaps written byte by byte (so
// that headers can be broken on purpose) and a watch on the graphics log.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/util/ScopedTempDir.h"
#include "tests/util/TempLogFolder.h"

namespace LevelTest {

struct Pixel {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
};

// The defaults describe a valid 1 by 1, 24-bit, uncompressed image; infoSize, bitsPerPixel,
// compression and signature are written exactly as given.
struct BmpLayout {
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bitsPerPixel = 24;
    uint32_t compression = 0;
    uint32_t infoSize = 40;
    char signature[2] = {'B', 'M'};
    int64_t pixelOffset = -1;  // -1: right after the headers
    int64_t truncateTo = -1;   // -1: the whole file
    // Pixel (x, y), y counted from the top row of the image.
    std::function<Pixel(int, int)> pixel = [](int, int) { return Pixel(); };
};

// Writes the low 16 bits little-endian; any higher bits of value are dropped.
inline void PutU16(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value);
    out[at + 1] = static_cast<uint8_t>(value >> 8);
}

inline void PutU32(std::vector<uint8_t>& out, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

inline std::vector<uint8_t> EncodeBmp(const BmpLayout& layout) {
    // For a 24-bit image 3 pixels wide, rowBytes is 9 and the stride pads it to 12, the next
    // multiple of 4.
    const int64_t rowBytes = static_cast<int64_t>(layout.bitsPerPixel) * layout.width / 8;
    const int64_t stride = rowBytes + (4 - rowBytes % 4) % 4;
    const int64_t headerBytes = 14 + 40;
    const int64_t offset = layout.pixelOffset < 0 ? headerBytes : layout.pixelOffset;
    // A negative width or height gives no pixel rows or columns, although the header still records
    // the value as given.
    const int64_t rows = layout.height > 0 ? layout.height : 0;
    const int64_t columns = layout.width > 0 ? layout.width : 0;
    const int64_t pixelBytes = stride > 0 ? stride * rows : 0;
    // The buffer always holds both headers, even when pixelOffset points inside them; with a
    // larger offset, the gap before the pixels stays zero.
    std::vector<uint8_t> out(static_cast<std::size_t>(std::max(offset, headerBytes) + pixelBytes));
    out[0] = static_cast<uint8_t>(layout.signature[0]);
    out[1] = static_cast<uint8_t>(layout.signature[1]);
    PutU32(out, 2, static_cast<uint32_t>(out.size()));
    PutU32(out, 10, static_cast<uint32_t>(offset));
    PutU32(out, 14, layout.infoSize);
    PutU32(out, 18, static_cast<uint32_t>(layout.width));
    PutU32(out, 22, static_cast<uint32_t>(layout.height));
    // Offset 26 holds the plane count, written as 1.
    PutU16(out, 26, 1);
    PutU16(out, 28, layout.bitsPerPixel);
    PutU32(out, 30, layout.compression);
    const int64_t bytesPerPixel = layout.bitsPerPixel / 8;
    // Only depths of 24 bits or more get pixel data; smaller depths leave the pixel area zero, and
    // the fourth byte of a 32-bit pixel stays zero.
    if (bytesPerPixel >= 3) {
        for (int64_t y = 0; y < rows; ++y) {
            // Stored bottom-up.
            const int64_t rowStart = offset + (rows - 1 - y) * stride;
            for (int64_t x = 0; x < columns; ++x) {
                const Pixel p = layout.pixel(static_cast<int>(x), static_cast<int>(y));
                const std::size_t at = static_cast<std::size_t>(rowStart + x * bytesPerPixel);
                // A pixel whose three bytes would not all fit in the buffer is skipped.
                if (at + 2 >= out.size()) continue;
                out[at] = p.blue;
                out[at + 1] = p.green;
                out[at + 2] = p.red;
            }
        }
    }
    // The size field was written before this point, so a truncated file still claims its full
    // length.
    if (layout.truncateTo >= 0 && static_cast<std::size_t>(layout.truncateTo) < out.size()) {
        out.resize(static_cast<std::size_t>(layout.truncateTo));
    }
    return out;
}

inline void WriteBinaryFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// What the graphics log received since the watch was made.
class LogWatch {
public:
    LogWatch() : start(ReadLog().size()) {}
    std::string NewText() const {
        const std::string text = ReadLog();
        // If the log is now shorter than the mark, nothing counts as new.
        return text.size() > start ? text.substr(start) : std::string();
    }
    bool Saw(const std::string& fragment) const {
        return NewText().find(fragment) != std::string::npos;
    }

private:
    // The whole file is read on every call, so each check sees everything written up to that
    // moment.
    static std::string ReadLog() {
        return TestSupport::ReadTextFile(
            (TestSupport::tempLogFolder->Path() / "Logs" / "GfxLog.html").string());
    }
    std::size_t start;
};

}  // namespace LevelTest
