/*
 * Checks how IniFile turns a file into entries, one per line, each holding its section, key,
 * value, comment and raw text, and how lookups, ToString and copies then work from those entries.
 * The fixture writes the given text to a file in a temporary directory and loads it, so every test
 * reads through the file path. The cases cover single lines, sections spanning keys, exact
 * lookups, Windows line endings, the final line break, missing files, rebuilding text and
 * independent copies.
 */
#include <gtest/gtest.h>

#include "INI/IniFile.h"
#include "tests/util/ScopedTempDir.h"

using Utility::IniFile;

namespace {

// Each Load writes to the same test.ini in the fixture's directory, so a later call replaces the
// earlier file's text before it is read.
class IniFileParseTest : public ::testing::Test {
protected:
    IniFile Load(const std::string& text) {
        const std::string file = dir.File("test.ini");
        TestSupport::WriteTextFile(file, text);
        return IniFile(file);
    }

    TestSupport::ScopedTempDir dir;
};

// Expected fields of the entry parsed from one line; hasComment is checked separately from
// comment, so a line with no remark and one with an empty remark can be told apart.
struct LineCase {
    const char* line;
    const char* section;
    const char* key;
    const char* value;
    bool hasComment;
    const char* comment;
};

TEST_F(IniFileParseTest, EachLineBecomesOneEntry) {
    const LineCase cases[] = {
        {"ThrowSpeed = 25.5 # metres per second", "LOGIC", "ThrowSpeed", "25.5", true,
         "metres per second"},
        {"[LOGIC]", "LOGIC", "", "", false, ""},
        {"  \t Name \t=  a = b \t", "LOGIC", "Name", "a = b", false, ""},
        {"# only a remark  ", "", "", "", true, "only a remark"},
        {"[Engine] # window", "Engine", "", "", true, "window"},
        {"just some words", "", "", "", false, ""},
        {"", "", "", "", false, ""},
        {"Texture = block[2].png", "LOGIC", "Texture", "block[2].png", false, ""},
        {"Open = [", "LOGIC", "Open", "[", false, ""},
        {"[NoClose", "NoClose", "", "", false, ""},
        {"[Trailing] junk", "Trailing", "", "", false, ""},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Every line is preceded by a [LOGIC] header so key lines have a section.
        const IniFile ini = Load(std::string("[LOGIC]\n") + c.line);
        ASSERT_TRUE(ini.IsLoaded());
        // Exactly two entries, the header and the line under test; even the empty line yields an
        // entry of its own.
        ASSERT_EQ(ini.GetEntries().size(), 2u);
        const IniFile::Entry& entry = ini.GetEntries()[1];
        EXPECT_EQ(entry.section, c.section);
        EXPECT_EQ(entry.key, c.key);
        EXPECT_EQ(entry.value, c.value);
        EXPECT_EQ(entry.hasComment, c.hasComment);
        EXPECT_EQ(entry.comment, c.comment);
        // raw keeps the line exactly as written, leading tabs and trailing spaces included, while
        // key and value are trimmed.
        EXPECT_EQ(entry.raw, c.line);
    }
}

TEST_F(IniFileParseTest, KeysBelongToTheirSectionUntilTheNextHeader) {
    const IniFile ini = Load(
        "[Engine]\n"
        "width = 800\n"
        "Path = data/[old]/x # a bracket in a value opens no section\n"
        "height = 600\n"
        "[LOGIC]\n"
        "width = 5\n");
    EXPECT_EQ(ini.GetString("Engine", "width"), "800");
    // A bracket inside a value opens no section, and the trailing remark is cut off the value.
    EXPECT_EQ(ini.GetString("Engine", "Path"), "data/[old]/x");
    EXPECT_EQ(ini.GetString("Engine", "height"), "600");
    EXPECT_EQ(ini.GetString("LOGIC", "width"), "5");
    EXPECT_EQ(ini.GetSectionNames(), (std::vector<std::string>{"Engine", "LOGIC"}));
    // GetSection gives only the section's key entries in file order, so the header is not among
    // these three.
    ASSERT_EQ(ini.GetSection("Engine").size(), 3u);
    EXPECT_EQ(ini.GetSection("Engine")[2].key, "height");
    EXPECT_TRUE(ini.HasSection("LOGIC"));
    EXPECT_TRUE(ini.HasKey("LOGIC", "width"));
    EXPECT_FALSE(ini.HasKey("LOGIC", "height"));
}

TEST_F(IniFileParseTest, LookupsAreExactAndTheFirstMatchWins) {
    const IniFile ini = Load("[Engine]\nwidth = 1\nwidth = 2\n");
    // With width given twice, GetString takes the earlier one and FindKey also returns just that
    // single entry.
    EXPECT_EQ(ini.GetString("Engine", "width"), "1");
    ASSERT_EQ(ini.FindKey("Engine", "width").size(), 1u);
    EXPECT_EQ(ini.FindKey("Engine", "width")[0].value, "1");
    // Section and key names match case-sensitively and without trimming the query.
    EXPECT_TRUE(ini.FindKey("engine", "width").empty());
    EXPECT_TRUE(ini.FindKey("Engine", "Width").empty());
    EXPECT_TRUE(ini.FindKey("Engine", " width").empty());
    EXPECT_FALSE(ini.HasSection("engine"));
    // A missing key reads as an empty string rather than failing.
    EXPECT_EQ(ini.GetString("Engine", "height"), "");
}

TEST_F(IniFileParseTest, WindowsLineEndingsAreRead) {
    // The carriage return before each line feed is dropped from raw, value and comment alike.
    const IniFile ini = Load("[Engine]\r\nwidth = 800\r\nname = Vumba # game\r\n");
    EXPECT_EQ(ini.GetString("Engine", "width"), "800");
    EXPECT_EQ(ini.GetString("Engine", "name"), "Vumba");
    EXPECT_EQ(ini.GetEntries()[1].raw, "width = 800");
    EXPECT_EQ(ini.GetEntries()[2].comment, "game");
    unsigned int width = 0;
    EXPECT_TRUE(ini.GetValue("Engine", "width", width));
    EXPECT_EQ(width, 800u);
}

TEST_F(IniFileParseTest, LastLineIsReadWithOrWithoutLineBreak) {
    const IniFile without = Load("[A]\nk = v");
    EXPECT_EQ(without.GetEntries().size(), 2u);
    EXPECT_EQ(without.GetString("A", "k"), "v");

    const IniFile with = Load("[A]\nk = v\n");
    // A trailing line break yields a third, empty entry, which lets ToString reproduce the final
    // newline.
    ASSERT_EQ(with.GetEntries().size(), 3u);
    EXPECT_EQ(with.GetEntries()[2].raw, "");
    EXPECT_EQ(with.ToString(), "[A]\nk = v\n");
}

TEST_F(IniFileParseTest, MissingFileOrEmptyPathFindsNothing) {
    // An empty path and an absent file both leave the object unloaded; every reader then reports
    // nothing found and leaves targets and defaults untouched.
    for (const std::string& path : {std::string(), dir.File("absent.ini")}) {
        SCOPED_TRACE(path);
        const IniFile ini(path);
        EXPECT_FALSE(ini.IsLoaded());
        EXPECT_EQ(ini.ToString(), "");
        EXPECT_TRUE(ini.GetSections().empty());
        EXPECT_TRUE(ini.GetSection("A").empty());
        EXPECT_FALSE(ini.HasSection("A"));
        int target = 7;
        EXPECT_FALSE(ini.GetValue("A", "k", target));
        EXPECT_EQ(target, 7);
        EXPECT_FALSE(IniFile::ReadOneValue<int>(path, "A", "k").has_value());
        EXPECT_EQ(IniFile::ReadFloat(path, "A", "k", 2.5f), 2.5f);
        EXPECT_EQ(IniFile::ReadUInt(path, "A", "k", 9u), 9u);
    }
}

TEST_F(IniFileParseTest, ToStringRebuildsTheFileFromItsFields) {
    const IniFile ini = Load(
        "# head remark\n"
        "orphan=1\n"
        "\n"
        "[LOGIC]   # rules\n"
        "ThrowSpeed=25#fast\n"
        "  spaced   =   x  \n"
        "stray words\n");
    // ToString rebuilds each line from its fields, not from raw: spaces around '=' and '#' become
    // single, a remark-only line gains a leading space, and the stray-words line, neither key nor
    // header, comes out empty.
    EXPECT_EQ(ini.ToString(),
              " # head remark\n"
              "orphan = 1\n"
              "\n"
              "[LOGIC] # rules\n"
              "ThrowSpeed = 25 # fast\n"
              "spaced = x\n"
              "\n");
}

TEST_F(IniFileParseTest, CopiesShareNothing) {
    const std::string file = dir.File("copy.ini");
    TestSupport::WriteTextFile(file, "[A]\nk = 1\n");
    IniFile original(file);
    // Writing through the copy leaves the original's value at 1 while the path is copied over, so
    // the entries are held per object.
    IniFile copy = original;
    ASSERT_TRUE(copy.WriteValue("k", "2", "A"));
    EXPECT_EQ(original.GetString("A", "k"), "1");
    EXPECT_EQ(copy.GetString("A", "k"), "2");
    EXPECT_EQ(copy.GetPath(), file);
}

}  // namespace
