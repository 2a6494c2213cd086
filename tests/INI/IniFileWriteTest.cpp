/*
 * Tests IniFile::WriteValue and Save against real files in a scratch folder. Each test gets a
 * fresh ScopedTempDir from the fixture and writes its starting text with WriteTextFile. It then
 * saves through an IniFile and compares the ReadTextFile result byte for byte. The cases cover
 * creating a missing file, where new keys and sections go, changing a key in place, saves that
 * leave the text unchanged, and saves that fail. The failure tests check three things: the save
 * returns false, the old file survives, and no sibling ".tmp" file is left behind.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "INI/IniFile.h"
#include "tests/util/ScopedTempDir.h"

using TestSupport::ReadTextFile;
using TestSupport::WriteTextFile;
using Utility::IniFile;

namespace {

class IniFileWriteTest : public ::testing::Test {
protected:
    // Must stay declared before file: members are initialised in declaration order, and file's
    // initialiser calls dir.File.
    TestSupport::ScopedTempDir dir;
    std::string file = dir.File("settings.ini");
};

// Before the save the object reports not loaded; the save creates the file and also leaves the
// object loaded and serving the value it wrote.
TEST_F(IniFileWriteTest, MissingFileIsCreatedWithHeaderAndKey) {
    IniFile ini(file);
    ASSERT_FALSE(ini.IsLoaded());
    ASSERT_TRUE(ini.WriteValue("width", "800", "UserConfig"));
    EXPECT_EQ(ReadTextFile(file), "[UserConfig]\nwidth = 800\n");
    EXPECT_TRUE(ini.IsLoaded());
    EXPECT_EQ(ini.GetString("UserConfig", "width"), "800");
}

// The new key goes directly under "[A]", ahead of the existing x, not after the last key of the
// section.
TEST_F(IniFileWriteTest, NewKeyGoesRightAfterItsSectionHeader) {
    WriteTextFile(file, "[A]\nx = 1\n[B]\ny = 2\n");
    IniFile ini(file);
    ASSERT_TRUE(ini.WriteValue("z", "3", "A"));
    EXPECT_EQ(ReadTextFile(file), "[A]\nz = 3\nx = 1\n[B]\ny = 2\n");
}

// The starting text has no final newline, so the expected output shows the writer adding one after
// "x = 1" before the new section.
TEST_F(IniFileWriteTest, NewSectionIsAppended) {
    WriteTextFile(file, "[A]\nx = 1");
    IniFile ini(file);
    ASSERT_TRUE(ini.WriteValue("y", "2", "B"));
    EXPECT_EQ(ReadTextFile(file), "[A]\nx = 1\n[B]\ny = 2\n");
}

// Only the first of the two ThrowSpeed lines changes: "=25" is rewritten with spaces around "="
// and the trailing comment is kept. Rereading through a fresh IniFile gives 40, so the first
// occurrence is also the one read back.
TEST_F(IniFileWriteTest, ExistingKeyChangesInPlaceAndKeepsItsComment) {
    WriteTextFile(file, "[LOGIC]\nThrowSpeed=25 # fast\nThrowSpeed = 30\nOther = 1");
    IniFile ini(file);
    ASSERT_TRUE(ini.WriteValue("ThrowSpeed", "40", "LOGIC"));
    EXPECT_EQ(ReadTextFile(file), "[LOGIC]\nThrowSpeed = 40 # fast\nThrowSpeed = 30\nOther = 1\n");
    EXPECT_EQ(IniFile(file).GetString("LOGIC", "ThrowSpeed"), "40");
}

// Three fresh objects rewrite an unchanged value; the blank line and the text stay byte for byte
// as they were.
TEST_F(IniFileWriteTest, RepeatedSavesDoNotGrowTheFile) {
    WriteTextFile(file, "[A]\nx = 1\n\n[B]\ny = 2\n");
    for (int round = 0; round < 3; ++round) {
        IniFile ini(file);
        ASSERT_TRUE(ini.WriteValue("y", "2", "B"));
    }
    EXPECT_EQ(ReadTextFile(file), "[A]\nx = 1\n\n[B]\ny = 2\n");
}

// Missing parent folders are not created, and an empty path fails as well.
TEST_F(IniFileWriteTest, SaveIntoAMissingFolderFails) {
    IniFile ini(dir.File("no/such/folder/settings.ini"));
    EXPECT_FALSE(ini.WriteValue("k", "v", "S"));
    EXPECT_FALSE(IniFile("").WriteValue("k", "v", "S"));
}

TEST_F(IniFileWriteTest, SaveOverAnUnreplaceablePathFailsAndLeavesNoTemporary) {
    // A folder where the file should be cannot be replaced by the new text.
    const std::string folder = dir.File("taken.ini");
    // A non-empty directory at the target path means the finished text cannot replace it.
    std::filesystem::create_directories(folder + "/inside");
    IniFile ini(folder);
    EXPECT_FALSE(ini.WriteValue("k", "v", "S"));
    EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
    EXPECT_FALSE(std::filesystem::exists(folder + ".tmp"));
}

// Caps the size of files this process may write, so a save runs into a real
// write error, as on a full disk.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first, because its default action ends the process; with it ignored, a
    // write past the cap fails with an error instead. Only the soft limit is lowered, and the old
    // limit is kept for the destructor.
    explicit FileSizeLimit(rlim_t bytes) {
        previousHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Restores the limit before the handler, the reverse of the constructor's order.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous);
        signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int) = nullptr;
};

TEST_F(IniFileWriteTest, FailedWriteReturnsFalseAndKeepsTheOldFile) {
    const std::string original = "[UserConfig]\nwidth = 800\n";
    WriteTextFile(file, original);
    IniFile ini(file);
    // 4096 bytes is far beyond the 64-byte cap, so the save cannot finish writing.
    const std::string longValue(4096, 'x');
    {
        // The limit lives only in this block, so it is lifted before the file is read back and
        // saved again.
        FileSizeLimit limit(64);
        EXPECT_FALSE(ini.WriteValue("name", longValue, "UserConfig"));
    }
    EXPECT_EQ(ReadTextFile(file), original);
    EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));

    // Once the disk has room again the same object saves.
    EXPECT_TRUE(ini.Save());
    EXPECT_EQ(IniFile(file).GetString("UserConfig", "name"), longValue);
}

}  // namespace
