#pragma once
// The two HTML diagnostic logs. Every subsystem reports through these: each
// log is a page with one table row per entry (counter, local time, message),
// styled by a CSS class that follows the entry's level.
#include <cstdarg>
#include <cstddef>
#include <fstream>
#include <string>

namespace Utility {

// Row levels of HtmlLog::Write; any other value is written as LOG_INFO.
enum LogLevel { LOG_INFO = 0, LOG_ALLOC = 1, LOG_RELEASE = 2, LOG_WARNING = 3, LOG_ERROR = 4 };

// A local date and time as the log prints it.
struct LogTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

// Where a log takes its date and time from; tests hand in a fixed clock.
using LogClock = LogTime (*)();
LogTime LocalLogTime();

class HtmlLog {
public:
    // Longest message text of one row; longer messages are cut.
    static constexpr int kMaxMessageLength = 1023;

    // Bytes a log file may reach; past that one last row says so and later
    // rows are dropped, so no flood of rows can fill the disk.
    static constexpr std::size_t kDefaultMaxBytes = 16u * 1024u * 1024u;

    // Opens the file with truncation and writes the page head and the
    // "Log Created" row. A file that cannot be opened drops every row.
    explicit HtmlLog(const std::string& path, LogClock clock = LocalLogTime,
                     std::size_t maxBytes = kDefaultMaxBytes);
    ~HtmlLog();
    HtmlLog(const HtmlLog&) = delete;
    HtmlLog& operator=(const HtmlLog&) = delete;

    // Appends one row; format and arguments follow printf. The message is
    // HTML-escaped, so text such as "a < b" shows as written.
    void Write(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void WriteV(int level, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
    // Writes the "Log End" row and the page tail and closes the file. Rows
    // written after this are dropped; a second call does nothing.
    void Close();

    const std::string& GetPath() const { return path; }
    int GetCounter() const { return counter; }
    std::size_t GetBytesWritten() const { return bytesWritten; }

    // The CSS class of a row level.
    static const char* ClassForLevel(int level);

private:
    void WriteHeader();
    void WriteStyle(const char* className, int paddingLeft, int paddingRight,
                    const char* verticalAlign, const char* textAlign, const char* fontFamily,
                    int backgroundRed, int backgroundGreen, int backgroundBlue, int red, int green,
                    int blue, int fontSize, const char* fontWeight, const char* fontStyle);
    void WriteRow(int level, const char* message);
    void WriteLine(const std::string& line);

    int counter = 0;
    std::string path;
    std::ofstream stream;
    bool enabled = true;
    LogClock clock;
    std::size_t maxBytes;
    std::size_t bytesWritten = 0;
    bool full = false;
};

// "Logs/GfxLog.html": the graphics log, also used by most other code.
// "Logs/networkingLog.html": the networking log.
// Each is opened on first use (creating the Logs folder when it is missing)
// and closed only after every static object of the program has been
// destroyed, so code may log at any point of start-up and shutdown.
HtmlLog& GfxLog();
HtmlLog& NetworkLog();

}  // namespace Utility
