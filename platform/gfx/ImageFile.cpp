/*
 * Decodes image files into top-row-first RGBA through stb_image and writes RGBA pixels out as PNG
 * through stb_image_write, both compiled into this file as static functions.
 */
#include "platform/gfx/ImageFile.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace Platform {

bool LoadImageFile(const std::string& file, std::vector<uint8_t>& rgba, int& width, int& height,
                   std::string* error) {
    int channels = 0;
    // Asking for 4 channels makes stb convert any source to RGBA; channels receives the file's own
    // count.
    stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        // The user-message build gives readable reasons; a null reason falls back to a fixed text.
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unreadable image";
        return false;
    }
    rgba.assign(pixels, pixels + static_cast<size_t>(width) * height * 4);
    stbi_image_free(pixels);
    return true;
}

bool WritePngFile(const std::string& file, const std::vector<uint8_t>& rgba, int width,
                  int height) {
    // The buffer must hold width * height * 4 bytes; the row stride passed to stb is width * 4.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4)
        return false;
    return stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace Platform
