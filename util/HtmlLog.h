#pragma once
// The two HTML diagnostic logs. Every subsystem reports through these.
#include <string>

namespace Utility {

// Row levels of HtmlLog::Write.
enum LogLevel { LOG_INFO = 0, LOG_ALLOC = 1, LOG_RELEASE = 2, LOG_WARNING = 3, LOG_ERROR = 4 };

class HtmlLog {
public:
    explicit HtmlLog(const std::string& path);
    ~HtmlLog();
    HtmlLog(const HtmlLog&) = delete;
    HtmlLog& operator=(const HtmlLog&) = delete;

    // Appends one row; format and arguments follow printf.
    void Write(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void Close();

private:
    std::string path;
};

// "Logs/GfxLog.html": the graphics log, also used by most other code.
HtmlLog& GfxLog();
// "Logs/networkingLog.html".
HtmlLog& NetworkLog();

}  // namespace Utility
