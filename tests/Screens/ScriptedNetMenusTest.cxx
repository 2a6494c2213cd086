// Network play set up with the mouse, in two copies of the game a user starts
// (two processes: the network manager is one per process). This test's
// process joins; it starts a second copy of itself that runs the host side.
// The host chooses network play in the start menu and starts; the joining
// game opens the join menu, finds the host's row, selects it and joins, and
// then plays in the host's game. Both bind their own loopback address; no
// datagram leaves loopback.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Screens/JoinMenuScreen.h"
#include "Screens/MainMenuScreen.h"
#include "Screens/SimpleMenus.h"
#include "events/ActorEvents.h"
#include "events/EventManager.h"
#include "network/NetworkManager.h"
#include "tests/TempPath.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/ScriptedPlay.h"

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

extern char** environ;

namespace {

using namespace GameLogicView;
using Clock = std::chrono::steady_clock;
using TestSupport::ScriptedPlay;

constexpr const char* kHostTest = "ScriptedNetMenus.DISABLED_HostsFromTheStartMenu";
// Generous: two sanitizer builds drawing in software on a busy machine.
constexpr std::chrono::seconds kPatience{90};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

ScriptedPlay::Options MenuStart() {
    ScriptedPlay::Options options;
    options.behindMenu = true;
    return options;
}

class ScriptedNetMenus : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(play.IsUp()); }
    void TearDown() override { StopHost(); }

    // One frame of 16 ms that also takes 16 ms or more of real time, so both
    // games keep time with each other and with their peer's silence limits.
    bool PacedFrame() {
        const Clock::time_point start = Clock::now();
        const bool running = play.Frame(16);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(16));
        return running;
    }
    template <class Condition>
    bool PacedUntil(Condition done, std::chrono::seconds patience = kPatience) {
        const Clock::time_point deadline = Clock::now() + patience;
        while (Clock::now() < deadline) {
            if (done()) return true;
            PacedFrame();
        }
        return done();
    }

    // Starts the host: this test program running the host test on 127.0.0.1,
    // announcing to 127.0.0.2.
    void StartHost(uint16_t port) {
        std::map<std::string, std::string> env;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            const std::size_t eq = text.find('=');
            if (eq != std::string::npos) env[text.substr(0, eq)] = text.substr(eq + 1);
        }
        env["VUMBA_NET_ADDRESS"] = "127.0.0.1";
        env["VUMBA_BROADCAST_ADDRESS"] = "127.0.0.2";
        env["VUMBA_NET_PORT"] = std::to_string(port);
        std::vector<std::string> envText;
        for (const auto& [key, value] : env) envText.push_back(key + "=" + value);
        std::vector<char*> envp;
        for (std::string& text : envText) envp.push_back(text.data());
        envp.push_back(nullptr);

        hostOutput = TestSupport::UniqueTempPath("netmenus_host", ".txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, hostOutput.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        std::string program = "/proc/self/exe";
        std::string filter = std::string("--gtest_filter=") + kHostTest;
        std::string disabled = "--gtest_also_run_disabled_tests";
        char* argv[] = {program.data(), filter.data(), disabled.data(), nullptr};
        const int result =
            posix_spawn(&hostPid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(result, 0) << "could not start the host";
    }
    void StopHost() {
        if (hostPid <= 0) return;
        kill(hostPid, SIGKILL);
        waitpid(hostPid, nullptr, 0);
        hostPid = -1;
    }
    // Keeps this game running while waiting for a line of the host's output.
    bool HostSaid(const std::string& text) {
        return PacedUntil([&] { return ReadFile(hostOutput).find(text) != std::string::npos; });
    }

    ScriptedPlay play{MenuStart()};
    TestSupport::MenuDriver menus{play};
    pid_t hostPid = -1;
    std::string hostOutput;
};

// Run by the joining test in a process of its own.
TEST_F(ScriptedNetMenus, DISABLED_HostsFromTheStartMenu) {
    ASSERT_TRUE(menus.WaitFor<MainMenuScreen>());
    play.Frames(5);
    menus.Click("TextStart");
    ASSERT_TRUE(menus.WaitFor<StartMenuScreen>());
    menus.ClickArrow("net", true);
    play.Frame();
    ASSERT_EQ(menus.TopMenu().GetButtonMan().FindGroup("net")->GetSelected()->action, "netMulti");
    menus.Click("TextStartGame");
    ASSERT_TRUE(PacedUntil([this] { return play.View().IsGameRunning(); }));
    ASSERT_TRUE(play.Runner().HasServerView());
    Say("host: hosting");

    bool joined = false;
    const Clock::time_point deadline = Clock::now() + 3 * kPatience;
    while (Clock::now() < deadline && PacedFrame()) {
        Networking::NetworkManager* manager = Networking::NetworkManager::Get();
        if (!joined && manager != nullptr && manager->GetClientCount() > 0) {
            joined = true;
            Say("host: client joined");
        }
    }
}

TEST_F(ScriptedNetMenus, AGameHostedFromTheStartMenuIsJoinedThroughTheJoinMenu) {
    const uint16_t port = TestSupport::FreeLoopbackPort();
    ASSERT_NE(port, 0);
    StartHost(port);
    // This copy binds the other loopback address and announces nowhere else.
    setenv("VUMBA_NET_ADDRESS", "127.0.0.2", 1);
    setenv("VUMBA_BROADCAST_ADDRESS", "127.0.0.1", 1);
    setenv("VUMBA_NET_PORT", std::to_string(port).c_str(), 1);

    // What this side hears of the game's actors once it plays.
    std::set<uint16_t> actors;
    std::map<uint16_t, Geometry::Vector3> positions;
    EventSystem::EventRegistry heard;
    EventSystem::EventManager& events = EventSystem::EventManager::Get();
    events.AddListener(
        EventTypes::EventUpdateCreateActor::StaticType(), &heard,
        [&](const EventSystem::IEvent& event) {
            if (const auto* data = event.GetDataAs<EventTypes::EventUpdateCreateActorData>()) {
                actors.insert(data->actorId);
                positions[data->actorId] = data->position;
            }
            return false;
        });
    events.AddListener(
        EventTypes::EventUpdateActorMove::StaticType(), &heard,
        [&](const EventSystem::IEvent& event) {
            if (const auto* data = event.GetDataAs<EventTypes::EventUpdateActorMoveData>()) {
                positions[data->actorId] = data->position;
            }
            return false;
        });

    ASSERT_TRUE(menus.WaitFor<MainMenuScreen>());
    ASSERT_TRUE(HostSaid("host: hosting")) << ReadFile(hostOutput);
    menus.Click("TextJoin");
    ASSERT_TRUE(menus.WaitFor<JoinMenuScreen>());
    JoinMenuScreen& join = *menus.Top<JoinMenuScreen>();
    EXPECT_TRUE(join.GetButtonMan().FindButton("JoinGame")->IsStatic());

    // The host's announcement fills a row: name, mode, level, players.
    ASSERT_TRUE(PacedUntil([&] { return !join.GetServerList().Entries().empty(); }))
        << ReadFile(hostOutput);
    PacedFrame();
    ASSERT_GE(join.GetTable().size(), 8u);
    EXPECT_FALSE(join.GetTable()[4].text.empty());
    EXPECT_EQ(join.GetTable()[5].text, "CTF");
    EXPECT_EQ(join.GetTable()[6].text, ServerList::LevelText(0));
    EXPECT_EQ(join.GetTable()[7].text, "1 / 4");
    play.SaveFrame(::testing::TempDir() + "menus_join.png");

    const ServerList& list = join.GetServerList();
    menus.MoveCursorTo(list.ColumnX(1), list.BandCentre(0));
    menus.ClickHere();
    PacedFrame();
    EXPECT_EQ(list.GetSelected(), 0u);
    EXPECT_FALSE(join.GetButtonMan().FindButton("JoinGame")->IsStatic());
    menus.Click("JoinGame");

    // The host's game comes over: this side plays in it with its own player.
    ASSERT_TRUE(PacedUntil([this] {
        return play.View().IsGameRunning() &&
               play.View().GetLocalPlayerId() != HumanGameView::kNoPlayer;
    })) << ReadFile(hostOutput);
    EXPECT_FALSE(play.View().IsMenuMode());
    EXPECT_EQ(menus.Top<JoinMenuScreen>(), nullptr);
    ASSERT_TRUE(HostSaid("host: client joined")) << ReadFile(hostOutput);
    const uint16_t own = play.View().GetLocalPlayerId();
    EXPECT_GT(actors.size(), 10u);
    EXPECT_EQ(actors.count(own), 1u);

    // Walking forward goes to the host's logic and comes back as moves.
    ASSERT_TRUE(PacedUntil([&] { return positions.count(own) != 0; }));
    const Geometry::Vector3 before = positions[own];
    play.Key(SDL_SCANCODE_W, true);
    const bool moved = PacedUntil(
        [&] {
            const Geometry::Vector3& now = positions[own];
            const float dx = now.x - before.x, dz = now.z - before.z;
            return dx * dx + dz * dz > 0.25f;
        },
        std::chrono::seconds(20));
    play.Key(SDL_SCANCODE_W, false);
    EXPECT_TRUE(moved);
    events.RemoveRegistry(&heard);
}

}  // namespace
