// Where the game looks for its data: the named folder only, else the start
// folder, else the nearest data folder above the program.
#include "app/DataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/TempPath.h"

namespace {

namespace fs = std::filesystem;
using GameLogicView::FindDataFolder;

// Writes the two files the cases treat as a full data folder; the "bare" folder below gets only
// Config/Config.ini and must count as no data.
void MakeData(const fs::path& folder) {
    fs::create_directories(folder / "Config");
    fs::create_directories(folder / "Levels");
    std::ofstream(folder / "Config" / "Config.ini") << "[MISC]\n";
    std::ofstream(folder / "Levels" / "levels.ini") << "[level0]\n";
}

// The program lies in repo/build/app, so the "above the program" case finds data only by climbing
// past app and build to repo.
TEST(DataFolderTest, NamedFolderThenStartFolderThenAboveTheProgram) {
    const fs::path root = TestSupport::UniqueTempPath("datafolder", "");
    const fs::path repo = root / "repo";
    const fs::path program = repo / "build" / "app" / "vumba";
    const fs::path other = root / "other";
    const fs::path empty = root / "empty";
    MakeData(repo);
    MakeData(other);
    fs::create_directories(program.parent_path());
    fs::create_directories(empty);
    // Creates the program's file so its path exists on disk; its contents are empty.
    std::ofstream(program) << "";
    fs::create_directories(root / "bare" / "Config");  // Levels missing
    std::ofstream(root / "bare" / "Config" / "Config.ini") << "";

    struct Case {
        const char* what;
        fs::path named, start, executable;
        fs::path expected;  // empty: no data
    };
    // Each case passes named, start and program paths in that order. The second case shows a named
    // folder without data never falls back: repo has data as the start folder, yet nothing is
    // found.
    const Case cases[] = {
        {"named folder wins", other, repo, program, other},
        {"named folder without data is not replaced", empty, repo, program, {}},
        {"half a data folder is none", root / "bare", empty, {}, {}},
        {"start folder", {}, other, program, other},
        {"above the program", {}, empty, program, repo},
        {"nowhere", {}, empty, empty / "vumba", {}},
        {"no program path", {}, empty, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string found =
            FindDataFolder(c.named.string(), c.start.string(), c.executable.string());
        if (c.expected.empty()) {
            EXPECT_EQ(found, "");
        } else {
            // fs::equivalent compares the folders on disk, so a found path spelled another way
            // still matches; it throws if neither path exists.
            EXPECT_TRUE(fs::equivalent(found, c.expected)) << found;
        }
    }
    // The error_code overload keeps a failed cleanup from throwing at the end of the test.
    std::error_code ignored;
    fs::remove_all(root, ignored);
}

TEST(DataFolderTest, TheMessageNamesWhereItLookedAndHowToPointAtTheData) {
    // With a folder named, the message names only that folder.
    const std::string named = GameLogicView::MissingDataMessage("/nowhere/data", "/start");
    EXPECT_NE(named.find("in /nowhere/data."), std::string::npos) << named;
    // With no folder named, the message names the start folder and the folders above the program
    // instead.
    const std::string guessed = GameLogicView::MissingDataMessage("", "/start");
    EXPECT_NE(guessed.find("in /start or above the program's folder"), std::string::npos)
        << guessed;
    // Both forms must name both ways to point the game at its data: the --data option and
    // VUMBA_DATA.
    for (const std::string& message : {named, guessed}) {
        EXPECT_NE(message.find("--data FOLDER"), std::string::npos);
        EXPECT_NE(message.find("VUMBA_DATA"), std::string::npos);
    }
}

}  // namespace
