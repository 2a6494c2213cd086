// Checks every effect file of a folder: it must parse, and each of its code
// blocks, as the device compiles it, must pass glslangValidator.
// Usage: gfx_effect_glsl <glslangValidator> <scratch folder> <effects folder>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gfx/EffectFile.h"

// Returns 2 for bad arguments. Files and code blocks are counted together in checked, and a file
// that fails to parse is not looked into further.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <glslangValidator> <scratch> <effects>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const std::string validator = argv[1];
    const fs::path scratch = argv[2];
    fs::create_directories(scratch);
    int checked = 0, failed = 0;
    for (const auto& entry : fs::directory_iterator(argv[3])) {
        // Only regular files ending in .fx are checked; folders and other files are skipped
        // without counting.
        if (!entry.is_regular_file() || entry.path().extension() != ".fx") continue;
        Platform::EffectDescription effect;
        std::string errors;
        ++checked;
        if (!Platform::ParseEffectFile(entry.path().string(), effect, errors)) {
            std::fprintf(stderr, "%s\n", errors.c_str());
            ++failed;
            continue;
        }
        for (const auto& code : effect.code) {
            ++checked;
            // The scratch file is named after the effect file and the block. Its .vert or .frag
            // extension is how glslangValidator picks the shader stage.
            fs::path file = scratch / (entry.path().stem().string() + "_" + code.name +
                                       (code.vertex ? ".vert" : ".frag"));
            std::ofstream(file) << Platform::BuildGlslSource(effect, code);
            // Both paths are quoted so folders with spaces reach the shell as one argument each.
            std::string command = "\"" + validator + "\" \"" + file.string() + "\"";
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "%s: code block %s fails glslangValidator\n",
                             entry.path().string().c_str(), code.name.c_str());
                ++failed;
            }
        }
    }
    std::printf("effect files and code blocks checked: %d, failing: %d\n", checked, failed);
    // A folder with no effect files also fails, since checked must be above zero.
    return failed == 0 && checked > 0 ? 0 : 1;
}
