/*
 * Tests how per-user settings load, validate and save, and how the per-user config folder is
 * chosen from the environment. A UserSettings starts from the engine defaults of 1024x768, no
 * antialiasing and every flag off. It then takes each usable value from its own section of the
 * file in that folder. Save writes all fields back while keeping the file's other lines, and only
 * Save creates the folder. The last test reads the same defaults through EngineSettings from its
 * own section.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/core/EngineSettings.h"
#include "app/core/UserSettings.h"
#include "platform/AppDataFolder.h"
#include "tests/app/core/AppDataEnvironment.h"
#include "tests/util/TempLogFolder.h"

using GameLogicView::EngineSettings;
using GameLogicView::UserSettings;
using TestSupport::ReadTextFile;

namespace {

class UserSettingsTest : public TestSupport::AppDataTest {};

TEST_F(UserSettingsTest, WithoutAFileTheEngineDefaultsHold) {
    const UserSettings settings("UserConfig.ini");
    EXPECT_EQ(settings.width, 1024u);
    EXPECT_EQ(settings.height, 768u);
    EXPECT_EQ(settings.antialiasing, 0u);
    EXPECT_FALSE(settings.lowdetail);
    EXPECT_FALSE(settings.skiptutorial);
    EXPECT_FALSE(settings.inverty);
    EXPECT_EQ(settings.folder, SettingsFolder());
    EXPECT_EQ(settings.file, SettingsFile());
    // Loading alone must not create the settings folder.
    EXPECT_FALSE(std::filesystem::exists(SettingsFolder()));
}

TEST_F(UserSettingsTest, FileValuesOverrideTheDefaults) {
    WriteSettings(
        "[UserConfig]\nwidth = 1920\nheight = 1080\nantialiasing = 4\n"
        "lowdetail = 1\nskiptutorial = 1\ninverty = 0\n");
    const UserSettings settings("UserConfig.ini");
    EXPECT_EQ(settings.width, 1920u);
    EXPECT_EQ(settings.height, 1080u);
    EXPECT_EQ(settings.antialiasing, 4u);
    EXPECT_TRUE(settings.lowdetail);
    EXPECT_TRUE(settings.skiptutorial);
    EXPECT_FALSE(settings.inverty);
}

TEST_F(UserSettingsTest, UnusableValuesFallBackToTheEngineDefaults) {
    struct Case {
        const char* text;
        unsigned int width, height, antialiasing;
        bool inverty;
    };
    // Each key is judged on its own. Width 0 or 100000, a 319x239 size, a negative height,
    // non-numeric text, antialiasing 64 and inverty "yes" all fall back. 320x240, height 16384 and
    // antialiasing 16 are kept. A bad width does not stop height 16384 being read, and keys under
    // another section are ignored.
    const Case cases[] = {
        {"width = 0", 1024, 768, 0, false},
        {"width = 100000", 1024, 768, 0, false},
        {"width = 319\nheight = 239", 1024, 768, 0, false},
        {"width = 320\nheight = 240", 320, 240, 0, false},
        {"height = -1", 1024, 768, 0, false},
        {"width = wide\nheight = 16384", 1024, 16384, 0, false},
        {"antialiasing = 64", 1024, 768, 0, false},
        {"antialiasing = 16", 1024, 768, 16, false},
        {"inverty = yes", 1024, 768, 0, false},
        {"inverty = 1", 1024, 768, 0, true},
        {"[Other]\nwidth = 800", 1024, 768, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every case writes the whole file afresh with the section header, so no value carries
        // over from the case before.
        WriteSettings(std::string("[UserConfig]\n") + c.text + "\n");
        const UserSettings settings("UserConfig.ini");
        EXPECT_EQ(settings.width, c.width);
        EXPECT_EQ(settings.height, c.height);
        EXPECT_EQ(settings.antialiasing, c.antialiasing);
        EXPECT_EQ(settings.inverty, c.inverty);
    }
}

TEST_F(UserSettingsTest, SaveCreatesFolderAndFileWithNewKeysAfterTheHeader) {
    UserSettings settings("UserConfig.ini");
    settings.width = 1280;
    settings.skiptutorial = true;
    // No file exists yet, so Save must create the folder and the file; every key goes in just
    // after the section header, in the order shown with inverty first and width last.
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ReadTextFile(SettingsFile()),
              "[UserConfig]\n"
              "inverty = 0\n"
              "skiptutorial = 1\n"
              "lowdetail = 0\n"
              "antialiasing = 0\n"
              "height = 768\n"
              "width = 1280\n");

    const UserSettings reloaded("UserConfig.ini");
    EXPECT_EQ(reloaded.width, 1280u);
    EXPECT_TRUE(reloaded.skiptutorial);
}

TEST_F(UserSettingsTest, SaveKeepsTheFilesOtherLines) {
    WriteSettings(
        "# my settings\n"
        "[Other]\n"
        "x = 1\n"
        "[UserConfig]\n"
        "width = 800 # small window\n"
        "favourite = level3\n");
    // The existing width line is rewritten in place and keeps its trailing comment. The unknown
    // favourite key and the lines of the other section stay. Keys that were missing are inserted
    // after the header.
    UserSettings settings("UserConfig.ini");
    ASSERT_EQ(settings.width, 800u);
    settings.width = 1024;
    settings.inverty = true;
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(ReadTextFile(SettingsFile()),
              " # my settings\n"
              "[Other]\n"
              "x = 1\n"
              "[UserConfig]\n"
              "inverty = 1\n"
              "skiptutorial = 0\n"
              "lowdetail = 0\n"
              "antialiasing = 0\n"
              "height = 768\n"
              "width = 1024 # small window\n"
              "favourite = level3\n");

    // Saving again rewrites the same text.
    const std::string first = ReadTextFile(SettingsFile());
    // Loading and saving again with nothing changed must reproduce the text exactly.
    ASSERT_TRUE(UserSettings("UserConfig.ini").Save());
    EXPECT_EQ(ReadTextFile(SettingsFile()), first);
}

TEST_F(UserSettingsTest, WithoutAnyFolderNothingIsReadOrWritten) {
    // With neither variable set no folder can be found. Folder and file stay empty and Save
    // returns false instead of writing under the filesystem root, as the unchanged root-level
    // folder shows.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("HOME");
    const bool rootFolderExisted = std::filesystem::exists("/Vumba");
    const UserSettings settings("UserConfig.ini");
    EXPECT_EQ(settings.folder, "");
    EXPECT_EQ(settings.file, "");
    EXPECT_EQ(settings.width, 1024u);
    EXPECT_FALSE(settings.Save());
    EXPECT_EQ(std::filesystem::exists("/Vumba"), rootFolderExisted);
}

TEST_F(UserSettingsTest, AppDataFolderPrefersAbsoluteXdgConfigHome) {
    struct Case {
        const char* configHome;  // nullptr: unset
        const char* homeVariable;
        const char* expected;
    };
    // An absolute XDG_CONFIG_HOME wins. An empty or relative one is ignored for HOME plus
    // "/.config", and a trailing slash on HOME is not doubled. A missing or relative HOME gives an
    // empty folder.
    const Case cases[] = {
        {"/tmp/cfg", "/home/u", "/tmp/cfg"},
        {nullptr, "/home/u", "/home/u/.config"},
        {"", "/home/u/", "/home/u/.config"},
        {"relative/cfg", "/home/u", "/home/u/.config"},
        {nullptr, nullptr, ""},
        {nullptr, "relative", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.configHome ? c.configHome : "(unset)") + " / " +
                     (c.homeVariable ? c.homeVariable : "(unset)"));
        if (c.configHome) {
            setenv("XDG_CONFIG_HOME", c.configHome, 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        if (c.homeVariable) {
            setenv("HOME", c.homeVariable, 1);
        } else {
            unsetenv("HOME");
        }
        EXPECT_EQ(Platform::AppDataFolder(), c.expected);
    }
}

TEST_F(UserSettingsTest, HomeConfigFolderIsCreatedWhenSaving) {
    unsetenv("XDG_CONFIG_HOME");
    // HOME points at a fresh temporary folder with no .config yet, so Save has to create both
    // folder levels.
    setenv("HOME", home.Path().c_str(), 1);
    UserSettings settings("UserConfig.ini");
    EXPECT_EQ(settings.file, home.File(".config/Vumba/UserConfig.ini"));
    ASSERT_TRUE(settings.Save());
    EXPECT_TRUE(std::filesystem::exists(home.File(".config/Vumba/UserConfig.ini")));
}

TEST(EngineSettingsTest, ReadsTheEngineSection) {
    TestSupport::ScopedTempDir dir;
    const std::string config = dir.File("Config.ini");

    // A missing file leaves all three engine defaults.
    EngineSettings missing = EngineSettings::Load(config);
    EXPECT_EQ(missing.width, 1024u);
    EXPECT_EQ(missing.height, 768u);
    EXPECT_EQ(missing.antialiasing, 0u);

    // A non-numeric height falls back to 768 while width is still read, and the fsaa_samples key
    // fills antialiasing.
    TestSupport::WriteTextFile(config, "[Engine]\nwidth = 800\nheight = tall\nfsaa_samples = 2\n");
    const EngineSettings read = EngineSettings::Load(config);
    EXPECT_EQ(read.width, 800u);
    EXPECT_EQ(read.height, 768u);
    EXPECT_EQ(read.antialiasing, 2u);

    // Loading with no path reads the default config, which must give the same defaults.
    const EngineSettings shipped = EngineSettings::Load();
    EXPECT_EQ(shipped.width, 1024u);
    EXPECT_EQ(shipped.height, 768u);
    EXPECT_EQ(shipped.antialiasing, 0u);
}

}  // namespace
