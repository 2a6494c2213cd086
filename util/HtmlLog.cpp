/*
 * Writes an HTML diagnostic page row by row. The constructor emits the head, the CSS classes and a
 * date row; Write and WriteV format one message into a row through WriteRow, and Close adds the
 * last row and the page tail. WriteLine is the only writer to the file: it flushes each line and
 * adds its size to bytesWritten, which WriteV checks against maxBytes before any row. Two
 * process-wide logs are created on first use and closed by a destructor-attribute function at
 * process end.
 */
#include "util/HtmlLog.h"

#include <time.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Utility {

namespace {

const char* const kTableStart =
    "<TABLE WIDTH = 50% BORDER=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\">";

// Replaces only <, > and &. A message of 1023 '&' characters grows to 5115, within the 6 bytes per
// character that the row reserve allows.
std::string EscapeHtml(const char* text) {
    std::string escaped;
    for (const char* c = text; *c != '\0'; ++c) {
        switch (*c) {
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '&':
                escaped += "&amp;";
                break;
            default:
                escaped += *c;
                break;
        }
    }
    return escaped;
}

std::string Number(int value) {
    return std::to_string(value);
}

}  // namespace

LogTime LocalLogTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    LogTime time;
    // tm counts years from 1900 and months from 0, hence the offsets; a tv_nsec of 999999999 gives
    // millisecond 999.
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    time.millisecond = static_cast<int>(now.tv_nsec / 1000000);
    return time;
}

// A null clock falls back to LocalLogTime, so WriteRow calls clock() without a check. The steps
// follow page order: open, title, styles, body and first table, date row, then a second table that
// holds every later row, then the first row.
HtmlLog::HtmlLog(const std::string& logPath, LogClock logClock, std::size_t maxLogBytes)
    : path(logPath), clock(logClock != nullptr ? logClock : LocalLogTime), maxBytes(maxLogBytes) {
    stream.open(path, std::ios::out | std::ios::trunc);
    WriteLine("<HTML><HEAD><TITLE>" + EscapeHtml(path.c_str()) + "</TITLE>");
    WriteHeader();
    WriteLine(std::string("</head><body>") + kTableStart);
    const LogTime today = clock();
    WriteLine("<TR><TD class = \"LOG_HEADER\">LOG BEGIN :: DATE." + Number(today.month) + "." +
              Number(today.day) + "." + Number(today.year) + "</TD></TR><TR></TR>");
    WriteLine(std::string("</TABLE> ") + kTableStart);
    // Goes through Write, so it becomes row 1 and falls under the size limit like any other row.
    Write(LOG_ALLOC, "Log Created");
}

HtmlLog::~HtmlLog() {
    Close();
}

const char* HtmlLog::ClassForLevel(int level) {
    switch (level) {
        case LOG_ALLOC:
            return "LOG_ALLOC";
        case LOG_RELEASE:
            return "LOG_RELEASE";
        case LOG_WARNING:
            return "LOG_WARNING";
        case LOG_ERROR:
            return "LOG_ERROR";
        default:
            return "LOG_INFO";
    }
}

void HtmlLog::WriteHeader() {
    WriteLine("<style type=\"text/css\">");
    WriteLine("body { background-color: rgb(255,255,255); }");
    WriteLine("pre { margin: 0px 0px 0px 0px; }");
    WriteStyle("LOG_INFO", 5, 5, "top", "left", "courier", 220, 220, 220, 0, 0, 0, 12, "normal",
               "normal");
    WriteStyle("LOG_WARNING", 5, 5, "top", "left", "courier", 180, 180, 180, 128, 0, 0, 12,
               "normal", "italic");
    WriteStyle("LOG_ERROR", 5, 5, "top", "left", "courier", 180, 180, 180, 255, 0, 0, 13, "bold",
               "normal");
    WriteStyle("LOG_HEADER", 0, 0, "top", "center", "courier", 255, 255, 255, 0, 0, 0, 13, "bold",
               "normal");
    WriteStyle("LOG_COUNTER", 0, 0, "top", "left", "courier", 255, 255, 255, 100, 100, 100, 12,
               "normal", "normal");
    // LOG_TIME passes -1 as background red, so WriteStyle writes no background-color line for it.
    WriteStyle("LOG_TIME", 0, 0, "top", "center", "courier", -1, 0, 0, 70, 70, 70, 12, "normal",
               "italic");
    WriteStyle("LOG_ALLOC", 5, 5, "top", "left", "courier", 220, 220, 220, 0, 223, 0, 12, "normal",
               "normal");
    WriteStyle("LOG_RELEASE", 5, 5, "top", "left", "courier", 220, 220, 220, 220, 175, 0, 12,
               "normal", "normal");
    WriteLine("</style>");
}

void HtmlLog::WriteStyle(const char* className, int paddingLeft, int paddingRight,
                         const char* verticalAlign, const char* textAlign, const char* fontFamily,
                         int backgroundRed, int backgroundGreen, int backgroundBlue, int red,
                         int green, int blue, int fontSize, const char* fontWeight,
                         const char* fontStyle) {
    WriteLine(std::string(".") + className);
    WriteLine("{");
    WriteLine("padding-left: " + Number(paddingLeft) + "px;");
    WriteLine("padding-right: " + Number(paddingRight) + "px;");
    WriteLine(std::string("vertical-align: ") + verticalAlign + ";");
    WriteLine(std::string("text-align: ") + textAlign + ";");
    WriteLine(std::string("font-family: ") + fontFamily + ";");
    // A red of -1 means the class has no background of its own.
    if (backgroundRed >= 0) {
        WriteLine("background-color: rgb(" + Number(backgroundRed) + "," + Number(backgroundGreen) +
                  "," + Number(backgroundBlue) + ");");
    }
    WriteLine("color: rgb(" + Number(red) + "," + Number(green) + "," + Number(blue) + ");");
    WriteLine("font-size: " + Number(fontSize) + "px;");
    WriteLine(std::string("font-weight: ") + fontWeight + ";");
    WriteLine(std::string("font-style: ") + fontStyle + ";");
    WriteLine("}");
}

// Collects the variable arguments for WriteV, which callers holding their own va_list call
// directly.
void HtmlLog::Write(int level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteV(level, format, args);
    va_end(args);
}

void HtmlLog::WriteV(int level, const char* format, va_list args) {
    if (!enabled || full) return;
    // Room for this row at its longest (every character escaped), the limit
    // row, the end row and the page tail.
    static constexpr std::size_t kReserve = 6 * (kMaxMessageLength + 1) + 2048;
    // kReserve is 6 * 1024 + 2048 = 8192 bytes. With the default limit of 16777216 the check trips
    // once bytesWritten passes 16769024, and setting full keeps the limit row to one.
    if (bytesWritten + kReserve > maxBytes) {
        full = true;
        const std::string limit = "Log size limit of " + std::to_string(maxBytes) +
                                  " bytes reached: later rows are dropped";
        WriteRow(LOG_ERROR, limit.c_str());
        return;
    }
    char message[kMaxMessageLength + 1] = "";
    // vsnprintf stops at 1023 characters and always terminates the buffer. A null format or an
    // encoding error leaves the message empty, but the row is still written.
    if (format != nullptr && std::vsnprintf(message, sizeof message, format, args) < 0) {
        message[0] = '\0';
    }
    WriteRow(level, message);
}

void HtmlLog::WriteRow(int level, const char* message) {
    const std::string className = HtmlLog::ClassForLevel(level);
    const LogTime now = clock();
    // Incremented before the row is built, so the first row shows [1] and GetCounter equals the
    // number of rows written.
    ++counter;

    // Time parts are not zero-padded: 9 h 5 min 3 s 7 ms prints as 9::5::3::7.
    WriteLine("<TR class=\"" + className + "\">" +                                     //
              "<TD class=\"LOG_COUNTER\"><pre>[" + Number(counter) + "]</pre></TD>" +  //
              "<TD class=\"LOG_TIME\"><pre>" + Number(now.hour) + "::" + Number(now.minute) + "::" +
              Number(now.second) + "::" + Number(now.millisecond) + "</pre></TD>" + "<TD class=\"" +
              className + "\"><pre>" + EscapeHtml(message) + "</pre></TD>" + "</TR>");
}

void HtmlLog::Close() {
    // enabled turns false at the end, so a later call, such as the destructor's after an explicit
    // Close, does nothing.
    if (!enabled) return;
    WriteRow(LOG_RELEASE, "Log End");  // the reserve holds it
    WriteLine("");
    WriteLine("</TABLE></pre></body></HTML>");
    stream.close();
    enabled = false;
}

void HtmlLog::WriteLine(const std::string& line) {
    stream << line << '\n';
    // Flushing each line keeps the file readable up to its last row even when Close never runs.
    stream.flush();
    // The +1 counts the newline.
    bytesWritten += line.size() + 1;
}

namespace {

// The program's two logs. They are created on first use and deliberately never
// destroyed, so a static object that logs from its destructor still finds them.
HtmlLog* processLogs[2] = {nullptr, nullptr};

HtmlLog* OpenProcessLog(int slot, const char* path) {
    std::error_code ignored;
    // An error is ignored; if the folder cannot be made, the file fails to open and the log drops
    // its rows.
    std::filesystem::create_directories("Logs", ignored);
    // Storing the pointer in processLogs is what lets CloseProcessLogs reach the log.
    processLogs[slot] = new HtmlLog(path);
    return processLogs[slot];
}

// Functions marked as destructors run after every static destructor and atexit
// handler of the program, so the "Log End" row really is the last one.
__attribute__((destructor)) void CloseProcessLogs() {
    for (HtmlLog* log : processLogs) {
        if (log != nullptr) log->Close();
    }
}

}  // namespace

HtmlLog& GfxLog() {
    // The function-local static is initialised once, on the first call, and C++ makes that
    // initialisation thread-safe; later calls return the same log.
    static HtmlLog* const log = OpenProcessLog(0, "Logs/GfxLog.html");
    return *log;
}

HtmlLog& NetworkLog() {
    static HtmlLog* const log = OpenProcessLog(1, "Logs/networkingLog.html");
    return *log;
}

}  // namespace Utility
