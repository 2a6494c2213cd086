// Effect files: the parser and the GLSL text it builds from what it parsed.
#include <cstdint>
#include <string>

#include "platform/gfx/EffectFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Platform::EffectDescription effect;
    std::string errors;
    if (!Platform::ParseEffect(text, "fuzz.fx", effect, errors)) return 0;
    for (const Platform::EffectCode& code : effect.code) {
        (void)Platform::BuildGlslSource(effect, code);
    }
    return 0;
}
