/*
 * Drives object spawning end to end through ObjectsFile. objects.ini maps a code to a definition
 * file. That file's [CONFIG] names a palette and a list choice, and the sections following [ABOUT]
 * name instance files whose sections become placed parts. Each test writes these files into a
 * temporary folder, spawns by code and reads back the actors the logic holds. SetUp writes a
 * two-list palette and a one-part instance file that most tests share. TearDown drops the logic
 * before ticking the event manager.
 */
#include <gtest/gtest.h>

#include "tests/tools/levelloader/LevelWorldSupport.h"
#include "tools/levelloader/ObjectsFile.h"

namespace {

using GameLogicView::ActorPtr;
using GameLogicView::ObjectsFile;
using GameLogicView::VumbaGameLogic;

class ObjectChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        logic = LevelTest::MakeInitialisedLogic();
        // Two lists of two entries: list 0 holds 30 and 31, list 1 holds 40 and 41. A material tag
        // therefore shows both the list chosen and the colour index.
        Write("colors.ini", "[CONFIG]\nnumColors = 2\n[a]\n0 = 30\n1 = 31\n[b]\n0 = 40\n1 = 41\n");
        // One empty section gives one part with every key at its default.
        Write("part.ini", "[p]\n");
    }
    void TearDown() override {
        logic.reset();
        EventSystem::SafeTickEventManager();
    }

    void Write(const std::string& name, const std::string& text) {
        TestSupport::WriteTextFile(folder.File(name), text);
    }
    // The folder as a prefix ending in a slash, the form every ObjectsFile here is given.
    std::string Folder() const { return folder.Path().string() + "/"; }

    // The assertions index this vector in placement order: part [a] then [b], or the first spawn
    // then the second. They depend on GetActors yielding actors in that order.
    std::vector<ActorPtr> Placed() const {
        std::vector<ActorPtr> placed;
        for (const auto& [id, actor] : logic->GetActors()) placed.push_back(actor);
        return placed;
    }

    TestSupport::ScopedTempDir folder;
    std::unique_ptr<VumbaGameLogic> logic;
};

TEST_F(ObjectChainTest, PartsAreOffsetFromTheCellByTheirCorner) {
    Write("objects.ini", "[Objects]\n7 = thing.ini\n");
    Write("thing.ini",
          "[CONFIG]\npalette = colors.ini\npaletteChoice = 1\nActorType = solid\n[ABOUT]\n"
          "[first]\nfile = thing_parts.ini\n");
    Write("thing_parts.ini",
          "[a]\nposX = 1\nposY = 2\nposZ = -1\nscaleX = 2\nscaleY = 1\nscaleZ = 4\ncolor = 1\n"
          "texture = 6\n[b]\ncolor = 0\ntexture = -1\n");
    ObjectsFile objects(logic.get(), Folder());
    // The cell arguments land as x = 3, y = 4, z = -2. Each part sits at its pos plus that cell
    // coordinate plus half its scale, so its box's low corner is at pos + cell.
    objects.SpawnObject(7, -2, 3, 4);
    const std::vector<ActorPtr> placed = Placed();
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0]->GetPosition().x, 5.0f);   // 1 + 3 + 2/2
    EXPECT_EQ(placed[0]->GetPosition().y, 6.5f);   // 2 + 4 + 1/2
    EXPECT_EQ(placed[0]->GetPosition().z, -1.0f);  // -1 - 2 + 4/2
    // Team 1 and tag 41 (list 1, entry 1) both follow paletteChoice = 1. Part [b]'s colour 0 gives
    // 40.
    EXPECT_EQ(placed[0]->GetTeam(), 1);
    EXPECT_TRUE(placed[0]->IsOfType(GameLogicView::ActorTypes::Solid()));
    EXPECT_EQ(placed[0]->tags.materialTag, 41);
    EXPECT_EQ(placed[0]->tags.textureTag, 6);
    EXPECT_EQ(placed[1]->tags.materialTag, 40);
    // Part [b] takes the defaults posX 0 and scaleX 1, giving 0 + 3 + 1/2.
    EXPECT_EQ(placed[1]->GetPosition().x, 3.5f);
}

TEST_F(ObjectChainTest, AFileWithoutPaletteChoiceKeepsTheChoiceBeforeIt) {
    Write("objects.ini", "[Objects]\n1 = first.ini\n2 = second.ini\n");
    Write("first.ini",
          "[CONFIG]\npalette = colors.ini\npaletteChoice = 1\n[ABOUT]\n[x]\nfile = part.ini\n");
    Write("second.ini", "[CONFIG]\npalette = colors.ini\n[ABOUT]\n[x]\nfile = part.ini\n");
    ObjectsFile objects(logic.get(), Folder());
    objects.SpawnObject(1, 0, 0, 0);
    // Order matters here: second.ini is read after first.ini has already set choice 1.
    objects.SpawnObject(2, 0, 0, 0);
    const std::vector<ActorPtr> placed = Placed();
    ASSERT_EQ(placed.size(), 2u);
    // 40 is list 1, entry 0, so the choice set while reading first.ini carried over to a file that
    // names none.
    EXPECT_EQ(placed[1]->tags.materialTag, 40);
    // No ActorType: the parts are massless boxes.
    EXPECT_TRUE(placed[1]->IsOfType(GameLogicView::ActorTypes::MasslessBox()));
}

TEST_F(ObjectChainTest, BrokenObjectFilesPlaceNothingAndSayWhy) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;  // written over the defaults
        // A substring the log must contain after the spawn.
        const char* logLine;
        // Parts expected to be placed. Only the colour case places one: the bad [p] is skipped
        // while [q] is still placed.
        size_t placed;
    };
    const std::string good =
        "[CONFIG]\npalette = colors.ini\npaletteChoice = 0\n[ABOUT]\n[x]\nfile = part.ini\n";
    // In "definition cut short" the file ends mid-value, so no instance sections are read. "short
    // palette list" claims three colours but defines only key 0, giving a list of one entry.
    const std::vector<Case> cases = {
        {"code without an entry",
         {{"objects.ini", "[Objects]\n8 = def.ini\n"}},
         "names no object for code 7",
         0},
        {"empty file name", {{"objects.ini", "[Objects]\n7 =\n"}}, "names no object for code 7", 0},
        {"name of a folder",
         {{"objects.ini", "[Objects]\n7 = .\n"}},
         "ObjectDef::Load: could not read",
         0},
        {"missing definition",
         {{"objects.ini", "[Objects]\n7 = absent.ini\n"}},
         "ObjectDef::Load: could not read",
         0},
        {"no instance sections",
         {{"def.ini", "[CONFIG]\npalette = colors.ini\n[ABOUT]\n"}},
         "names no instance files",
         0},
        {"definition cut short",
         {{"def.ini", "[CONFIG]\npalette = col"}},
         "names no instance files",
         0},
        {"missing palette",
         {{"def.ini", "[CONFIG]\npalette = none.ini\n[ABOUT]\n[x]\nfile = part.ini\n"}},
         "ObjectDef::ReadPalette: could not read",
         0},
        {"palette choice too high",
         {{"def.ini",
           "[CONFIG]\npalette = colors.ini\npaletteChoice = 2\n[ABOUT]\n[x]\nfile = part.ini\n"}},
         "paletteChoice 2 is not one of the 2 lists",
         0},
        {"negative palette choice",
         {{"def.ini",
           "[CONFIG]\npalette = colors.ini\npaletteChoice = -1\n[ABOUT]\n[x]\nfile = part.ini\n"}},
         "paletteChoice -1 is not one of the 2 lists",
         0},
        {"section without file",
         {{"def.ini", "[CONFIG]\npalette = colors.ini\n[ABOUT]\n[x]\n"}},
         "section [x] names no file",
         0},
        {"missing instance file",
         {{"def.ini", "[CONFIG]\npalette = colors.ini\n[ABOUT]\n[x]\nfile = gone.ini\n"}},
         "ObjectDef::ReadInstances: could not read",
         0},
        {"colour past the list",
         {{"part.ini", "[p]\ncolor = 2\n[q]\ncolor = 1\n"}},
         "[p] color 2 is not in palette list 0 of 2 entries",
         1},
        {"negative colour", {{"part.ini", "[p]\ncolor = -1\n"}}, "color -1 is not in", 0},
        {"short palette list",
         {{"colors.ini", "[CONFIG]\nnumColors = 3\n[a]\n0 = 30\n"},
          {"part.ini", "[p]\ncolor = 1\n"}},
         "color 1 is not in palette list 0 of 1 entries",
         0},
        {"flat part", {{"part.ini", "[p]\nscaleY = 0\n"}}, "scale that is not above 0", 0},
    };
    for (const Case& c : cases) {
        // Every file is rewritten to its default on each pass so one case's overrides never reach
        // the next.
        Write("objects.ini", "[Objects]\n7 = def.ini\n");
        Write("def.ini", good);
        Write("colors.ini", "[CONFIG]\nnumColors = 2\n[a]\n0 = 30\n1 = 31\n[b]\n0 = 40\n1 = 41\n");
        Write("part.ini", "[p]\n");
        for (const auto& [name, text] : c.files) Write(name, text);
        // A fresh logic per case keeps Placed() to this case's actors. The log watch starts after
        // it, so only messages from the spawn are checked.
        logic = LevelTest::MakeInitialisedLogic();
        const LevelTest::LogWatch log;
        ObjectsFile objects(logic.get(), Folder());
        objects.SpawnObject(7, 0, 0, 0);
        EXPECT_EQ(Placed().size(), c.placed) << c.name;
        EXPECT_TRUE(log.Saw(c.logLine)) << c.name << ": " << log.NewText();
    }
}

TEST_F(ObjectChainTest, AMissingObjectsFileIsTreatedAsEmpty) {
    const LevelTest::LogWatch log;
    // This folder does not exist, so objects.ini cannot be read. That is handled as a list with no
    // codes and logged as for an unknown code.
    ObjectsFile objects(logic.get(), folder.File("nowhere") + "/");
    objects.SpawnObject(3, 0, 0, 0);
    EXPECT_TRUE(Placed().empty());
    EXPECT_TRUE(log.Saw("names no object for code 3"));
}

}  // namespace
