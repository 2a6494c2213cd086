// Text-effect scripts: every definition the parser hands over is stored and
// run on a text for a few frames, as the game plays its cues.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "gameviews/TextEffectParser.h"
#include "gameviews/TextMan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace GameLogicView;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    TextMan man;
    std::vector<std::string> names;
    TextEffectParser parser;
    parser.SetCallback([&](const TextEffectSystem& definition) {
        man.AddDefinition(definition);
        names.push_back(definition.name);
    });
    parser.Parse(in);

    for (const std::string& name : names) {
        TextObjPtr text = man.RunOnNewText(name);
        for (int frame = 0; frame < 8 && text && man.IsRunning(*text); ++frame) {
            man.Update(frame * 250);
        }
    }
    man.Clear();
    return 0;
}
