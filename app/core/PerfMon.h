#pragma once
// A small frame profiler: code marks named sections, the profiler adds up the
// seconds spent in each, and the main loop prints each section's share of the
// frame when [CONSOLE] ShowPerfMon is 1.
#include <map>
#include <string>

#include "app/core/FrameTimer.h"

namespace Utility {

class PerfMon {
public:
    // The program's one profiler, created on first use.
    static PerfMon& Get();

    explicit PerfMon(FrameTimer timer = FrameTimer());

    // True when [CONSOLE] ShowPerfMon of the given file is 1.
    static bool ReadShowPerfMon(const std::string& configPath = "Config/Config.ini");

    // While disabled every call below records nothing.
    void SetEnabled(bool on) { enabled = on; }
    bool IsEnabled() const { return enabled; }

    // There is no nesting: a section begun inside another charges every later
    // EndSection to the inner name, up to the next BeginSection.
    void BeginSection(const std::string& name);
    void EndSection();
    void ClearSections();

    // One line per section in name order: the name padded to 14 characters,
    // then its percentage of the frame (truncated, at least 2 wide). Empty for
    // a frame time that is not above zero.
    std::string Report(float frameSeconds) const;

    // Accumulated seconds per section since the last clear.
    const std::map<std::string, float>& GetSections() const { return sections; }

private:
    FrameTimer timer;
    bool enabled = false;
    std::string currentSection;
    std::map<std::string, float> sections;
};

}  // namespace Utility
