/*
 * Tests ProfileIni, which loads an ini file once and answers integer and string lookups by section
 * and key, falling back to a default. Also tested are the free GetPrivateProfileInt and
 * GetPrivateProfileString, which take the file path, and ParseLeadingDouble. The fixture writes a
 * fresh file for each test.
 */
#include "platform/ProfileIni.h"
#include "tests/TempPath.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <string>

namespace {

class ProfileIniTest : public ::testing::Test {
protected:
    // The file is written in binary mode so its CRLF endings reach the parser unchanged. The
    // second section uses LF only, and one key has spaces around both its name and its value.
    void SetUp() override {
        path = TestSupport::UniqueTempPath("profile_ini_test", ".ini");
        std::ofstream file(path, std::ios::binary);
        file << "; settings for the test\r\n"
                "[A*]\r\n"
                "  ClearanceHeight = 2 \r\n"
                "ClimbPenalty=2.5f\r\n"
                "Negative=-7\r\n"
                "Trailing=12abc\r\n"
                "Word=abc\r\n"
                "Empty=\r\n"
                "Huge=99999999999\r\n"
                "Quoted=\"hello there\"\r\n"
                "[Bot]\n"
                "BotSight=abc\n"
                "ClearanceHeight=9\n";
    }
    std::string path;
};

// Sections and keys match regardless of case. Leading digits are read ("12abc" gives 12). A word
// with no digits gives 0, not the default. An empty value, a missing key or a missing section
// gives the default. A value too large for an int gives 2147483647.
TEST_F(ProfileIniTest, IntegersReadAsTheProfileFunctionsDo) {
    Platform::ProfileIni ini(path);
    ASSERT_TRUE(ini.IsLoaded());
    struct Case {
        const char* section;
        const char* key;
        int expected;
    } cases[] = {
        {"A*", "ClearanceHeight", 2},
        {"a*", "clearanceheight", 2},   // case does not matter
        {"Bot", "ClearanceHeight", 9},  // sections keep keys apart
        {"A*", "Negative", -7},
        {"A*", "Trailing", 12},
        {"A*", "Word", 0},
        {"A*", "Empty", 55},  // empty value: the default
        {"A*", "Huge", 2147483647},
        {"A*", "Missing", 55},
        {"Nowhere", "ClearanceHeight", 55},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.GetInt(c.section, c.key, 55), c.expected) << c.section << " " << c.key;
}

// "2.5f" stays as text. Surrounding quotes are removed. A size of 6 yields five characters, one
// place being kept as for a terminator, and a size of 0 yields an empty string even for the
// default.
TEST_F(ProfileIniTest, StringsAreTrimmedUnquotedAndCutToTheBuffer) {
    Platform::ProfileIni ini(path);
    EXPECT_EQ(ini.GetString("A*", "ClimbPenalty", "x", 32), "2.5f");
    EXPECT_EQ(ini.GetString("A*", "Quoted", "x", 32), "hello there");
    EXPECT_EQ(ini.GetString("A*", "Quoted", "x", 6), "hello");
    EXPECT_EQ(ini.GetString("A*", "Missing", "1.732f", 32), "1.732f");
    EXPECT_EQ(ini.GetString("A*", "Missing", "1.732f", 0), "");
}

// The last check reads the fixture's file through the free function, so a path alone is enough to
// load it.
TEST_F(ProfileIniTest, AMissingFileGivesEveryDefault) {
    const std::string missing = ::testing::TempDir() + "no_such_settings.ini";
    EXPECT_FALSE(Platform::ProfileIni(missing).IsLoaded());
    EXPECT_EQ(Platform::GetPrivateProfileInt("A*", "MaxSearches", 3, missing), 3);
    EXPECT_EQ(Platform::GetPrivateProfileString("A*", "ClimbPenalty", "1.732f", 32, missing),
              "1.732f");
    EXPECT_EQ(Platform::GetPrivateProfileInt("A*", "ClearanceHeight", 0, path), 2);
}

// Leading spaces are skipped and an exponent is read ("1e2x" gives 100). Text with no number, such
// as "abc", "" or "+-1", gives 0.
TEST(ParseLeadingDouble, ReadsTheLongestLeadingNumber) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"1.732f", 1.732}, {"2.5f", 2.5}, {"  -3.25", -3.25}, {"+4", 4.0},  {".5", 0.5},
        {"1e2x", 100.0},   {"abc", 0.0},  {"", 0.0},          {"+-1", 0.0}, {"7.", 7.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Platform::ParseLeadingDouble(c.text), c.expected) << c.text;
}

// The current name is copied because the pointer setlocale returns may be overwritten by the next
// call. The first locale name the system accepts is kept; if none is accepted, the test runs in
// the current locale. The previous locale is restored before the checks.
TEST(ParseLeadingDouble, ReadsThePointWhateverTheProcessLocale) {
    // Where a locale with a decimal comma exists, it is switched on: the
    // settings file still means 2.5 by "2.5", and "2,5" stays 2.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    for (const char* comma : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, comma)) break;
    const double point = Platform::ParseLeadingDouble("2.5");
    const double comma = Platform::ParseLeadingDouble("2,5");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_DOUBLE_EQ(point, 2.5);
    EXPECT_DOUBLE_EQ(comma, 2.0);
}

}  // namespace
