// Bot names from the name pool and chat lines from the chat pool, and the
// shipped files behind them.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AI/AIMan.h"
#include "AI/AIProcess.h"
#include "AI/ChatPool.h"
#include "AI/NamePool.h"
#include "INI/IniFile.h"
#include "events/ActorEvents.h"
#include "events/EventManager.h"
#include "tests/util/ScopedTempDir.h"

namespace AI {
namespace {

// Draws `count` names one after another, so each call carries on from wherever the pool's previous
// NextName calls left it.
std::vector<std::string> NamesOf(NamePool& pool, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(pool.NextName());
    return names;
}

// Each test writes its text to the same namepool.ini in a fresh temporary directory, so a later
// Load overwrites the file an earlier one read.
class NamePoolTest : public ::testing::Test {
protected:
    // Without a usable directory no file can be written, so the test stops here.
    void SetUp() override { ASSERT_TRUE(dir.IsValid()); }
    NamePool Load(const std::string& text) {
        TestSupport::WriteTextFile(dir.File("namepool.ini"), text);
        NamePool pool;
        pool.Load(dir.File("namepool.ini"));
        return pool;
    }
    TestSupport::ScopedTempDir dir;
};

// Names come in file order, and from the second round on each carries the number of the round
// before it: with two names the fifth draw is Ann in its third round, so "Ann2".
TEST_F(NamePoolTest, NamesCycleInFileOrderWithTheirUseCount) {
    NamePool two = Load("[NAMES]\na = Ann\nb = Bob\n");
    EXPECT_EQ(NamesOf(two, 5), (std::vector<std::string>{"Ann", "Bob", "Ann1", "Bob1", "Ann2"}));
    NamePool three = Load("[NAMES]\nx = P\ny = Q\nz = R\n");
    EXPECT_EQ(NamesOf(three, 7), (std::vector<std::string>{"P", "Q", "R", "P1", "Q1", "R1", "P2"}));
    NamePool one = Load("[NAMES]\nn = Solo\n");
    EXPECT_EQ(NamesOf(one, 3), (std::vector<std::string>{"Solo", "Solo1", "Solo2"}));
}

// Ignored here: the comment line, the keyed line before any section, the line with no key, the
// line with no '=', the blank line and the [OTHER] section. Trailing spaces on the value are
// dropped, so one entry remains.
TEST_F(NamePoolTest, OnlyKeyedLinesOfTheNamesSectionCount) {
    NamePool pool =
        Load("# names\nname = Outside\n[NAMES]\n= Carl\nDora\n\nn = Emil  \n[OTHER]\nn = Fritz\n");
    ASSERT_EQ(pool.GetEntries().size(), 1u);
    EXPECT_EQ(NamesOf(pool, 2), (std::vector<std::string>{"Emil", "Emil1"}));
}

// After three draws (Ann, Bob, Ann1), loading the same file again puts the cycle back at Ann.
// Loading a file that does not exist leaves the pool empty, and drawing from it then gives an
// empty string.
TEST_F(NamePoolTest, LoadingAgainStartsOverAndAMissingFileLeavesNoNames) {
    NamePool pool = Load("[NAMES]\na = Ann\nb = Bob\n");
    NamesOf(pool, 3);
    pool.Load(dir.File("namepool.ini"));
    EXPECT_EQ(pool.NextName(), "Ann");
    pool.Load(dir.File("no_such_file.ini"));
    EXPECT_TRUE(pool.IsEmpty());
    EXPECT_EQ(pool.NextName(), "");
}

// The shipped name file must give non-empty names of at most 20 characters, with no two the same.
TEST(NamePoolFileTest, TheShippedPoolHasDistinctNamesThatFitABot) {
    NamePool pool;
    pool.Load(kNamePoolPath);
    ASSERT_GE(pool.GetEntries().size(), 8u);  // a full game's bots without numbers
    std::set<std::string> seen;
    for (const NamePool::Entry& entry : pool.GetEntries()) {
        EXPECT_FALSE(entry.name.empty());
        EXPECT_LE(entry.name.size(), 20u) << entry.name;
        // insert reports false when the name is already in the set, which marks a duplicate.
        EXPECT_TRUE(seen.insert(entry.name).second) << entry.name;
    }
}

// ---- chat lines ----------------------------------------------------------------

TEST(ChatPoolTest, ALineComesFromTheCuesSectionOnly) {
    TestSupport::ScopedTempDir dir;
    ASSERT_TRUE(dir.IsValid());
    // One section with a single line, one with three, one holding only a comment, and one after
    // them whose line must never be picked for another cue.
    TestSupport::WriteTextFile(dir.File("chat.ini"),
                               "[One]\nline = Only me\n[Three]\na = first\nb = second\nc = third\n"
                               "[Empty]\n# nothing to say\n[After]\nline = not this\n");
    // The loaded ini file serves as the chat pool itself and is passed by pointer.
    const Utility::IniFile pool(dir.File("chat.ini"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ChatPool::SayRandomLine("One", &pool), "Only me");

    std::map<std::string, int> counts;
    // Over 300 draws each of the three lines should come up about 100 times; requiring more than
    // 50 leaves room for chance.
    for (int i = 0; i < 300; ++i) ++counts[ChatPool::SayRandomLine("Three", &pool)];
    // Exactly three distinct results means no empty string and no line from another section came
    // up.
    ASSERT_EQ(counts.size(), 3u);
    for (const auto& entry : counts) {
        EXPECT_TRUE(entry.first == "first" || entry.first == "second" || entry.first == "third");
        EXPECT_GT(entry.second, 50) << entry.first;  // about 100 each
    }

    // An empty section, a missing section, a cue in the wrong case and a null pool all give an
    // empty string.
    EXPECT_EQ(ChatPool::SayRandomLine("Empty", &pool), "");
    EXPECT_EQ(ChatPool::SayRandomLine("Missing", &pool), "");
    EXPECT_EQ(ChatPool::SayRandomLine("one", &pool), "");  // cues match exactly
    EXPECT_EQ(ChatPool::SayRandomLine("One", nullptr), "");
}

// The shipped chat file must have at least one non-empty line for every cue listed; a failure
// names the cue.
TEST(ChatPoolFileTest, EveryCueTheBotsUseHasLines) {
    const Utility::IniFile pool(kChatPoolPath);
    ASSERT_TRUE(pool.IsLoaded());
    const char* cues[] = {"Death",
                          "RecoverFlag",
                          "Explosion",
                          "Chase",
                          "SquadLeader",
                          "WaitForStrategy",
                          "CaptureFlag",
                          "Found",
                          "Lost",
                          "TrashTalk",
                          "Guard",
                          "AngelTutorialIntro",
                          "DemonTutorialIntro",
                          "CancelTutorial",
                          "Flag",
                          "HowToPickUp",
                          "HowToThrow",
                          "HowToFormSquad",
                          "HowToReleaseSquad",
                          "ImpatientPick",
                          "ImpatientThrow",
                          "ImpatientFormSquad",
                          "ImpatientReleaseSquad"};
    for (const char* cue : cues) {
        const std::vector<Utility::IniFile::Entry> lines = pool.GetSection(cue);
        EXPECT_FALSE(lines.empty()) << cue;
        for (const Utility::IniFile::Entry& line : lines) EXPECT_FALSE(line.value.empty()) << cue;
    }
}

// A listener stores every speech-bubble event, then Say is called once with a known cue and once
// with an unknown one.
TEST(ChatPoolTest, SayShowsALineOfTheManagersPoolOverTheActor) {
    std::vector<EventTypes::EventCommandCreateSpeechBubbleData> bubbles;
    EventSystem::EventRegistry registry;
    EventSystem::EventManager::Get().AddListener(
        EventTypes::EventCommandCreateSpeechBubble::StaticType(), &registry,
        [&bubbles](const EventSystem::IEvent& event) {
            if (const auto* data =
                    event.GetDataAs<EventTypes::EventCommandCreateSpeechBubbleData>())
                bubbles.push_back(*data);
            return false;
        });
    // The AI manager is set up so that Say has a chat pool to draw from.
    AIProcess process;
    AIMan::Get()->Init(nullptr);
    // Drawn from the same pool Say uses; since the section has one line, Say must produce this
    // same text.
    const std::string expected = ChatPool::SayRandomLine("HowToThrow", AIMan::Get()->GetChatPool());
    ASSERT_FALSE(expected.empty());

    // From the expectations below, the arguments are actor id, cue, display time in ms and
    // tutorial flag; the second call leaves out the flag, which then comes out as 0.
    ChatPool::Say(42, "HowToThrow", 10000, 1);
    ChatPool::Say(43, "NoSuchCue", 5000);
    // The bubbles are read only after the event manager has been ticked and the listener has run.
    EventSystem::SafeTickEventManager();
    ASSERT_EQ(bubbles.size(), 2u);
    EXPECT_EQ(bubbles[0].actorId, 42);
    EXPECT_EQ(bubbles[0].text, expected);  // the section has one line
    EXPECT_EQ(bubbles[0].tutorial, 1);
    EXPECT_EQ(bubbles[0].displayTimeMs, 10000u);
    // Neither call gives an icon, and the first bubble's icon is 0.
    EXPECT_EQ(bubbles[0].icon, 0);
    // A missing cue still shows, with no text.
    EXPECT_EQ(bubbles[1].actorId, 43);
    EXPECT_EQ(bubbles[1].text, "");
    EXPECT_EQ(bubbles[1].tutorial, 0);
}

}  // namespace
}  // namespace AI
