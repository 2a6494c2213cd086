// The built game as a player starts it: one copy per user, a window, frames
// until SIGINT, a normal exit and a complete log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/GameFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kPatience = TestSupport::kProcessPatience;

std::string ReadFile(const fs::path& path) {
    return TestSupport::ReadWholeFile(path);
}

// A private game folder mirroring the repository root (links to its data),
// so the game's Logs folder and the single-instance lock stay the test's own.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vumba-program-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        game = root / "game";
        runtime = root / "runtime";
        fs::create_directories(game);
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        TestSupport::MirrorGameData(game);
    }
    void TearDown() override {
        for (pid_t pid : running) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // How a copy is started: from the private game folder unless told
    // otherwise, with extra arguments and environment.
    struct Launch {
        fs::path folder;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
    };

    // Starts the game in the private folder; its output goes to `outputName`.
    // With `ignoringSigint` it starts as a script's background job does.
    pid_t Start(const std::string& outputName, bool ignoringSigint = false) {
        return Start(outputName, Launch{game, {}, {}}, ignoringSigint);
    }
    pid_t Start(const std::string& outputName, const Launch& launch, bool ignoringSigint = false) {
        std::map<std::string, std::string> environment = launch.environment;
        environment.emplace("XDG_RUNTIME_DIR", runtime.string());
        TestSupport::GameProcessOptions options;
        options.arguments = launch.arguments;
        options.unset = {"VUMBA_DATA"};
        options.ignoringSigint = ignoringSigint;
        const pid_t pid = TestSupport::StartGameProcess(VUMBA_EXECUTABLE, launch.folder,
                                                        environment, root / outputName, options);
        EXPECT_GT(pid, 0) << "could not start " << VUMBA_EXECUTABLE;
        if (pid > 0) running.push_back(pid);
        return pid;
    }

    // The exit status, or -1000 when the process did not end in time (or
    // ended by a signal, then minus the signal number).
    int WaitForExit(pid_t pid) {
        const auto deadline = Clock::now() + kPatience;
        while (Clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                running.erase(std::remove(running.begin(), running.end(), pid), running.end());
                if (WIFEXITED(status)) return WEXITSTATUS(status);
                return WIFSIGNALED(status) ? -WTERMSIG(status) : -1000;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1000;
    }

    // The first copy listens for later ones once its window is open.
    bool WaitForWindow(pid_t pid) {
        const fs::path socket = runtime / ("vumba-" + std::to_string(getuid()) + ".sock");
        const auto deadline = Clock::now() + kPatience;
        while (Clock::now() < deadline) {
            if (fs::exists(socket)) return true;
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                running.erase(std::remove(running.begin(), running.end(), pid), running.end());
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    fs::path root;
    fs::path game;
    fs::path runtime;
    std::vector<pid_t> running;
};

TEST_F(ProgramTest, RunsUntilSigintThenExitsCleanlyWithACompleteLog) {
    const pid_t pid = Start("first.txt", true);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForWindow(pid)) << ReadFile(root / "first.txt");

    ASSERT_EQ(kill(pid, SIGINT), 0);
    EXPECT_EQ(WaitForExit(pid), 0) << ReadFile(root / "first.txt");

    const std::string log = ReadFile(game / "Logs" / "GfxLog.html");
    const std::size_t created = log.find("Log Created");
    const std::size_t end = log.find("Log End");
    ASSERT_NE(created, std::string::npos) << log;
    ASSERT_NE(end, std::string::npos) << log;
    EXPECT_LT(created, end);
    EXPECT_NE(log.find("</HTML>", end), std::string::npos);
    // The terminal it was started from shows nothing: the developer console is
    // off in the shipped settings.
    EXPECT_EQ(ReadFile(root / "first.txt"), "");
    // Every shipped material was read from the data folder.
    EXPECT_EQ(log.find("PhysMaterialMan"), std::string::npos) << log;
}

// Replaces the link to the shipped folder `from` (relative to the game folder) with a folder of
// links to its entries, leaving out `omitted`.
void MirrorWithout(const fs::path& game, const fs::path& from, const std::string& omitted) {
    const fs::path place = game / from;
    const fs::path shipped = fs::read_symlink(place);
    fs::remove(place);
    fs::create_directory(place);
    for (const auto& entry : fs::directory_iterator(shipped)) {
        if (entry.path().filename() == omitted) continue;
        fs::create_symlink(entry.path(), place / entry.path().filename());
    }
}

TEST_F(ProgramTest, AMissingMaterialStopsTheStartWithItsFileNamed) {
    MirrorWithout(game, "Config", "Physics");
    fs::create_symlink(fs::current_path() / "Config" / "Physics", game / "Config" / "Physics");
    MirrorWithout(game, fs::path("Config") / "Physics", "box");

    const pid_t pid = Start("start.txt");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(WaitForExit(pid), 1) << ReadFile(root / "start.txt");
    const std::string expectedFile = (game / "Config" / "Physics" / "box" / "Physics.ini").string();
    EXPECT_NE(ReadFile(root / "start.txt").find(expectedFile), std::string::npos)
        << ReadFile(root / "start.txt");
    const std::string log = ReadFile(game / "Logs" / "GfxLog.html");
    EXPECT_NE(log.find("cannot read " + expectedFile), std::string::npos) << log;
}

// With the developer console on, its lines reach the terminal, each ended:
// the audio device's and the human view's, once it has started.
TEST_F(ProgramTest, TheDeveloperConsolePrintsWholeLines) {
    MirrorWithout(game, "Config", "Config.ini");
    std::string config = ReadFile(fs::current_path() / "Config" / "Config.ini");
    const std::string off = "EnableConsole = 0";
    ASSERT_NE(config.find(off), std::string::npos);
    config.replace(config.find(off), off.size(), "EnableConsole = 1");
    std::ofstream(game / "Config" / "Config.ini") << config;

    const pid_t pid = Start("console.txt");
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(WaitForWindow(pid)) << ReadFile(root / "console.txt");
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(pid), 0) << ReadFile(root / "console.txt");

    const std::string output = ReadFile(root / "console.txt");
    EXPECT_EQ(output.rfind("Vumba Console\n", 0), 0u) << output;
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const auto audio = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("Audio device found: ", 0) == 0;
    });
    ASSERT_NE(audio, lines.end()) << output;
    EXPECT_EQ(audio->find("End Init HGV"), std::string::npos) << output;
    EXPECT_NE(std::find(audio, lines.end(), "End Init HGV"), lines.end()) << output;
    EXPECT_EQ(output.back(), '\n');
}

TEST_F(ProgramTest, ASecondCopyExitsWithMinusOneWhileTheFirstRuns) {
    const pid_t first = Start("first.txt");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(WaitForWindow(first)) << ReadFile(root / "first.txt");

    const pid_t second = Start("second.txt");
    ASSERT_GT(second, 0);
    EXPECT_EQ(WaitForExit(second), 255) << ReadFile(root / "second.txt");  // -1

    // The first copy is unharmed and still ends normally.
    ASSERT_EQ(kill(first, SIGTERM), 0);
    EXPECT_EQ(WaitForExit(first), 0) << ReadFile(root / "first.txt");
}

// The game finds its data wherever it is started from: above its own
// program (the repository it was built in), in a folder named with --data
// or VUMBA_DATA, and it stops with a clear message when the data is missing.
TEST_F(ProgramTest, FindsItsDataFromAnyStartFolderAndNamesWhatIsMissing) {
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    struct Case {
        const char* what;
        Launch launch;
        bool namedFolder;  // the game's Logs appear in the named folder
    };
    const Case cases[] = {
        {"above the program", {elsewhere, {}, {}}, false},
        {"--data", {elsewhere, {"--data", game.string()}, {}}, true},
        {"VUMBA_DATA", {elsewhere, {}, {{"VUMBA_DATA", game.string()}}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        fs::remove_all(game / "Logs", ignored);
        const pid_t pid = Start("data.txt", c.launch);
        ASSERT_GT(pid, 0);
        ASSERT_TRUE(WaitForWindow(pid)) << ReadFile(root / "data.txt");
        if (c.namedFolder) {
            EXPECT_TRUE(fs::exists(game / "Logs" / "GfxLog.html"));
        }
        EXPECT_FALSE(fs::exists(elsewhere / "Logs"));
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        EXPECT_EQ(WaitForExit(pid), 0) << ReadFile(root / "data.txt");
    }

    const Case missing[] = {
        {"--data without data", {elsewhere, {"--data", elsewhere.string()}, {}}, false},
        {"VUMBA_DATA without data", {game, {}, {{"VUMBA_DATA", elsewhere.string()}}}, false},
    };
    for (const Case& c : missing) {
        SCOPED_TRACE(c.what);
        const pid_t pid = Start("missing.txt", c.launch);
        ASSERT_GT(pid, 0);
        EXPECT_EQ(WaitForExit(pid), 1);
        const std::string output = ReadFile(root / "missing.txt");
        EXPECT_NE(output.find("Vumba cannot find its game data"), std::string::npos) << output;
        EXPECT_NE(output.find(elsewhere.string()), std::string::npos) << output;
        EXPECT_NE(output.find("--data FOLDER"), std::string::npos) << output;
    }
}

}  // namespace
