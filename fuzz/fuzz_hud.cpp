// The HUD's settings in a configuration file: its tunables and the pouch's
// curve points, read, laid out and walked as the HUD does each frame.
#include <cstdint>
#include <string>

#include "Screens/HudPouch.h"
#include "Screens/HudScreen.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace GameLogicView;
    const std::string path = FuzzSupport::WriteScratch("hud", data, size);
    const HudScreen::Options options = HudScreen::Options::Read(path);
    HudPouch pouch(path, options.tunables);
    pouch.Load();
    for (int frame = 0; frame < 4; ++frame) pouch.Update(0.25f);

    const std::string text(reinterpret_cast<const char*>(data), size);
    PouchCurve curve;
    curve.Build(PouchCurve::ParsePoints(text));
    for (float s : {-1.0f, 0.0f, 0.5f, curve.GetLength(), 3.0f * curve.GetLength() + 1.0f}) {
        curve.PointAtLength(s);
    }
    return 0;
}
