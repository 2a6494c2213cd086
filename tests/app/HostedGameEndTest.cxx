// The end of a hosted game through the whole game, several games in a row.
// This process hosts: the real App, GameRunner, human view and screen flow,
// with the host's autoplay clicking through the main and start menus. The
// built game joins each game (VUMBA_AUTOPLAY=join, a process of its own), and
// so does a protocol peer that acknowledges only once a second. Each game ends
// by the host's side capturing every flag it plays for (the capture test's
// own call); after the game over the screen flow shuts the host's network
// side down. Both clients must get the game over with its winner, and none
// may be left to give the host up. The next game is hosted at once, while the
// last one's connections may still be closing. Every address is loopback.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Screens/MainMenuScreen.h"
#include "app/NetAutoplay.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/ScoreMan.h"
#include "network/NetworkManager.h"
#include "tests/TempPath.h"
#include "tests/network/PeerStub.h"
#include "tests/support/GameFolder.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/ScriptedPlay.h"

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

namespace fs = std::filesystem;
using namespace GameLogicView;
using TestSupport::ScriptedPlay;

// Generous: a sanitizer build of each side drawing in software on a busy
// machine.
constexpr std::chrono::seconds kPatience{90};
constexpr int kGames = 3;
constexpr uint32_t kFrameMs = 16;

std::string ReadFile(const fs::path& path) {
    return TestSupport::ReadWholeFile(path);
}

ScriptedPlay::Options HostOptions() {
    ScriptedPlay::Options options;
    options.behindMenu = true;
    options.skipTutorial = true;
    return options;
}

class HostedGameEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(play.IsUp());
        port = TestSupport::FreeLoopbackPort();
        ASSERT_NE(port, 0);
        // This copy hosts on 127.0.0.1 and announces to the joiner's address.
        setenv("VUMBA_NET_ADDRESS", "127.0.0.1", 1);
        setenv("VUMBA_BROADCAST_ADDRESS", "127.0.0.2", 1);
        setenv("VUMBA_NET_PORT", std::to_string(port).c_str(), 1);
        ASSERT_TRUE(Platform::MakeAddress("127.0.0.1", port, hostAddress));
        root = TestSupport::UniqueTempPath("hosted_end", "");
        fs::create_directories(root);
    }
    void TearDown() override {
        StopJoiner();
        unsetenv("VUMBA_NET_ADDRESS");
        unsetenv("VUMBA_BROADCAST_ADDRESS");
        unsetenv("VUMBA_NET_PORT");
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Frames until `done` holds or the patience (real time) ran out. Each
    // frame is handed the length of the one before it, at least 16 and at
    // most 100 ms, as the game's frame clock does, so this host's game time
    // keeps up with the joiner's on a busy machine. After each frame the slow
    // peer reads what came, and answers once a second.
    template <class Condition>
    bool PacedUntil(Condition done, std::chrono::seconds patience = kPatience) {
        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + patience;
        for (;;) {
            ServeSlowPeer();
            if (done()) return true;
            if (Clock::now() >= deadline) return false;
            const auto start = Clock::now();
            play.Frame(static_cast<int>(frameMs));
            clockMs += frameMs;
            std::this_thread::sleep_until(start + std::chrono::milliseconds(kFrameMs));
            const auto took =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
            frameMs = static_cast<uint32_t>(std::clamp<long long>(took, kFrameMs, 100));
        }
    }
    void ServeSlowPeer() {
        if (!slow) return;
        for (const auto& event : slow->Receive(0)) slowHeard.push_back(event);
        // Until it has its client id it asks again every 500 ms, as a client does.
        if (slow->id == 0 && clockMs - attemptMs >= 500) SendSlowAttempt();
        if (clockMs - ackMs >= 1000) {
            ackMs = clockMs;
            slow->Acknowledge(slow->id, clockMs);
        }
    }
    bool JoinerSaid(const std::string& text) {
        return PacedUntil([&] { return ReadFile(joinerOutput).find(text) != std::string::npos; });
    }
    bool SlowHeard(const std::string& name) const {
        for (const auto& event : slowHeard) {
            if (event->GetName() == name) return true;
        }
        return false;
    }
    int SlowGameOverWinner() const {
        for (const auto& event : slowHeard) {
            if (const auto* over = event->GetDataAs<EventTypes::EventUpdateGameOverData>()) {
                return over->winningTeam;
            }
        }
        return -1;
    }

    // The built game, joining from 127.0.0.2 in a folder of its own.
    void StartJoiner(int game) {
        const fs::path folder = root / ("join" + std::to_string(game));
        joinerFolder = folder;
        const fs::path runtime = folder.string() + "-run";
        const fs::path config = folder.string() + "-config";
        fs::create_directories(folder);
        fs::create_directories(runtime);
        fs::create_directories(config / "Vumba");
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(config / "Vumba" / "UserConfig.ini") << "[UserConfig]\nskiptutorial = 1\n";
        TestSupport::MirrorGameData(folder);
        joinerOutput = folder.string() + ".txt";
        joinerPid = TestSupport::StartGameProcess(VUMBA_EXECUTABLE, folder,
                                                  {{"XDG_RUNTIME_DIR", runtime.string()},
                                                   {"XDG_CONFIG_HOME", config.string()},
                                                   {"ALSOFT_DRIVERS", "null"},
                                                   {"VUMBA_AUTOPLAY", "join"},
                                                   {"VUMBA_NET_ADDRESS", "127.0.0.2"},
                                                   {"VUMBA_BROADCAST_ADDRESS", "127.0.0.1"},
                                                   {"VUMBA_NET_PORT", std::to_string(port)}},
                                                  joinerOutput);
        ASSERT_GT(joinerPid, 0) << "could not start the joining game";
    }
    void StopJoiner() {
        if (joinerPid <= 0) return;
        kill(joinerPid, SIGKILL);
        waitpid(joinerPid, nullptr, 0);
        joinerPid = -1;
    }
    // The protocol peer, from a port of its own on 127.0.0.3 (a new one
    // each game, as a client started again would have).
    void StartSlowPeer() {
        slow = std::make_unique<NetTesting::PeerStub>();
        slowHeard.clear();
        ASSERT_TRUE(slow->Open("127.0.0.3"));
        slow->ConnectTo(hostAddress);
        SendSlowAttempt();
    }
    void SendSlowAttempt() {
        attemptMs = clockMs;
        slow->Send({std::make_shared<Networking::EventClientConnect>(1)}, 0, clockMs);
    }
    std::string SlowPeerState() const {
        return "the slow peer has client id " + std::to_string(slow ? slow->id : 0) +
               " and heard " + std::to_string(slow ? slow->datagrams : 0) + " datagrams";
    }

    ScriptedPlay play{HostOptions()};
    uint16_t port = 0;
    sockaddr_in hostAddress{};
    fs::path root;
    fs::path joinerFolder;
    fs::path joinerOutput;
    pid_t joinerPid = -1;
    std::unique_ptr<NetTesting::PeerStub> slow;
    std::vector<EventSystem::IEventPtr> slowHeard;
    // This host's game time, and when the slow peer last asked and acked.
    uint32_t clockMs = 0;
    uint32_t frameMs = kFrameMs;
    uint32_t attemptMs = 0;
    uint32_t ackMs = 0;
};

}  // namespace

TEST_F(HostedGameEnd, EveryClientGetsTheEndOfEachHostedGameAndTheNextOneIsHostedAtOnce) {
    for (int game = 0; game < kGames; ++game) {
        SCOPED_TRACE("game " + std::to_string(game));
        play.Runner().SetAutoplay(std::make_unique<NetAutoplay>(
            NetAutoplay::Role::Host, (root / ("actors" + std::to_string(game) + ".txt")).string(),
            (root / ("holdings" + std::to_string(game) + ".txt")).string()));
        ASSERT_TRUE(PacedUntil([&] {
            return play.Runner().HasServerView() && play.View().IsGameRunning() &&
                   !play.View().IsMenuMode();
        })) << "the host's game did not start";
        StartJoiner(game);
        StartSlowPeer();
        ASSERT_TRUE(JoinerSaid("autoplay: game started")) << ReadFile(joinerOutput);
        ASSERT_TRUE(PacedUntil([&] { return SlowHeard("LtVStartGame"); })) << SlowPeerState();

        // The host's side captures every flag; the game over follows after
        // the logic's delay.
        ASSERT_NE(play.Logic(), nullptr);
        for (int32_t i = 0; i < ScoreMan::ReadNumFlags(); ++i) {
            play.Logic()->GetScoreMan()->OnFlagCaptured(1);
        }
        ASSERT_TRUE(JoinerSaid("autoplay: game over, winner 0")) << ReadFile(joinerOutput);
        ASSERT_TRUE(JoinerSaid("autoplay: back in the main menu")) << ReadFile(joinerOutput);
        ASSERT_TRUE(PacedUntil([&] { return SlowGameOverWinner() >= 0; })) << SlowPeerState();
        EXPECT_EQ(SlowGameOverWinner(), 0);
        const std::string joinerLog = ReadFile(joinerFolder / "Logs" / "networkingLog.html");
        EXPECT_EQ(joinerLog.find("Host silent"), std::string::npos);
        EXPECT_EQ(joinerLog.find("Host gone"), std::string::npos);
        EXPECT_EQ(joinerLog.find("Host not acknowledging"), std::string::npos);

        // The host is back in its main menu; its network side goes once the
        // clients acknowledged, unless the next game reopened it.
        ASSERT_TRUE(PacedUntil([&] {
            return play.View().IsMenuMode() &&
                   dynamic_cast<MainMenuScreen*>(play.View().GetScreens().back().get()) != nullptr;
        }));
        StopJoiner();
    }
    // After the last game nothing reopens it: it goes.
    ASSERT_TRUE(PacedUntil([&] { return Networking::NetworkManager::Get() == nullptr; },
                           std::chrono::seconds(20)));
    EXPECT_EQ(play.Runner().GetClosingNetView(), nullptr);
}
