/*
 * Times named sections with a FrameTimer. BeginSection records the name and updates the timer, and
 * EndSection updates it again and adds the delta to that name's total. Report turns those totals
 * into percentages of a given frame time.
 */
#include "app/core/PerfMon.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "INI/IniFile.h"

namespace Utility {

PerfMon& PerfMon::Get() {
    static PerfMon profiler;
    return profiler;
}

PerfMon::PerfMon(FrameTimer frameTimer) : timer(std::move(frameTimer)) {}

bool PerfMon::ReadShowPerfMon(const std::string& configPath) {
    return IniFile::ReadOneValue<unsigned int>(configPath, "CONSOLE", "ShowPerfMon") == 1u;
}

void PerfMon::BeginSection(const std::string& name) {
    if (!enabled) return;
    currentSection = name;
    timer.Update();
}

void PerfMon::EndSection() {
    if (!enabled) return;
    timer.Update();
    // The delta reaches back only to the last Update, which is BeginSection's unless another
    // EndSection came in between. operator[] starts a new name at zero.
    sections[currentSection] += timer.GetDelta();
}

void PerfMon::ClearSections() {
    if (!enabled) return;
    sections.clear();
}

std::string PerfMon::Report(float frameSeconds) const {
    std::string report;
    // A zero frame time would divide by zero: no report.
    if (!(frameSeconds > 0.0f)) return report;
    for (const auto& [name, seconds] : sections) {
        // Adding 0.0 turns a truncated -0 into 0.
        const double percent = std::trunc(seconds * 100.0 / frameSeconds) + 0.0;
        char share[64];
        std::snprintf(share, sizeof share, "%2.0f", percent);
        report += name;
        // Names of 14 characters or more get no padding, so the number follows the name directly.
        if (name.size() < 14) report.append(14 - name.size(), ' ');
        report += share;
        report += '\n';
    }
    return report;
}

}  // namespace Utility
