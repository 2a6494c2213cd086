/*
 * Tests reading a level's settings from an INI file that each test writes to a scratch folder.
 * SectionForLevel turns a level choice into the section named by its loadLevel key. Read fills a
 * LevelSettings from that section, and ReadGroundPlaneScale and ReadTeamSize read their keys on
 * their own. The results are checked together with the graphics-log text that a LogWatch gathers
 * from the moment it is made. Missing or unusable keys must fall back to defaults, each with its
 * own warning.
 */
#include <gtest/gtest.h>

#include "INI/IniFile.h"
#include "tests/tools/levelloader/LevelTestSupport.h"
#include "tools/levelloader/LevelSettings.h"

namespace {

using GameLogicView::LevelSettings;

TEST(LevelSettings, SelectorNamesTheLevelSection) {
    TestSupport::ScopedTempDir folder;
    const std::string path = folder.File("levels.ini");
    TestSupport::WriteTextFile(path,
                               "[level0]\nloadLevel = Field\n[level3]\nloadLevel = Field\n"
                               "[level1]\n");
    const Utility::IniFile levels(path);
    EXPECT_EQ(LevelSettings::SectionForLevel(levels, 0), "Field");
    EXPECT_EQ(LevelSettings::SectionForLevel(levels, 3), "Field");
    // [level1] exists but has no loadLevel key, and level 9 has no section at all; both give an
    // empty string.
    EXPECT_EQ(LevelSettings::SectionForLevel(levels, 1), "");
    EXPECT_EQ(LevelSettings::SectionForLevel(levels, 9), "");
}

TEST(LevelSettings, KeysAreReadAsWritten) {
    TestSupport::ScopedTempDir folder;
    const std::string path = folder.File("levels.ini");
    TestSupport::WriteTextFile(path,
                               "[Field]\ngroundPlaneScale = 40\nteamsize = 4\nBmpFile = a.bmp\n"
                               "palette = p.ini\nSpawnType = solid\nSpawnAllBlocks = 0\n"
                               "hWeight = 0.25\nwWeight = 0.75\nzWeight = 1\ncapHeight = 3\n"
                               "capWidth = 2\ncapZ = 4\nRandomSeed = 77\n");
    // The watch is made before the file is opened, so the empty-text check at the end covers the
    // parse and every read: a fully written section must log nothing.
    const LevelTest::LogWatch log;
    const Utility::IniFile levels(path);
    const LevelSettings s = LevelSettings::Read(levels, "Field");
    EXPECT_EQ(LevelSettings::ReadGroundPlaneScale(levels, "Field"), 40.0f);
    EXPECT_EQ(LevelSettings::ReadTeamSize(levels, "Field"), 4);
    EXPECT_EQ(s.bmpFile, "a.bmp");
    EXPECT_EQ(s.palette, "p.ini");
    EXPECT_EQ(s.spawnType, "solid");
    EXPECT_FALSE(s.spawnAllBlocks);
    EXPECT_EQ(s.hWeight, 0.25f);
    EXPECT_EQ(s.wWeight, 0.75f);
    EXPECT_EQ(s.zWeight, 1.0f);
    EXPECT_EQ(s.capHeight, 3);
    EXPECT_EQ(s.capWidth, 2);
    EXPECT_EQ(s.capZ, 4);
    EXPECT_EQ(s.randomSeed, 77u);
    EXPECT_EQ(log.NewText(), "");
}

TEST(LevelSettings, MissingAndUnusableKeysGetDefaultsWithWarnings) {
    TestSupport::ScopedTempDir folder;
    const std::string path = folder.File("levels.ini");
    // [Bare] has no keys, while every key in [Bad] is out of range or of the wrong kind, so the
    // two halves keep missing-key warnings apart from bad-value warnings.
    TestSupport::WriteTextFile(path,
                               "[Bare]\n[Bad]\ngroundPlaneScale = -2\ncapHeight = 0\ncapZ = -1\n"
                               "SpawnType = brick\nSpawnAllBlocks = maybe\nRandomSeed = x\n");
    const Utility::IniFile levels(path);
    LevelTest::LogWatch log;
    LevelSettings s = LevelSettings::Read(levels, "Bare");
    EXPECT_EQ(LevelSettings::ReadGroundPlaneScale(levels, "Bare"), 1.0f);
    // A missing teamsize reads as 0 and, unlike the other keys, logs no warning, as the check
    // after the loop confirms.
    EXPECT_EQ(LevelSettings::ReadTeamSize(levels, "Bare"), 0);
    EXPECT_TRUE(s.spawnAllBlocks);
    EXPECT_EQ(s.spawnType, "massless_box");
    EXPECT_EQ(s.hWeight, 0.5f);
    EXPECT_EQ(s.wWeight, 0.5f);
    EXPECT_EQ(s.zWeight, 0.5f);
    EXPECT_EQ(s.capHeight, 1);
    EXPECT_EQ(s.capWidth, 1);
    EXPECT_EQ(s.capZ, 1);
    EXPECT_EQ(s.randomSeed, 1u);
    // Each of these twelve keys must give its own warning that names the section; teamsize is left
    // out on purpose.
    for (const char* key :
         {"groundPlaneScale", "BmpFile", "palette", "SpawnType", "SpawnAllBlocks", "hWeight",
          "wWeight", "zWeight", "capHeight", "capWidth", "capZ", "RandomSeed"}) {
        EXPECT_TRUE(log.Saw(std::string("level \"Bare\" has no key ") + key)) << key;
    }
    EXPECT_FALSE(log.Saw("teamsize"));

    // Assigning a new watch moves the mark to the current end of the log, so the checks on [Bad]
    // see none of the [Bare] warnings.
    log = LevelTest::LogWatch();
    s = LevelSettings::Read(levels, "Bad");
    EXPECT_EQ(LevelSettings::ReadGroundPlaneScale(levels, "Bad"), 1.0f);
    EXPECT_EQ(s.capHeight, 1);
    EXPECT_EQ(s.capZ, 1);
    EXPECT_EQ(s.spawnType, "massless_box");
    EXPECT_TRUE(log.Saw("groundPlaneScale -2 is not above 0"));
    EXPECT_TRUE(log.Saw("capHeight 0 is below 1"));
    EXPECT_TRUE(log.Saw("SpawnType \"brick\" is no actor type"));
    EXPECT_TRUE(s.spawnAllBlocks);
    EXPECT_EQ(s.randomSeed, 1u);
    // An unreadable boolean falls back to 1, the same value a missing key gets.
    EXPECT_TRUE(log.Saw("SpawnAllBlocks \"maybe\" is unusable; using 1"));

    log = LevelTest::LogWatch();
    // A section that does not exist gives one section-level warning instead of a warning for each
    // key.
    LevelSettings::Read(levels, "Nowhere");
    EXPECT_TRUE(log.Saw("has no level section \"Nowhere\""));
    EXPECT_FALSE(log.Saw("has no key"));
}

}  // namespace
