// Two copies of the built game on loopback, one hosting and one joining, as
// two processes (the network manager is one per process): discovery, the
// join on the side the joiner chose, the same actors on both sides, the client's own hand, pouch and
// thrown block in its view as the host's logic has them, a stopped client
// handed to a bot, and a stopped host sending the client back to the main
// menu. Each copy writes what it knows to files in its Logs folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "events/NetworkEvents.h"
#include "tests/network/PeerStub.h"
#include "tests/support/GameFolder.h"
#include "tests/support/LoopbackPort.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kPatience = TestSupport::kProcessPatience;

std::string ReadFile(const fs::path& path) {
    return TestSupport::ReadWholeFile(path);
}

std::map<int, std::vector<float>> ReadActors(const fs::path& path) {
    std::map<int, std::vector<float>> actors;
    std::ifstream in(path);
    int id = 0;
    float x = 0, y = 0, z = 0;
    while (in >> id >> x >> y >> z) actors[id] = {x, y, z};
    return actors;
}

// Logs/holdings.txt (app/NetHoldings.h): the players' lines by actor (hand
// block, then the pouch from its top down) and the client's extra lines by
// their first word.
struct Holdings {
    std::map<int, std::vector<int>> players;
    std::map<std::string, std::vector<float>> extra;
};

Holdings ReadHoldings(const fs::path& path) {
    Holdings holdings;
    std::istringstream text(ReadFile(path));
    for (std::string line; std::getline(text, line);) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first.empty()) continue;
        if (std::isdigit(static_cast<unsigned char>(first[0]))) {
            std::vector<int>& blocks = holdings.players[std::stoi(first)];
            for (int id = 0; words >> id;) blocks.push_back(id);
        } else {
            std::vector<float>& values = holdings.extra[first];
            for (float value = 0; words >> value;) values.push_back(value);
        }
    }
    return holdings;
}

class TwoGamesTest : public ::testing::Test {
protected:
    struct Game {
        pid_t pid = -1;
        fs::path folder;
        fs::path output;
    };

    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vumba-twogames-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        port = TestSupport::FreeLoopbackPort();
        ASSERT_NE(port, 0);
    }
    void TearDown() override {
        for (Game* game : {&host, &client, &second}) Stop(*game);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // A private game folder mirroring the repository root, so each copy has
    // its own Logs folder and single-instance lock.
    Game Start(const std::string& name, const char* role, const char* address,
               const char* announceTo, const std::map<std::string, std::string>& more = {}) {
        Game game;
        game.folder = root / name;
        const fs::path runtime = root / (name + "-run");
        fs::create_directories(game.folder);
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
        TestSupport::MirrorGameDataWithEndlessMatches(game.folder);
        game.output = root / (name + ".txt");
        std::map<std::string, std::string> environment = {
            {"XDG_RUNTIME_DIR", runtime.string()},
            {"VUMBA_AUTOPLAY", role},
            {"VUMBA_NET_ADDRESS", address},
            {"VUMBA_NET_PORT", std::to_string(port)},
            {"VUMBA_BROADCAST_ADDRESS", announceTo}};
        environment.insert(more.begin(), more.end());
        game.pid = TestSupport::StartGameProcess(VUMBA_EXECUTABLE, game.folder, environment,
                                                 game.output);
        EXPECT_GT(game.pid, 0) << "could not start " << VUMBA_EXECUTABLE;
        return game;
    }
    static void Stop(Game& game) {
        if (game.pid <= 0) return;
        kill(game.pid, SIGCONT);
        kill(game.pid, SIGKILL);
        waitpid(game.pid, nullptr, 0);
        game.pid = -1;
    }
    // Waits until the game's output (or another file it writes) holds the
    // text; false when it does not within the patience.
    static bool WaitFor(const Game& game, const std::string& text,
                        std::chrono::seconds patience = kPatience) {
        return WaitForIn(game.output, text, patience);
    }
    static bool WaitForIn(const fs::path& file, const std::string& text,
                          std::chrono::seconds patience = kPatience) {
        const auto deadline = Clock::now() + patience;
        while (Clock::now() < deadline) {
            if (ReadFile(file).find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    // The actor the game's output says its player has, or "".
    static std::string OwnActor(const Game& game) {
        const std::string text = ReadFile(game.output);
        const std::string mark = "autoplay: player confirmed: actor ";
        const std::size_t at = text.find(mark);
        if (at == std::string::npos) return "";
        const std::size_t start = at + mark.size();
        return text.substr(start, text.find(' ', start) - start);
    }
    // The silence in ms of the game's networking log row that begins with
    // `row`, or -1.
    static long LoggedSilence(const Game& game, const std::string& row) {
        const std::string text = ReadFile(game.folder / "Logs" / "networkingLog.html");
        const std::size_t at = text.find(row);
        if (at == std::string::npos) return -1;
        return std::strtol(text.c_str() + at + row.size(), nullptr, 10);
    }

    // Both sides know the same actors, and the ones at rest stand alike. The
    // files are a second apart at most; a few tries ride out a busy machine.
    static void ExpectSameWorld(const Game& host, const Game& client) {
        std::size_t hostCount = 0, clientCount = 0, shared = 0, alike = 0;
        for (int attempt = 0; attempt < 10; ++attempt) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            const auto hostActors = ReadActors(host.folder / "Logs" / "actors.txt");
            const auto clientActors = ReadActors(client.folder / "Logs" / "actors.txt");
            hostCount = hostActors.size();
            clientCount = clientActors.size();
            shared = alike = 0;
            for (const auto& [id, position] : hostActors) {
                const auto other = clientActors.find(id);
                if (other == clientActors.end()) continue;
                ++shared;
                float distance = 0;
                for (int axis = 0; axis < 3; ++axis) {
                    distance += std::fabs(position[axis] - other->second[axis]);
                }
                alike += distance < 0.5f ? 1 : 0;
            }
            if (hostCount > 10 && shared * 100 >= hostCount * 95 &&
                clientCount * 100 >= shared * 95 && alike * 100 >= shared * 80) {
                break;
            }
        }
        ASSERT_GT(hostCount, 10u);
        EXPECT_GE(shared * 100, hostCount * 95) << shared << " of " << hostCount;
        EXPECT_GE(clientCount * 100, shared * 95) << clientCount;
        EXPECT_GE(alike * 100, shared * 80) << alike << " of " << shared;
    }
    // How often the text is in the game's output.
    static std::size_t Occurrences(const Game& game, const std::string& text) {
        const std::string output = ReadFile(game.output);
        std::size_t count = 0;
        for (std::size_t at = output.find(text); at != std::string::npos;
             at = output.find(text, at + 1)) {
            ++count;
        }
        return count;
    }
    static bool WaitForCount(const Game& game, const std::string& text, std::size_t count,
                             std::chrono::seconds patience = kPatience) {
        const auto deadline = Clock::now() + patience;
        while (Clock::now() < deadline) {
            if (Occurrences(game, text) >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    fs::path root;
    uint16_t port = 0;
    Game host;
    Game client;
    Game second;
};

}  // namespace

TEST_F(TwoGamesTest, AClientFindsJoinsAndPlaysWithAHostAndEachSurvivesTheOthersSilence) {
    // The host's person picks the last level in the start menu and keeps the
    // first side; the joining person picks the other side in the join menu.
    host = Start("host", "host", "127.0.0.1", "127.0.0.2", {{"VUMBA_AUTOPLAY_LEVEL", "4"}});
    client = Start("client", "join", "127.0.0.2", "127.0.0.1");

    // Both copies load, and the host sets its game up, before a row shows:
    // slow on a loaded machine.
    ASSERT_TRUE(WaitFor(client, "autoplay: server listed: mode 0 level 4 ", 2 * kPatience))
        << ReadFile(client.output) << ReadFile(host.output);
    ASSERT_TRUE(WaitFor(client, "autoplay: player confirmed")) << ReadFile(client.output);
    ASSERT_TRUE(WaitFor(client, "autoplay: game started")) << ReadFile(client.output);
    const std::string own = OwnActor(client);
    ASSERT_FALSE(own.empty()) << ReadFile(client.output);
    ASSERT_FALSE(OwnActor(host).empty()) << ReadFile(host.output);
    EXPECT_TRUE(WaitFor(host, "autoplay: player confirmed: actor " + OwnActor(host) + " team 0\n"))
        << ReadFile(host.output);
    EXPECT_TRUE(WaitFor(client, "autoplay: player confirmed: actor " + own + " team 1\n"))
        << ReadFile(client.output);
    // The host's logic has the client's person on that side.
    EXPECT_TRUE(WaitForIn(host.folder / "Logs" / "match.txt", "player " + own + " 1 person "))
        << ReadFile(host.folder / "Logs" / "match.txt");
    // The client's throw goes to the host's logic and comes back to it.
    ASSERT_TRUE(WaitFor(host, "autoplay: host heard the throw of client's actor " + own + "\n"))
        << ReadFile(host.output);
    ASSERT_TRUE(WaitFor(client, "autoplay: throw came back for actor " + own + "\n"))
        << ReadFile(client.output);

    // Both sides know the same actors, and the ones at rest stand alike.
    ExpectSameWorld(host, client);

    // The client's own player as its view shows it: the host's hand block
    // above its head, the host's pouch behind it and in the HUD, and its
    // thrown block, once at rest, where the host's logic has it (in another
    // player's hand the view draws it above that player instead). Both files
    // are rewritten each second and the bots' play changes them; a few tries
    // ride that out.
    const int ownId = std::stoi(own);
    constexpr int kNoBlock = 0xFFFF;
    constexpr float kAtRest = 1;  // the logic's state of a loose block
    std::vector<int> hostHeld, clientHeld;
    std::map<std::string, std::vector<float>> hostSide, clientSide;
    const auto ThrownAlike = [&] {
        const std::vector<float>& there = hostSide["thrown"];  // block, state, x, y, z
        const std::vector<float>& here = clientSide["thrown"];  // block, x, y, z
        if (there.size() != 5 || here.size() != 4 || there[0] != here[0] || there[1] != kAtRest)
            return false;
        for (int axis = 0; axis < 3; ++axis) {
            if (std::fabs(there[axis + 2] - here[axis + 1]) > 0.5f) return false;
        }
        return true;
    };
    bool thrownAlike = false;
    for (int attempt = 0; attempt < 30; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        const Holdings hostFile = ReadHoldings(host.folder / "Logs" / "holdings.txt");
        const Holdings clientFile = ReadHoldings(client.folder / "Logs" / "holdings.txt");
        hostHeld = hostFile.players.count(ownId) ? hostFile.players.at(ownId) : std::vector<int>{};
        clientHeld =
            clientFile.players.count(ownId) ? clientFile.players.at(ownId) : std::vector<int>{};
        hostSide = hostFile.extra;
        clientSide = clientFile.extra;
        thrownAlike = thrownAlike || ThrownAlike();
        if (thrownAlike && !hostHeld.empty() && hostHeld[0] != kNoBlock &&
            clientHeld == hostHeld &&
            clientSide["hud"] == std::vector<float>{static_cast<float>(hostHeld.size())}) {
            break;
        }
    }
    ASSERT_FALSE(hostHeld.empty()) << "the host lists no player of its client";
    EXPECT_NE(hostHeld[0], kNoBlock) << "the host's player holds nothing";
    EXPECT_EQ(clientHeld, hostHeld) << "hand block, then the pouch";
    EXPECT_EQ(clientSide["hud"], std::vector<float>{static_cast<float>(hostHeld.size())})
        << "the HUD's pouch holds the hand's block and the pouch";
    ASSERT_EQ(clientSide["above"].size(), 1u) << "no hand block drawn";
    EXPECT_GT(clientSide["above"][0], 1.0f) << "the hand block is drawn above the head";
    EXPECT_TRUE(thrownAlike) << "the thrown block at rest stands apart in the client's view: "
                             << ReadFile(host.folder / "Logs" / "holdings.txt")
                             << ReadFile(client.folder / "Logs" / "holdings.txt");

    // A client that stops answering is handed to a bot within 11 s. The
    // silence is the one the host's own clock measured: on a loaded machine
    // the game's clock (at most 100 ms a frame) runs behind the wall's.
    ASSERT_EQ(kill(client.pid, SIGSTOP), 0);
    ASSERT_TRUE(WaitFor(host, "autoplay: client's actor " + own + " handed to a bot",
                        std::chrono::seconds(45)))
        << ReadFile(host.output);
    const long silence = LoggedSilence(host, "Client silent for ");
    EXPECT_GT(silence, 10000);
    EXPECT_LE(silence, 11000);
    Stop(client);

    // The freed slot takes the next client; a host that stops answering ends
    // its game and sends it back to the main menu, over a game of bots that
    // plays on.
    second = Start("second", "join", "127.0.0.2", "127.0.0.1");
    ASSERT_TRUE(WaitFor(second, "autoplay: server listed", 2 * kPatience))
        << ReadFile(second.output) << ReadFile(host.output);
    ASSERT_TRUE(WaitFor(second, "autoplay: game started")) << ReadFile(second.output);
    ASSERT_EQ(kill(host.pid, SIGSTOP), 0);
    ASSERT_TRUE(WaitFor(second, "autoplay: game over", std::chrono::seconds(45)))
        << ReadFile(second.output);
    const long hostSilence = LoggedSilence(second, "Host silent for ");
    EXPECT_GT(hostSilence, 10000);
    EXPECT_LE(hostSilence, 11000);
    ASSERT_TRUE(WaitFor(second, "autoplay: back in the main menu")) << ReadFile(second.output);
    const fs::path backdrop = second.folder / "Logs" / "actors.txt";
    // The file is written once a second: the first write after the game's
    // end may still list the ended game's actors as none.
    auto before = ReadActors(backdrop);
    for (int attempt = 0; attempt < 20 && before.size() <= 10u; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        before = ReadActors(backdrop);
    }
    bool moving = false;
    for (int attempt = 0; attempt < 20 && !moving; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        moving = ReadActors(backdrop) != before;
    }
    EXPECT_GT(before.size(), 10u);
    EXPECT_TRUE(moving) << "the game behind the main menu stands still";
}

TEST_F(TwoGamesTest, AClientThatQuitsToTheMenuOrIsKilledJoinsAgainAndPlaysOn) {
    host = Start("host", "host", "127.0.0.1", "127.0.0.2");
    // It quits through the pause menu after 5 s of play and joins again at
    // once, from the same address and port.
    client = Start("client", "join", "127.0.0.2", "127.0.0.1",
                   {{"VUMBA_AUTOPLAY_LEAVE_AFTER", "5"}});
    ASSERT_TRUE(WaitFor(client, "autoplay: game started", 3 * kPatience))
        << ReadFile(client.output) << ReadFile(host.output);
    ASSERT_TRUE(WaitFor(client, "autoplay: quit to the main menu")) << ReadFile(client.output);
    ASSERT_TRUE(WaitForCount(client, "autoplay: game started", 2)) << ReadFile(client.output);
    // Longer than a silence would take to drop it, or a stalled stream to
    // end its game.
    std::this_thread::sleep_for(std::chrono::seconds(15));
    EXPECT_EQ(Occurrences(client, "autoplay: game over"), 1u) << ReadFile(client.output);
    EXPECT_EQ(Occurrences(client, "autoplay: join failed"), 0u) << ReadFile(client.output);
    ExpectSameWorld(host, client);

    // Killed, and started again half a second later on the same address and
    // port while the host still holds its slot.
    Stop(client);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    second = Start("second", "join", "127.0.0.2", "127.0.0.1");
    ASSERT_TRUE(WaitFor(second, "autoplay: game started", 2 * kPatience))
        << ReadFile(second.output) << ReadFile(host.output);
    std::this_thread::sleep_for(std::chrono::seconds(15));
    EXPECT_EQ(Occurrences(second, "autoplay: game over"), 0u) << ReadFile(second.output);
    ExpectSameWorld(host, second);
}

TEST_F(TwoGamesTest, AHostileStrangerCanNeitherUseNorGrowARealHost) {
    host = Start("host", "host", "127.0.0.1", "127.0.0.2");
    ASSERT_TRUE(WaitFor(host, "autoplay: game started", 2 * kPatience)) << ReadFile(host.output);
    sockaddr_in address{};
    ASSERT_TRUE(Platform::MakeAddress("127.0.0.1", port, address));
    const auto opened = [&](NetTesting::PeerStub& peer, const char* at) {
        const bool open = peer.Open(at);
        peer.ConnectTo(address);
        return open;
    };

    // Attempts for teams that do not exist get no answer at all.
    const char* strangers[] = {"127.0.0.4", "127.0.0.5", "127.0.0.6"};
    const uint8_t teams[] = {2, 7, 255};
    NetTesting::PeerStub refused[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(opened(refused[i], strangers[i]));
        refused[i].Send({std::make_shared<Networking::EventClientConnect>(teams[i])}, 0);
    }

    // One attempt from an address that never answers: the host may not turn
    // it into a stream of traffic (a forged source would aim it anywhere).
    NetTesting::PeerStub silent;
    ASSERT_TRUE(opened(silent, "127.0.0.3"));
    silent.Send({std::make_shared<Networking::EventClientConnect>(0)}, 0);
    const auto until = Clock::now() + std::chrono::seconds(11);
    while (Clock::now() < until) silent.Receive(100);
    EXPECT_GT(silent.datagrams, 0u) << "the host never answered the attempt";
    EXPECT_LE(silent.datagrams, 150u);
    EXPECT_LE(silent.bytes, 150000u);
    for (int i = 0; i < 3; ++i) {
        refused[i].Receive(0);
        EXPECT_EQ(refused[i].datagrams, 0u) << "team " << int(teams[i]);
    }

    // A flood of datagrams the host refuses grows its log by a little.
    const fs::path log = host.folder / "Logs" / "networkingLog.html";
    const auto logBefore = fs::file_size(log);
    NetTesting::PeerStub flooder;
    ASSERT_TRUE(opened(flooder, "127.0.0.7"));
    const std::vector<uint8_t> junk(40, 0x5A);
    for (int sent = 0; sent < 50000; ++sent) {
        flooder.SendRaw(junk.data(), junk.size());
        // Paced so the host's socket keeps most of them.
        if (sent % 200 == 199) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(fs::file_size(log) - logBefore, 100000u);
    EXPECT_NE(ReadFile(log).find("Refused without a row of their own"), std::string::npos);
}
