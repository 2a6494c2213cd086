/*
 * Parses a BMP file into LevelBitmapData by hand: the 14-byte file header and 40-byte information
 * header are read in one go, then the signature, sizes, depth and compression are checked against
 * the file's real length, and each padded pixel row is copied into a top-down buffer. Every
 * refusal goes through Refuse, which logs and fills the optional fault text. out is reset at the
 * start and replaced only at the end, so it stays not loaded after any refusal. The loader
 * overload routes the loader's BmpFile and bitmap fields through the path overload.
 */
#include "tools/levelloader/LevelBitmap.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

#include "tools/levelloader/LevelLoader.h"
#include "util/HtmlLog.h"

namespace GameLogicView {

namespace {

constexpr uint16_t kBitmapSignature = 0x4D42;  // "BM"
constexpr uint32_t kUncompressed = 0;

// BMP stores multi-byte fields little-endian; assembling them by shifts makes the host's byte
// order irrelevant.
uint16_t ReadU16(const uint8_t* bytes) {
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t ReadU32(const uint8_t* bytes) {
    return static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
           (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Reading the 32 bits as signed keeps a negative height (a top-down bitmap) negative, so the
// height check refuses it.
int32_t ReadS32(const uint8_t* bytes) {
    return static_cast<int32_t>(ReadU32(bytes));
}

// Stores value little-endian; used to write the negated height into the kept header.
void WriteS32(uint8_t* bytes, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
}

bool Refuse(const std::string& path, const char* reason, std::string* fault) {
    Utility::GfxLog().Write(Utility::LOG_ERROR, "LevelBitmap::Load: %s: %s", path.c_str(), reason);
    if (fault != nullptr) *fault = path + ": " + reason;
    return false;
}

}  // namespace

bool LevelBitmap::Load(LevelLoader& loader, std::string* fault) {
    return Load(loader.GetBmpFile(), loader.GetBitmap(), fault);
}

bool LevelBitmap::Load(const std::string& path, LevelBitmapData& out, std::string* fault) {
    out = LevelBitmapData();
    const auto refuse = [&path, fault](const char* reason) {
        return Refuse(path, reason, fault);
    };

    std::error_code error;
    if (path.empty()) return refuse("no bitmap file named");
    // The error_code overloads report failure through error instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) return refuse("not a readable file");
    const uint64_t fileSize = std::filesystem::file_size(path, error);
    if (error) return refuse("not a readable file");
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return refuse("could not be opened");

    uint8_t headers[LevelBitmapData::kFileHeaderSize + LevelBitmapData::kInfoHeaderSize];
    if (!in.read(reinterpret_cast<char*>(headers), sizeof(headers))) {
        return refuse("file is shorter than its headers");
    }
    const uint8_t* fileHeader = headers;
    const uint8_t* infoHeader = headers + LevelBitmapData::kFileHeaderSize;

    if (ReadU16(fileHeader) != kBitmapSignature) return refuse("not a BMP file");
    // Offsets follow the BMP layout: pixel data offset at byte 10 of the file header; width at 4,
    // height at 8, bit count at 14 and compression at 16 of the information header.
    const uint64_t pixelOffset = ReadU32(fileHeader + 10);
    const uint64_t infoSize = ReadU32(infoHeader);
    const int32_t width = ReadS32(infoHeader + 4);
    const int32_t height = ReadS32(infoHeader + 8);
    const uint32_t bitsPerPixel = ReadU16(infoHeader + 14);
    const uint32_t compression = ReadU32(infoHeader + 16);

    // A larger information header, such as a V4 or V5 one, is accepted; only its first 40 bytes
    // are kept.
    if (infoSize < LevelBitmapData::kInfoHeaderSize ||
        LevelBitmapData::kFileHeaderSize + infoSize > fileSize) {
        return refuse("information header size is wrong");
    }
    if (width < 1 || width > LevelBitmapData::kMaxSide) {
        return refuse("width is not 1 to 4096");
    }
    if (height < 1 || height > LevelBitmapData::kMaxSide) {
        return refuse("height is not 1 to 4096 (top-down bitmaps are not read)");
    }
    if (bitsPerPixel != 24 && bitsPerPixel != 32) {
        return refuse("bit depth is not 24 or 32");
    }
    if (compression != kUncompressed) return refuse("compressed bitmaps are not read");

    // Row size before padding: 24 bits and width 5 give 15 bytes, which the next line pads to a
    // stride of 16.
    const uint64_t rowBytes = static_cast<uint64_t>(bitsPerPixel) * width / 8;
    // The outer % 4 makes the padding 0 when the row is already aligned, so 16 bytes stay 16.
    const uint64_t stride = rowBytes + (4 - rowBytes % 4) % 4;
    const uint64_t pixelBytes = stride * static_cast<uint64_t>(height);
    // Width and height are capped at 4096 by now, so these 64-bit products and sums cannot
    // overflow.
    if (pixelOffset < LevelBitmapData::kFileHeaderSize + infoSize) {
        return refuse("pixel data offset points into the headers");
    }
    // pixelOffset is checked against fileSize first, so the unsigned subtraction cannot wrap.
    if (pixelOffset > fileSize || pixelBytes > fileSize - pixelOffset) {
        return refuse("pixel rows do not fit in the file");
    }

    LevelBitmapData data;
    data.width = width;
    data.height = height;
    data.bitsPerPixel = bitsPerPixel;
    data.bytesPerPixel = bitsPerPixel / 8;
    data.stride = static_cast<uint32_t>(stride);
    std::memcpy(data.infoHeader.data(), infoHeader, LevelBitmapData::kInfoHeaderSize);

    // Rows are stored bottom-up; the buffer is top-down.
    data.pixels.resize(pixelBytes);
    in.seekg(static_cast<std::streamoff>(pixelOffset));
    // The file's first row is the image's bottom, so reading in file order fills buffer row height
    // - 1 first and counts up to row 0.
    for (int32_t row = height - 1; row >= 0; --row) {
        char* target = reinterpret_cast<char*>(data.pixels.data() + data.Offset(0, row));
        if (!in.read(target, static_cast<std::streamsize>(stride))) {
            return refuse("pixel rows could not be read");
        }
    }

    // The kept header now declares a negative height, agreeing with the buffer's top-down order.
    WriteS32(data.infoHeader.data() + 8, -height);
    data.loaded = true;
    // Only a fully read bitmap replaces out.
    out = std::move(data);
    return true;
}

}  // namespace GameLogicView
