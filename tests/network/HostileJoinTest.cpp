// A host under attack from sources on the local network that forge their
// addresses: the real network manager, server view and wire registry with a
// headless game, and attackers of our own on loopback. Each attacker sends
// what the wire format lets anybody send; none of them hears the host's
// answers to the addresses it forges, except where a case says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>
#include <set>

#include "events/GameFlowEvents.h"
#include "network/AckGuesses.h"
#include "network/AttemptBudget.h"
#include "network/HalfOpenTable.h"
#include "tests/network/NetFixtures.h"

using namespace NetTesting;
using Networking::Packet;

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr int kFramesPerSecond = 1000 / kFrameMs;
constexpr const char* kJoinerAddress = "127.0.100.2";

// A bare header: the cheapest datagram that carries a guessed ack.
std::vector<uint8_t> Guess(uint16_t ack, uint8_t sender = 0) {
    Packet packet(sender);
    packet.SetAck(ack);
    packet.WriteHeader();
    return std::vector<uint8_t>(packet.GetData(), packet.GetData() + Packet::kHeaderSize);
}

std::size_t CountName(const EventList& events, const std::string& name) {
    const auto names = NamesOf(events);
    return static_cast<std::size_t>(std::count(names.begin(), names.end(), name));
}

class HostileJoinTest : public HostFixture {
public:
    // The ids the host is waiting to hear back from the source: what a
    // forger must guess. Only the test may look.
    std::set<uint16_t> SecretIdsOf(const sockaddr_in& source) const {
        std::set<uint16_t> ids;
        for (const auto& peer : manager->GetHalfOpen().Peers()) {
            if (!Networking::SameSource(peer.link.peer, source)) continue;
            for (const Packet& packet : peer.link.unacked) ids.insert(packet.GetId());
        }
        return ids;
    }
    // A socket of its own on `address` that sends to the host.
    PeerStub& Forger(const char* address) {
        forgers.push_back(std::make_unique<PeerStub>());
        EXPECT_TRUE(forgers.back()->Open(address));
        forgers.back()->ConnectTo(host);
        return *forgers.back();
    }
    static void SendAttempt(PeerStub& from, uint8_t team) {
        const auto attempt = Datagram(Networking::EventClientConnect(team), 0, false);
        from.SendRaw(attempt.data(), attempt.size());
    }
    // One attempt from a socket that lives only for it.
    void SendAttemptOnce(const std::string& address, uint8_t team) {
        PeerStub once;
        EXPECT_TRUE(once.Open(address.c_str())) << address;
        once.ConnectTo(host);
        SendAttempt(once, team);
    }

protected:
    std::vector<std::unique_ptr<PeerStub>> forgers;
};

// What an attacker sends before each host frame; `joiner` is null until the
// joiner has pressed Join. An attack that keeps the joiner out shows a limit
// of the join: a 16-bit id is all that tells a joiner from a forger.
struct Attack {
    const char* name;
    std::function<void(HostileJoinTest&, int frame, PeerStub* joiner)> send;
    bool keepsTheJoinerOut = false;
};

class AJoinerUnderAttack : public HostileJoinTest,
                           public ::testing::WithParamInterface<std::function<Attack()>> {
protected:
    void TearDown() override {
        forgers.clear();
        HostileJoinTest::TearDown();
    }
};

// 64 forged sources sending 3,000 attempts a second between them, each
// source for both sides.
Attack FloodOfAttempts() {
    auto sources = std::make_shared<std::vector<PeerStub*>>();
    return {"64 sources, 3000 attempts a second",
            [sources](HostileJoinTest& test, int frame, PeerStub*) {
                if (sources->empty()) {
                    for (int i = 0; i < 64; ++i) {
                        const std::string address = "127.0.100." + std::to_string(10 + i);
                        sources->push_back(&test.Forger(address.c_str()));
                    }
                }
                for (int i = 0; i < 3000 / kFramesPerSecond; ++i) {
                    const int n = frame * 48 + i;
                    HostileJoinTest::SendAttempt(*(*sources)[n % 64], static_cast<uint8_t>(n % 2));
                }
            }};
}

// Wrong acks forged from the joiner's own address and port, 1,000 a second:
// random ones, one value over and over, or three values in turn. Three
// values in turn count as three wrong guesses and cost the joiner each of
// its attempts: a limit.
enum class WrongValues { Random, One, ThreeInTurn };
Attack WrongAcksFromTheJoiner(WrongValues kind) {
    static const char* const names[] = {
        "1000 random wrong acks a second from the joiner's address and port",
        "1000 copies a second of one wrong ack from the joiner's address and port",
        "1000 acks a second of three wrong values in turn from the joiner's address and port"};
    auto values = std::make_shared<std::mt19937>(49);
    auto sent = std::make_shared<int>(0);
    return {names[static_cast<int>(kind)],
            [values, sent, kind](HostileJoinTest& test, int, PeerStub* joiner) {
                if (joiner == nullptr) return;
                const std::set<uint16_t> secret = test.SecretIdsOf(joiner->Address());
                for (int i = 0; i < 1000 / kFramesPerSecond; ++i) {
                    uint16_t ack = 0x1234;
                    if (kind == WrongValues::Random) ack = static_cast<uint16_t>((*values)());
                    if (kind == WrongValues::ThreeInTurn) ack += 0x1111 * (*sent % 3);
                    ++*sent;
                    while (secret.count(ack) != 0) ++ack;
                    const auto datagram = Guess(ack);
                    joiner->SendRaw(datagram.data(), datagram.size());
                }
            },
            kind == WrongValues::ThreeInTurn};
}

Attack RandomWrongAcks() {
    return WrongAcksFromTheJoiner(WrongValues::Random);
}
Attack OneWrongAck() {
    return WrongAcksFromTheJoiner(WrongValues::One);
}
Attack ThreeWrongAcksInTurn() {
    return WrongAcksFromTheJoiner(WrongValues::ThreeInTurn);
}

// Attempts forged from the joiner's own address on another port, 60 a
// second for both sides: they spend the address's attempts, the joiner's
// among them. A limit.
Attack AttemptsFromTheJoinersAddress() {
    auto source = std::make_shared<PeerStub*>(nullptr);
    return {"60 attempts a second from the joiner's address on another port",
            [source](HostileJoinTest& test, int frame, PeerStub*) {
                if (*source == nullptr) *source = &test.Forger(kJoinerAddress);
                HostileJoinTest::SendAttempt(**source, static_cast<uint8_t>(frame % 2));
            },
            true};
}

// 3,200 attempts a second, each from an address never seen before: they push
// the joiner's attempt out of the table before its id goes out. A limit.
Attack AttemptsFromNewAddresses() {
    auto count = std::make_shared<int>(0);
    return {"3200 attempts a second each from a new address",
            [count](HostileJoinTest& test, int, PeerStub*) {
                for (int i = 0; i < 3200 / kFramesPerSecond; ++i, ++*count) {
                    test.SendAttemptOnce("127.1." + std::to_string(*count / 250) + "." +
                                             std::to_string(1 + *count % 250),
                                         0);
                }
            },
            true};
}

// Another forged address guessing its own id as fast as the host reads,
// each guess sent three times so that it counts.
Attack GuessingNextDoor() {
    auto next = std::make_shared<uint16_t>(1);
    auto source = std::make_shared<PeerStub*>(nullptr);
    return {"a forged address next door guessing its id",
            [next, source](HostileJoinTest& test, int, PeerStub*) {
                if (*source == nullptr) *source = &test.Forger("127.0.100.90");
                HostileJoinTest::SendAttempt(**source, 0);
                const std::set<uint16_t> secret = test.SecretIdsOf((*source)->Address());
                for (int i = 0; i < 60; ++i) {
                    if (i % 3 == 0 && secret.count(++*next) != 0) ++*next;
                    const auto datagram = Guess(*next);
                    (*source)->SendRaw(datagram.data(), datagram.size());
                }
            }};
}

Attack Nothing() {
    return {"no attack", [](HostileJoinTest&, int, PeerStub*) {}};
}

Attack AllAtOnce() {
    std::vector<Attack> parts = {FloodOfAttempts(), RandomWrongAcks(), GuessingNextDoor()};
    return {"all of them at once", [parts](HostileJoinTest& test, int frame, PeerStub* joiner) {
                for (const Attack& part : parts) part.send(test, frame, joiner);
            }};
}

std::string CaseName(const ::testing::TestParamInfo<std::function<Attack()>>& info) {
    std::string name;
    for (const char c : std::string(info.param().name)) {
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    }
    return name;
}

}  // namespace

TEST_P(AJoinerUnderAttack, IsInTheGameWithinFiveSecondsOnItsSideUnlessALimitAndNoForgerGetsASlot) {
    const Attack attack = GetParam()();
    ASSERT_TRUE(game->StartGame(0));
    const std::size_t confirmations = game->View().Count("LtVJoinConfirmed");
    // The attack is under way when the joiner presses Join.
    for (int frame = 0; frame < kFramesPerSecond; ++frame) {
        attack.send(*this, frame, nullptr);
        Frames(1);
    }
    PeerStub& joiner = Attempt(kJoinerAddress, 1);
    int attempts = 1;
    bool hasId = false;
    uint16_t released = 0;
    int progressFrame = 0;
    EventList heard;
    int frames = 0;
    for (; frames < 5 * kFramesPerSecond && CountName(heard, "LtVStartGame") == 0; ++frames) {
        attack.send(*this, kFramesPerSecond + frames, &joiner);
        EventList events = Frames(1)[0];
        heard.insert(heard.end(), events.begin(), events.end());
        // As the game does: the attempt again every half second until an id
        // comes, and then every frame an acknowledgement (Frames); with an id
        // but no word from the host for 3 s, the attempt again on a fresh
        // connection.
        if (!hasId && CountName(events, "AssignClientID") > 0) {
            hasId = true;
            progressFrame = frames;
        }
        if (hasId && joiner.Link().lastReliableReleased != released) {
            released = joiner.Link().lastReliableReleased;
            progressFrame = frames;
        }
        const bool silent = hasId && (frames - progressFrame) * kFrameMs >= 3000;
        if (silent) {
            joiner.ConnectTo(host);
            hasId = false;
        }
        if (silent || (!hasId && frames % 31 == 30)) {
            joiner.Send({std::make_shared<Networking::EventClientConnect>(1)}, 0, Now());
            ++attempts;
        }
    }
    if (attack.keepsTheJoinerOut) {
        EXPECT_EQ(CountName(heard, "LtVStartGame"), 0u) << attack.name;
        EXPECT_GE(attempts, 2) << attack.name;
        EXPECT_EQ(manager->SlotOf(joiner.Address()), Networking::BaseEventHandler::kUnknownPeer)
            << attack.name;
        EXPECT_EQ(manager->GetClientCount(), 0) << attack.name;
        EXPECT_EQ(game->View().Count("LtVJoinConfirmed"), confirmations) << attack.name;
        return;
    }
    ASSERT_EQ(CountName(heard, "LtVStartGame"), 1u)
        << attack.name << ": not in the game after " << frames * kFrameMs << " ms";
    EXPECT_EQ(manager->SlotOf(joiner.Address()), joiner.id) << attack.name;
    const auto* confirmation =
        game->View().Last<EventTypes::EventUpdateGameIDsData>("LtVJoinConfirmed");
    ASSERT_NE(confirmation, nullptr);
    EXPECT_EQ(confirmation->team, 1) << attack.name;
    // A second more of the attack: one player made, the joiner's, and no
    // slot but its own.
    for (int frame = 0; frame < kFramesPerSecond; ++frame) {
        attack.send(*this, 7 * kFramesPerSecond + frame, &joiner);
        Frames(1);
    }
    EXPECT_EQ(game->View().Count("LtVJoinConfirmed"), confirmations + 1) << attack.name;
    EXPECT_EQ(manager->GetClientCount(), 1) << attack.name;
    EXPECT_EQ(manager->SlotOf(joiner.Address()), joiner.id) << attack.name;
}

INSTANTIATE_TEST_SUITE_P(Attacks, AJoinerUnderAttack,
                         ::testing::Values(Nothing, FloodOfAttempts, RandomWrongAcks, OneWrongAck,
                                           GuessingNextDoor, AllAtOnce, ThreeWrongAcksInTurn,
                                           AttemptsFromTheJoinersAddress, AttemptsFromNewAddresses),
                         CaseName);

TEST_F(HostileJoinTest, AForgedAddressGuessingItsIdAsFastAsTheHostReadsWinsNothingAndDrawsLittle) {
    ASSERT_TRUE(game->StartGame(0));
    struct Case {
        const char* what;
        const char* address;
        int copies;  // each guess is sent this many times in a row
        // After its share of wrong guesses, each attempt is sent its own id
        // as often as the host asks: the guess limit alone must stop it.
        bool rightIdLast;
    };
    // Guesses sent three times count (and use up the attempt); guesses sent
    // once never do, while the forger keeps its attempt alive.
    const Case cases[] = {{"guesses that count, the right one after the wrong ones", "127.0.100.50",
                           Networking::AckGuesses::kRepeats, true},
                          {"guesses that never count", "127.0.100.51", 1, false}};
    constexpr int kSeconds = 30;
    for (const Case& c : cases) {
        PeerStub& forger = Forger(c.address);
        std::set<uint16_t> idsGiven;
        int rightIdsSent = 0;
        uint16_t next = 1;
        for (int frame = 0; frame < kSeconds * kFramesPerSecond; ++frame) {
            SendAttempt(forger, 0);
            // Guesses go out while an id of the forger's is out (only the
            // test knows when): the host reads 256 datagrams a frame at most.
            const std::set<uint16_t> secret = SecretIdsOf(forger.Address());
            std::size_t wrongValues = 0;
            for (int sent = 1; !secret.empty() &&
                               sent + c.copies <= Networking::NetworkManager::kMaxDatagramsPerFrame;
                 sent += c.copies) {
                uint16_t guess = 0;
                if (c.rightIdLast && wrongValues == Networking::AckGuesses::kMaxWrong) {
                    guess = *secret.begin();
                    ++rightIdsSent;
                } else {
                    do {
                        ++next;
                    } while (next == 0 || secret.count(next) != 0);
                    guess = next;
                }
                ++wrongValues;
                const auto datagram = Guess(guess);
                for (int copy = 0; copy < c.copies; ++copy) {
                    forger.SendRaw(datagram.data(), datagram.size());
                }
            }
            game->Frame();
            // It forges its address: it cannot read this. The test counts.
            for (const auto& event : forger.Receive(0)) {
                if (std::string(event->GetName()) == "AssignClientID") {
                    idsGiven.insert(forger.Link().lastReliableReleased);
                }
            }
            forger.ConnectTo(host);  // every id is a fresh stream to it
        }
        if (c.rightIdLast) {
            EXPECT_GT(rightIdsSent, 0) << c.what;
        }
        EXPECT_EQ(manager->SlotOf(forger.Address()), Networking::BaseEventHandler::kUnknownPeer)
            << c.what;
        EXPECT_EQ(manager->GetClientCount(), 0) << c.what;
        // Each attempt the host took lets it test kMaxWrong values at most.
        const std::size_t mostAttempts = Networking::AttemptBudget::kBurst +
                                         kSeconds * 1000 / Networking::AttemptBudget::kRefill + 1;
        EXPECT_LE(idsGiven.size(), mostAttempts) << c.what;
        // At most 150 datagrams and 150 kB a minute reach the forged address.
        EXPECT_LE(forger.datagrams, 150u * kSeconds / 60) << c.what;
        EXPECT_LE(forger.bytes, 150000u * kSeconds / 60) << c.what;
    }
}

struct RestartCase {
    const char* what;
    const char* address;
    bool changesSides;
};

void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.what; }

class APeerThatStartsAgainEveryOneAndAHalfSeconds
    : public HostileJoinTest,
      public ::testing::WithParamInterface<RestartCase> {};

TEST_P(APeerThatStartsAgainEveryOneAndAHalfSeconds, HandsNoBotToAndFroOftenerThanEveryTenSeconds) {
    ASSERT_TRUE(game->StartGame(0));
    game->View().Listen("ClientToBot");
    const RestartCase& c = GetParam();
    constexpr int kRestartFrames = 1500 / kFrameMs;
    constexpr int kSeconds = 25;
    const std::size_t confirmationsBefore = game->View().Count("LtVJoinConfirmed");
    uint16_t port = 0;
    uint8_t team = 0;
    std::vector<int> handOverFrames;
    int started = 0;
    for (int frame = 0; frame < kSeconds * kFramesPerSecond; ++frame) {
        if (frame % kRestartFrames == 0) {
            // Killed and started again on the same address and port.
            peers.clear();
            peers.push_back(std::make_unique<PeerStub>());
            ASSERT_TRUE(peers.back()->Open(c.address, port));
            port = ntohs(peers.back()->Address().sin_port);
            peers.back()->ConnectTo(host);
            if (c.changesSides) team = static_cast<uint8_t>(1 - team);
        }
        PeerStub& copy = *peers.back();
        if (copy.id == 0 && frame % 31 == 0) {
            copy.Send({std::make_shared<Networking::EventClientConnect>(team)}, 0, Now());
        }
        const std::size_t handOvers = game->View().Count("ClientToBot");
        started += static_cast<int>(CountName(Frames(1)[0], "LtVStartGame"));
        if (game->View().Count("ClientToBot") != handOvers) handOverFrames.push_back(frame);
    }
    EXPECT_GT(started, 0);
    for (std::size_t i = 1; i < handOverFrames.size(); ++i) {
        EXPECT_GE((handOverFrames[i] - handOverFrames[i - 1]) * kFrameMs, 10000u - 2 * kFrameMs)
            << "hand-overs " << i - 1 << " and " << i;
    }
    EXPECT_LE(game->View().Count("ClientToBot"), kSeconds / 10u + 1);
    if (!c.changesSides) {
        // Each copy that got in plays the same player on.
        EXPECT_EQ(game->View().Count("LtVJoinConfirmed"), confirmationsBefore + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Restarts, APeerThatStartsAgainEveryOneAndAHalfSeconds,
                         ::testing::Values(RestartCase{"OnItsSide", "127.0.100.30", false},
                                           RestartCase{"OnTheOtherSideEachTime", "127.0.100.31",
                                                       true}),
                         [](const ::testing::TestParamInfo<RestartCase>& info) {
                             return std::string(info.param.what);
                         });

// The budget holds an address to its attempts only while it remembers it:
// one that enough other addresses came after is forgotten and starts afresh.
TEST(AnAttemptBudget, GivesAnAddressItsAttemptsAfreshOnceItsMemoryIsFullOfOthers) {
    using Networking::AttemptBudget;
    AttemptBudget budget;
    const uint32_t forger = 1;
    for (uint32_t i = 0; i < AttemptBudget::kBurst; ++i) EXPECT_TRUE(budget.Take(forger, 0));
    EXPECT_FALSE(budget.Take(forger, 0));
    uint32_t now = 0;
    for (uint32_t other = 2; other < 2 + AttemptBudget::kMaxAddresses; ++other) {
        EXPECT_TRUE(budget.Take(other, ++now));
    }
    EXPECT_TRUE(budget.Take(forger, now));
}
