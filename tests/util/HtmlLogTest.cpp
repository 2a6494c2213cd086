/*
 * Tests the HTML log writer: each log appends numbered table rows to a file, with a time cell and
 * a message cell whose class follows the level. The clock can be passed in, so most tests use
 * FixedTime to make the output exact and compare it with a golden file after replacing the file
 * path with a placeholder. Other tests cover truncation of long messages, the size cap, writes
 * after Close, an unwritable path, and process-wide logs that must still accept rows from static
 * destructors, which needs a separate process.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <sstream>
#include <vector>

#include "tests/util/ScopedTempDir.h"
#include "util/HtmlLog.h"

using TestSupport::ReadTextFile;
using Utility::HtmlLog;

namespace {

// A fixed clock, so the date and time cells are the same on every run.
Utility::LogTime FixedTime() {
    Utility::LogTime time;
    time.year = 2024;
    time.month = 3;
    time.day = 7;
    time.hour = 9;
    time.minute = 5;
    time.second = 3;
    time.millisecond = 7;
    return time;
}

// Splits on newlines; a last line without a newline is still kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Searching resumes after the inserted text, so a replacement that contains the pattern is not
// replaced again.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

class HtmlLogTest : public ::testing::Test {
protected:
    TestSupport::ScopedTempDir dir;
    // dir is declared first, so it already exists when file is built from it.
    std::string file = dir.File("log.html");
};

// The inner scope destroys the log before the file is read, so its closing rows are present. The
// log's own path appears in the page and differs with each temp folder, so it becomes @PATH@
// before comparing.
TEST_F(HtmlLogTest, PageMatchesTheGoldenFile) {
    {
        HtmlLog log(file, FixedTime);
        log.Write(Utility::LOG_INFO, "Loaded %d blocks in %.2f ms", 12, 3.5);
        log.Write(Utility::LOG_WARNING, "Gfx::Load: <missing> texture & no fallback");
    }
    const std::string golden = ReadTextFile("tests/util/data/HtmlLogGolden.html");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReplaceAll(ReadTextFile(file), file, "@PATH@"), golden);
}

// Levels outside the five known ones fall back to LOG_INFO. The opening row takes number 1 and
// each write one more, so seven writes leave the counter at 8.
TEST_F(HtmlLogTest, LevelsMapToTheirClasses) {
    const std::pair<int, const char*> cases[] = {
        {Utility::LOG_INFO, "LOG_INFO"},
        {Utility::LOG_ALLOC, "LOG_ALLOC"},
        {Utility::LOG_RELEASE, "LOG_RELEASE"},
        {Utility::LOG_WARNING, "LOG_WARNING"},
        {Utility::LOG_ERROR, "LOG_ERROR"},
        {7, "LOG_INFO"},
        {-1, "LOG_INFO"},
    };
    HtmlLog log(file, FixedTime);
    for (const auto& [level, className] : cases) {
        SCOPED_TRACE(level);
        log.Write(level, "level %d", level);
        // Rows reach the file as they are written, so its last line is the row just written.
        const std::string row = Lines(ReadTextFile(file)).back();
        const std::string quoted = std::string("\"") + className + "\"";
        EXPECT_EQ(row.rfind("<TR class=" + quoted + ">", 0), 0u) << row;
        EXPECT_NE(row.find("<TD class=" + quoted + "><pre>level " + std::to_string(level) +
                           "</pre></TD></TR>"),
                  std::string::npos)
            << row;
    }
    EXPECT_EQ(log.GetCounter(), 8);
}

TEST_F(HtmlLogTest, LiveClockFillsTheDateAndTimeCells) {
    {
        HtmlLog log(file);
        log.Write(Utility::LOG_ERROR, "Windows Initialization Failed??");
    }
    const std::string text = ReadTextFile(file);
    EXPECT_TRUE(
        std::regex_search(text, std::regex("LOG BEGIN :: DATE\\.\\d{1,2}\\.\\d{1,2}\\.\\d{4}"
                                           "</TD></TR><TR></TR>\n")));
    EXPECT_TRUE(std::regex_search(
        text, std::regex("<TR class=\"LOG_ERROR\"><TD class=\"LOG_COUNTER\"><pre>\\[2\\]</pre></TD>"
                         "<TD class=\"LOG_TIME\"><pre>\\d{1,2}::\\d{1,2}::\\d{1,2}::\\d{1,3}"
                         "</pre></TD><TD class=\"LOG_ERROR\"><pre>Windows Initialization "
                         "Failed\\?\\?</pre></TD></TR>\n")));
}

// The message is cut to kMaxMessageLength characters, so the trailing '<' is lost and only x's
// remain.
TEST_F(HtmlLogTest, LongMessagesAreCut) {
    const std::string longText(5000, 'x');
    HtmlLog log(file, FixedTime);
    log.Write(Utility::LOG_INFO, "%s<", longText.c_str());
    const std::string row = Lines(ReadTextFile(file)).back();
    const std::string cell = "<TD class=\"LOG_INFO\"><pre>";
    const std::size_t start = row.find(cell) + cell.size();
    EXPECT_EQ(row.substr(start), std::string(HtmlLog::kMaxMessageLength, 'x') + "</pre></TD></TR>");
}

// Close writes the end row once; a later write and a second Close add nothing, and the counter
// stays at 2, the opening and closing rows.
TEST_F(HtmlLogTest, RowsAfterCloseAreDropped) {
    HtmlLog log(file, FixedTime);
    log.Close();
    const std::string closed = ReadTextFile(file);
    log.Write(Utility::LOG_INFO, "too late");
    log.Close();
    EXPECT_EQ(ReadTextFile(file), closed);
    EXPECT_EQ(log.GetCounter(), 2);
}

// With a 64 KiB cap and rows of the longest kind, writing stops well before 1000 rows. The file
// stays within the cap yet more than half full, with the limit notice four lines from the end, Log
// End three, and the closing tags last.
TEST_F(HtmlLogTest, StopsAtItsSizeCapWithARowSayingSoAndAClosedPage) {
    constexpr std::size_t kCap = 64 * 1024;
    const std::string escaped(HtmlLog::kMaxMessageLength, '&');  // the longest row there is
    {
        HtmlLog log(file, FixedTime, kCap);
        for (int i = 0; i < 1000; ++i) log.Write(Utility::LOG_ERROR, "%s", escaped.c_str());
        EXPECT_LT(log.GetCounter(), 1000);
    }
    const std::string text = ReadTextFile(file);
    EXPECT_LE(text.size(), kCap);
    EXPECT_GT(text.size(), kCap / 2);
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_NE(lines[lines.size() - 4].find("Log size limit of 65536 bytes reached"),
              std::string::npos);
    EXPECT_NE(lines[lines.size() - 3].find("Log End"), std::string::npos);
    EXPECT_EQ(lines.back(), "</TABLE></pre></body></HTML>");
}

// A path whose folder does not exist is not created; writes and Close then do nothing.
TEST_F(HtmlLogTest, UnwritableFileIsIgnored) {
    HtmlLog log(dir.File("missing/folder/log.html"), FixedTime);
    log.Write(Utility::LOG_ERROR, "nobody reads this");
    log.Close();
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

// Logs from the destructor of a static object that was created before the log.
// With logs destroyed in reverse order of creation this would write into a
// destroyed object.
struct LogsWhenDestroyed {
    // Runs after the network log was first used, so the log must still accept the row at this
    // point of shutdown.
    ~LogsWhenDestroyed() { Utility::NetworkLog().Write(Utility::LOG_RELEASE, "late shutdown row"); }
};

// Runs in the child process: it moves into the temp folder so the logs land in its Logs subfolder,
// creates the static object before either log is used, and leaves through std::exit so static
// destructors run. If chdir fails, _Exit(2) ends at once with a code the test does not accept.
void RunProgramAndExit(const std::string& folder) {
    if (chdir(folder.c_str()) != 0) std::_Exit(2);
    static LogsWhenDestroyed lateLogger;
    Utility::GfxLog().Write(Utility::LOG_INFO, "graphics row");
    Utility::NetworkLog().Write(Utility::LOG_INFO, "network row");
    std::exit(0);
}

// The threadsafe death-test style starts the test binary again for the child, which then runs this
// test from its beginning. The folder travels through an environment variable so parent and child
// agree on it, and only the parent owns the temporary directory.
TEST(ProcessLogsTest, OpenOnFirstUseAndCloseAfterEveryStaticObject) {
    // The program runs in a fresh process, started again from this test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* const kFolderVariable = "VUMBA_PROCESS_LOG_TEST_DIR";
    std::optional<TestSupport::ScopedTempDir> dir;
    std::string folder;
    if (const char* inherited = std::getenv(kFolderVariable)) {
        folder = inherited;
    } else {
        dir.emplace();
        folder = dir->Path().string();
        setenv(kFolderVariable, folder.c_str(), 1);
    }
    EXPECT_EXIT(RunProgramAndExit(folder), ::testing::ExitedWithCode(0), "");
    // Removed so a later run of this test in the same process makes a fresh folder.
    unsetenv(kFolderVariable);

    // The title holds the log's relative path; the graphics row comes just before the Log End row,
    // numbered 3 after the opening row and one write, followed by the closing tags.
    const std::vector<std::string> gfx = Lines(ReadTextFile(folder + "/Logs/GfxLog.html"));
    ASSERT_GE(gfx.size(), 4u);
    EXPECT_EQ(gfx[0], "<HTML><HEAD><TITLE>Logs/GfxLog.html</TITLE>");
    EXPECT_NE(gfx[gfx.size() - 4].find("graphics row"), std::string::npos);
    EXPECT_NE(gfx[gfx.size() - 3].find("[3]</pre></TD>"), std::string::npos);
    EXPECT_NE(gfx[gfx.size() - 3].find("Log End"), std::string::npos);
    EXPECT_EQ(gfx.back(), "</TABLE></pre></body></HTML>");

    const std::vector<std::string> net = Lines(ReadTextFile(folder + "/Logs/networkingLog.html"));
    ASSERT_GE(net.size(), 5u);
    EXPECT_NE(net[net.size() - 5].find("network row"), std::string::npos);
    // The row from the static destructor sits before Log End, so the network log was closed only
    // after that destructor ran.
    EXPECT_NE(net[net.size() - 4].find("late shutdown row"), std::string::npos);
    EXPECT_NE(net[net.size() - 3].find("Log End"), std::string::npos);
    EXPECT_EQ(net.back(), "</TABLE></pre></body></HTML>");
}

}  // namespace
