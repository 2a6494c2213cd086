// Placeholder until the HTML writer lands: rows go nowhere yet.
#include "util/HtmlLog.h"

namespace Utility {

HtmlLog::HtmlLog(const std::string& p) : path(p) {}
HtmlLog::~HtmlLog() = default;
void HtmlLog::Write(int, const char*, ...) {}
void HtmlLog::Close() {}

HtmlLog& GfxLog() {
    static HtmlLog log("Logs/GfxLog.html");
    return log;
}

HtmlLog& NetworkLog() {
    static HtmlLog log("Logs/networkingLog.html");
    return log;
}

}  // namespace Utility
