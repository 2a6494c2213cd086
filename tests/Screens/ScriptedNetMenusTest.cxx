// Network play set up with the mouse, in two copies of the game a user starts
// (two processes: the network manager is one per process). The host is the
// built game, which chooses network play in the start menu and starts by
// itself (VUMBA_AUTOPLAY=host); this test's process joins: it opens the join
// menu, finds the host's row, selects it and joins, plays in the host's game,
// and goes back to the main menu when the host falls silent. Both bind their
// own loopback address; no datagram leaves loopback.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Screens/JoinMenuScreen.h"
#include "Screens/MainMenuScreen.h"
#include "events/ActorEvents.h"
#include "events/EventManager.h"
#include "network/NetworkManager.h"
#include "tests/TempPath.h"
#include "tests/support/GameFolder.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/MenuDriver.h"
#include "tests/support/ScriptedPlay.h"

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

using namespace GameLogicView;
using TestSupport::ScriptedPlay;

// Generous: two sanitizer builds drawing in software on a busy machine.
constexpr std::chrono::seconds kPatience{90};

std::string ReadFile(const std::string& path) {
    return TestSupport::ReadWholeFile(path);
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

    bool PacedFrame() { return play.PacedFrame(); }
    template <class Condition>
    bool PacedUntil(Condition done, std::chrono::seconds patience = kPatience) {
        return play.PacedUntil(done, patience);
    }

    // Starts the host: the built game in a folder of its own on 127.0.0.1,
    // announcing to 127.0.0.2.
    void StartHost(uint16_t port) {
        namespace fs = std::filesystem;
        hostFolder = TestSupport::UniqueTempPath("netmenus_host", "");
        const fs::path runtime = hostFolder + "-run";
        fs::create_directories(hostFolder);
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        TestSupport::MirrorGameDataWithEndlessMatches(hostFolder);
        hostOutput = hostFolder + ".txt";
        hostPid = TestSupport::StartGameProcess(VUMBA_EXECUTABLE, hostFolder,
                                                {{"XDG_RUNTIME_DIR", runtime.string()},
                                                 {"VUMBA_AUTOPLAY", "host"},
                                                 {"VUMBA_NET_ADDRESS", "127.0.0.1"},
                                                 {"VUMBA_BROADCAST_ADDRESS", "127.0.0.2"},
                                                 {"VUMBA_NET_PORT", std::to_string(port)}},
                                                hostOutput);
        ASSERT_GT(hostPid, 0) << "could not start the host";
    }
    void StopHost() {
        if (hostPid > 0) {
            kill(hostPid, SIGCONT);
            kill(hostPid, SIGKILL);
            waitpid(hostPid, nullptr, 0);
            hostPid = -1;
        }
        if (hostFolder.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(hostFolder, ignored);
        std::filesystem::remove_all(hostFolder + "-run", ignored);
        std::filesystem::remove(hostOutput, ignored);
    }
    // Keeps this game running while waiting for a line of the host's output.
    bool HostSaid(const std::string& text) {
        return PacedUntil([&] { return ReadFile(hostOutput).find(text) != std::string::npos; });
    }

    ScriptedPlay play{MenuStart()};
    TestSupport::MenuDriver menus{play};
    pid_t hostPid = -1;
    std::string hostFolder;
    std::string hostOutput;
};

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
    ASSERT_TRUE(HostSaid("autoplay: hosting")) << ReadFile(hostOutput);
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
    // The host's person plays the first side; this one takes the other.
    menus.ClickArrow("side", true);
    PacedFrame();
    ASSERT_EQ(join.GetButtonMan().FindGroup("side")->GetSelected()->action, "teamDemons");
    menus.Click("JoinGame");

    // The host's game comes over: this side plays in it with its own player.
    ASSERT_TRUE(PacedUntil([this] {
        return play.View().IsGameRunning() &&
               play.View().GetLocalPlayerId() != HumanGameView::kNoPlayer;
    })) << ReadFile(hostOutput);
    EXPECT_FALSE(play.View().IsMenuMode());
    EXPECT_EQ(menus.Top<JoinMenuScreen>(), nullptr);
    const uint16_t own = play.View().GetLocalPlayerId();
    EXPECT_EQ(play.View().GetLocalTeam(), 1);
    // The host confirms the client's player, on the side it chose, as well
    // as its own.
    ASSERT_TRUE(HostSaid("autoplay: player confirmed: actor " + std::to_string(own) + " team 1\n"))
        << ReadFile(hostOutput);
    EXPECT_NE(ReadFile(hostOutput).find(" team 0\n"), std::string::npos) << ReadFile(hostOutput);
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

    // A host that stops answering ends the game: this side is back in the
    // main menu, its network gone, over a game of bots that plays on.
    ASSERT_EQ(kill(hostPid, SIGSTOP), 0);
    ASSERT_TRUE(PacedUntil([&] {
        return menus.Top<MainMenuScreen>() != nullptr && play.View().IsMenuMode();
    })) << ReadFile(hostOutput);
    EXPECT_EQ(Networking::NetworkManager::Get(), nullptr);
    EXPECT_EQ(play.View().GetLocalPlayerId(), HumanGameView::kNoPlayer);
    ASSERT_NE(play.Logic(), nullptr) << "no local game behind the main menu";
    positions.clear();
    ASSERT_TRUE(PacedUntil([&] { return positions.size() > 2; }, std::chrono::seconds(20)));
    const auto backdrop = positions;
    const bool botsMove = PacedUntil(
        [&] {
            for (const auto& [id, at] : backdrop) {
                const Geometry::Vector3& now = positions[id];
                const float dx = now.x - at.x, dz = now.z - at.z;
                if (dx * dx + dz * dz > 0.25f) return true;
            }
            return false;
        },
        std::chrono::seconds(20));
    EXPECT_TRUE(botsMove) << "the game behind the main menu stands still";
    play.SaveFrame(::testing::TempDir() + "menus_after_host.png");
    events.RemoveRegistry(&heard);
}

}  // namespace
