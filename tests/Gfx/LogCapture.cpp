#include "tests/Gfx/LogCapture.h"

#include <cstdarg>
#include <cstdio>

#include "util/HtmlLog.h"

namespace TestSupport {

std::vector<LogRow>& LogRows() {
    static std::vector<LogRow> rows;
    return rows;
}

void ClearLog() {
    LogRows().clear();
}

int CountLog(const std::string& fragment) {
    int count = 0;
    for (const auto& row : LogRows())
        if (row.text.find(fragment) != std::string::npos) ++count;
    return count;
}

int FindLog(const std::string& fragment) {
    for (size_t i = 0; i < LogRows().size(); ++i)
        if (LogRows()[i].text.find(fragment) != std::string::npos) return static_cast<int>(i);
    return -1;
}

std::string DumpLog() {
    std::string all;
    for (const auto& row : LogRows()) all += std::to_string(row.level) + ": " + row.text + "\n";
    return all;
}

}  // namespace TestSupport

// The test binary is linked with --wrap for HtmlLog::Write, so every row the
// code under test writes lands here instead of in a log file.
extern "C" void __wrap__ZN7Utility7HtmlLog5WriteEiPKcz(Utility::HtmlLog*, int level,
                                                       const char* format, ...) {
    char text[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    TestSupport::LogRows().push_back({level, text});
}
