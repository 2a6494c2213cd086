#pragma once
// Font files registered with the process (like the system's font table) and
// fonts made from them by face name, through FreeType. Sprites batch screen
// drawing for text.
#include <memory>
#include <string>

#include "platform/gfx/DeviceResources.h"

namespace Platform {

// Registers a font file; returns the number of faces it holds, 0 when the
// file is no font FreeType can read. Each registration needs one removal.
int AddFontResource(const std::string& file);
// False when the file was not registered.
bool RemoveFontResource(const std::string& file);

enum : int { FW_NORMAL = 400, FW_BOLD = 700 };

struct FontDesc {
    int height = 0;  // pixels
    int weight = FW_NORMAL;
    bool italic = false;
    std::string faceName;
    std::string file;  // the registered file the face comes from
};

class DeviceFont {
public:
    DeviceFont(DevicePtr device, FontDesc desc);
    ~DeviceFont();
    DeviceFont(const DeviceFont&) = delete;
    DeviceFont& operator=(const DeviceFont&) = delete;
    const FontDesc& GetDesc() const { return desc; }
    Result OnLostDevice() { return Result::Ok; }
    Result OnResetDevice() { return Result::Ok; }

private:
    DevicePtr device;
    FontDesc desc;
};

// A font of a registered family; fails when no registered file holds it.
Result CreateFont(const DevicePtr& device, int height, int width, int weight, int mipLevels,
                  bool italic, const std::string& faceName, std::shared_ptr<DeviceFont>& out);

class DeviceSprite {
public:
    explicit DeviceSprite(DevicePtr device);
    Result OnLostDevice() { return Result::Ok; }
    Result OnResetDevice() { return Result::Ok; }

private:
    DevicePtr device;
};

Result CreateSprite(const DevicePtr& device, std::shared_ptr<DeviceSprite>& out);

}  // namespace Platform
