// Speech bubbles: one per speaker, crowding, panel widths, distance alpha,
// the display time and fade, hiding for the in-game menu, and speakers whose
// view has gone. Drawn on the null graphics backend.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <vector>

#include "Gfx/gfx_drawobj.h"
#include "events/ActorEvents.h"
#include "events/EventManager.h"
#include "events/ViewEvents.h"
#include "gameviews/BubbleLayout.h"
#include "gameviews/SpeechBubbleMan.h"
#include "gameviews/TextMan.h"
#include "processes/ProcessManager.h"
#include "tests/TempPath.h"
#include "tests/gameviews/NullGraphicsScene.h"

using namespace GameLogicView;
using Geometry::Vector3;
using Request = EventTypes::EventCommandCreateSpeechBubbleData;

namespace {

// Each test gets its own SpeechBubbleMan, tied to the fixture's process manager and to a speaker
// lookup over the speakers map, so a test places or removes a speaker just by editing that map.
class SpeechBubbleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(TextMan::Instance().Load());
        // The lookup returns false for an id missing from speakers; the tests use that to stand
        // for a speaker with no player view.
        bubbles.Init(
            &processes,
            [this](uint16_t id, Vector3& out) {
                auto found = speakers.find(id);
                if (found == speakers.end()) return false;
                out = found->second;
                return true;
            },
            [] { return uint8_t{0}; });
    }
    void TearDown() override {
        // Events still queued by a test are processed here, before TextMan's loaded text is
        // cleared for the next test.
        EventSystem::SafeTickEventManager();
        TextMan::Instance().Clear();
    }
    // The defaults make a plain chat line shown for 5000 ms with no icon; a nonzero tutorial marks
    // the line as a lesson.
    void Say(uint16_t id, const std::string& line, uint8_t tutorial = 0, uint32_t ms = 5000,
             uint8_t icon = 0) {
        bubbles.CreateBubble(Request(id, line, tutorial, ms, icon));
    }
    // Returns nullptr when the speaker has no bubble; the pointer's identity lets a test tell a
    // kept bubble from a new one.
    const SpeechBubble* Bubble(uint16_t id) {
        auto found = bubbles.GetBubbles().find(id);
        return found == bubbles.GetBubbles().end() ? nullptr : found->second.get();
    }

    // Members are destroyed in reverse order, so bubbles goes first and scene, processes and
    // speakers still exist while it is torn down.
    TestSupport::NullGraphicsScene scene;
    ProcessSystem::ProcessManager processes;
    std::map<uint16_t, Vector3> speakers;
    SpeechBubbleMan bubbles;
};

TEST_F(SpeechBubbleTest, OneBubblePerSpeaker) {
    speakers[1] = Vector3{0, 0, 0};
    Say(1, "Hello");
    const SpeechBubble* first = Bubble(1);
    ASSERT_TRUE(first);
    Say(1, "Hello");
    // Repeating the same line must return the very same bubble object, not a new one with equal
    // text.
    EXPECT_EQ(Bubble(1), first) << "the same line keeps the old bubble";
    Say(1, "Over here");
    ASSERT_TRUE(Bubble(1));
    EXPECT_EQ(Bubble(1)->GetLine(), "Over here");
    Say(1, "Press space to jump", 1);
    Say(1, "Chat");
    // The lesson came first, so the chat line after it is dropped and the lesson text stays.
    EXPECT_EQ(Bubble(1)->GetLine(), "Press space to jump") << "chat never covers a lesson";
    // A speaker without a player view gets no bubble.
    Say(9, "Nobody hears me");
    // Id 9 was never put in speakers, so the lookup fails and CreateBubble adds nothing.
    EXPECT_FALSE(Bubble(9));
}

TEST_F(SpeechBubbleTest, CrowdedScreensRefuseChatButNeverLessons) {
    struct Case {
        std::vector<Vector3> others;
        bool othersTutorial;
        uint8_t tutorial;
        bool shown;
    };
    // The cases pin a weighted crowd count: each other chat bubble within 4 units counts 2, one at
    // 10 or 20 units counts 1, one at 40 counts 0, and chat is refused once the count reaches 3
    // (three at 10 give 3; 2 units plus 20 units give 2 + 1 = 3).
    const Case cases[] = {
        {{{10, 0, 0}, {0, 0, 10}}, false, 0, true},
        {{{10, 0, 0}, {0, 0, 10}, {-10, 0, 0}}, false, 0, false},
        {{{2, 0, 0}}, false, 0, true},              // within 4 units counts twice
        {{{2, 0, 0}, {40, 0, 0}}, false, 0, true},  // the far one does not count
        {{{2, 0, 0}, {20, 0, 0}}, false, 0, false},
        {{{100, 0, 0}}, true, 0, false},          // any lesson on screen blocks chat
        {{{2, 0, 0}, {3, 0, 0}}, true, 1, true},  // a lesson always shows
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh manager per case keeps bubbles from earlier cases out of the count, while the
        // shared speakers map is cleared and refilled.
        SpeechBubbleMan fresh;
        fresh.Init(
            &processes,
            [this](uint16_t id, Vector3& out) {
                auto found = speakers.find(id);
                if (found == speakers.end()) return false;
                out = found->second;
                return true;
            },
            [] { return uint8_t{0}; });
        speakers.clear();
        speakers[1] = Vector3{0, 0, 0};
        // The other speakers take ids from 10 up so they never clash with speaker 1.
        uint16_t id = 10;
        for (const Vector3& at : c.others) {
            speakers[id] = at;
            fresh.CreateBubble(
                Request(id, "line " + std::to_string(id), c.othersTutorial, 5000, 0));
            ++id;
        }
        fresh.CreateBubble(Request(1, "me", c.tutorial, 5000, 0));
        EXPECT_EQ(fresh.GetBubbles().count(1) == 1, c.shown) << "case " << n;
        ++n;
    }
}

TEST_F(SpeechBubbleTest, PanelWidthFollowsTheLine) {
    // A ten-character line gives 0.17, a two-character line gives 0.15 and a forty-character line
    // gives 0.5.
    EXPECT_FLOAT_EQ(SpeechBubbleMan::PanelWidth(10), 0.17f);
    EXPECT_FLOAT_EQ(SpeechBubbleMan::PanelWidth(2), 0.15f);
    EXPECT_FLOAT_EQ(SpeechBubbleMan::PanelWidth(40), 0.5f);
    speakers[1] = Vector3{};
    // Icon 1 is passed so the bubble must also have an icon drawable.
    Say(1, "0123456789", 0, 5000, 1);
    const SpeechBubble* bubble = Bubble(1);
    ASSERT_TRUE(bubble && bubble->GetPanel() && bubble->GetIcon());
    EXPECT_FLOAT_EQ(bubble->GetPanel()->GetScale().x, 0.17f);
    EXPECT_EQ(bubble->GetText()->GetFontId(), SpeechBubbleMan::kFontId);
    EXPECT_EQ(bubble->GetText()->GetText(), "0123456789");
}

TEST_F(SpeechBubbleTest, AlphaFadesWithDistanceAndBehindTheCamera) {
    // At distance 25 the start alpha 0.85 becomes 0.81; by 49 it has reached zero or below.
    EXPECT_NEAR(SpeechBubbleMan::DistanceAlpha(0.85f, 25.0f), 0.81f, 1e-6);
    EXPECT_LT(SpeechBubbleMan::DistanceAlpha(0.85f, 49.0f), 0.0f + 1e-6);
    speakers[1] = Vector3{0, 0, 25};
    speakers[2] = Vector3{0, 0, -25};
    speakers[3] = Vector3{0, 0, 60};
    Say(1, "ahead");
    Say(2, "behind", 1);
    Say(3, "far", 1);
    // The camera sits at the origin looking along +z: speaker 1 is 25 ahead, speaker 2 is behind,
    // speaker 3 is 60 ahead and past the 49 cutoff.
    bubbles.Update(Vector3{}, Vector3{0, 0, 1});
    EXPECT_NEAR(Bubble(1)->GetText()->GetColourAlpha(), 0.81f, 1e-5);
    EXPECT_NEAR(Bubble(1)->GetPanel()->TopState().alpha, 0.81f, 1e-5);
    EXPECT_EQ(Bubble(2)->GetText()->GetColourAlpha(), 0.0f);
    EXPECT_EQ(Bubble(3)->GetText()->GetColourAlpha(), 0.0f);
}

// With a 100 ms display time, the full 0.85 holds until the time is up, 150 ms later it is halfway
// down at 0.425, and after another 150 ms the next Update removes the bubble.
TEST_F(SpeechBubbleTest, BubblesStandForTheirTimeThenFadeOut) {
    speakers[1] = Vector3{0, 0, 10};
    Say(1, "Short", 0, 100);
    processes.UpdateProcesses(100);  // the display time is up
    bubbles.Update(Vector3{}, Vector3{0, 0, 1});
    EXPECT_FLOAT_EQ(Bubble(1)->GetMaxAlpha(), 0.85f);
    processes.UpdateProcesses(150);
    EXPECT_NEAR(Bubble(1)->GetMaxAlpha(), 0.425f, 1e-5);
    processes.UpdateProcesses(150);
    bubbles.Update(Vector3{}, Vector3{0, 0, 1});
    EXPECT_FALSE(Bubble(1));
}

// DetachAll drops both the waiting and the running fade processes, yet the next Update must keep
// both bubbles.
TEST_F(SpeechBubbleTest, BubblesOutliveTheirDroppedFades) {
    // Clearing a game drops the view's processes before its bubbles.
    // One bubble still waits for its fade, the other is fading.
    speakers[1] = Vector3{0, 0, 10};
    speakers[2] = Vector3{5, 0, 10};
    Say(1, "waiting");
    Say(2, "fading", 0, 100);
    processes.UpdateProcesses(150);
    processes.DetachAll();
    bubbles.Update(Vector3{}, Vector3{0, 0, 1});
    EXPECT_TRUE(Bubble(1));
    EXPECT_TRUE(Bubble(2));
}

// Erasing speaker 1 makes its lookup fail during Update; its bubble is removed while the same pass
// still updates bubble 2.
TEST_F(SpeechBubbleTest, ASpeakerWhoseViewHasGoneTakesItsBubbleWithIt) {
    speakers[1] = Vector3{0, 0, 10};
    speakers[2] = Vector3{5, 0, 10};
    Say(1, "one");
    Say(2, "two");
    speakers.erase(1);
    bubbles.Update(Vector3{}, Vector3{0, 0, 1});
    EXPECT_FALSE(Bubble(1));
    ASSERT_TRUE(Bubble(2));
    EXPECT_GT(Bubble(2)->GetText()->GetColourAlpha(), 0.0f) << "the pass went on";
}

// HideAll zeroes alpha at once, Update does nothing while hidden, and after Resume the next Update
// brings back the same alpha as before.
TEST_F(SpeechBubbleTest, HiddenWhileTheMenuIsOpen) {
    speakers[1] = Vector3{0, 0, 10};
    Say(1, "one");
    bubbles.Update(Vector3{}, Vector3{0, 0, 1});
    const float shown = Bubble(1)->GetText()->GetColourAlpha();
    ASSERT_GT(shown, 0.0f);
    bubbles.HideAll();
    EXPECT_TRUE(Bubble(1)->IsHidden());
    EXPECT_EQ(Bubble(1)->GetText()->GetColourAlpha(), 0.0f);
    bubbles.Update(Vector3{}, Vector3{0, 0, 1});
    EXPECT_EQ(Bubble(1)->GetText()->GetColourAlpha(), 0.0f) << "no updates while suspended";
    bubbles.Resume();
    bubbles.Update(Vector3{}, Vector3{0, 0, 1});
    EXPECT_FLOAT_EQ(Bubble(1)->GetText()->GetColourAlpha(), shown);
}

// The listener records the name of every effect event; exactly one, the popup sound, must follow
// the queued bubble command.
TEST_F(SpeechBubbleTest, BotsLinesArriveByEventWithAPopupSound) {
    speakers[4] = Vector3{0, 0, 10};
    EventSystem::EventRegistry recorder;
    std::vector<std::string> effects;
    EventSystem::EventManager::Get().AddListener(
        EventTypes::EventCreateEffect::StaticType(), &recorder,
        [&effects](const EventSystem::IEvent& event) {
            effects.push_back(event.GetDataAs<EventTypes::EventCreateEffectData>()->name);
            return false;
        });
    EventSystem::SafeQueueEvent(
        new EventTypes::EventCommandCreateSpeechBubble(4, "Hi!", 0, 3000, 0));
    EventSystem::SafeTickEventManager();
    EventSystem::SafeTickEventManager();
    ASSERT_TRUE(Bubble(4));
    EXPECT_EQ(effects, std::vector<std::string>{"CreateSpeechBubble"});
}

// Each std::ofstream opens the path in truncating mode, so the second write replaces the first
// setting instead of appending to it.
TEST(SpeechBubbleSettingsTest, DisabledFromTheConfigFile) {
    const std::string path = TestSupport::UniqueTempPath("bubbles", ".ini");
    std::ofstream(path) << "[MISC]\ndisableSpeechBubbles = 1\n";
    EXPECT_TRUE(SpeechBubbleMan::AreDisabled(path));
    std::ofstream(path) << "[MISC]\ndisableSpeechBubbles = 0\n";
    EXPECT_FALSE(SpeechBubbleMan::AreDisabled(path));
    // The shipped config leaves speech bubbles enabled.
    EXPECT_FALSE(SpeechBubbleMan::AreDisabled("Config/Config.ini"));
}

}  // namespace

// Bubbles that would cover each other stack: the nearest speaker's stays
// over its head, the others rise just clear of those already placed.
TEST(BubbleLayoutTest, OverlappingBubblesRiseAboveTheNearerOnes) {
    // Every box reaches 0.15 to each side of its anchor, 0.1 above it and 0.14 below it; distance
    // picks which bubble keeps its place.
    const auto box = [](float x, float y, float distance) {
        BubbleBox b;
        b.x = x;
        b.y = y;
        b.left = b.right = 0.15f;
        b.above = 0.1f;
        b.below = 0.14f;
        b.distance = distance;
        return b;
    };
    // In the clear case the second box's bottom edge is 0.2 + 0.14 = 0.34, above the first box's
    // top edge at 0.5 - 0.1 = 0.4, so nothing moves.
    const struct {
        const char* what;
        std::vector<BubbleBox> boxes;
        std::vector<bool> moves;
    } cases[] = {
        {"apart", {box(0.2f, 0.4f, 10), box(0.7f, 0.4f, 5)}, {false, false}},
        {"side by side, the far one rises", {box(0.5f, 0.4f, 20), box(0.55f, 0.42f, 5)},
         {true, false}},
        {"three in a heap", {box(0.5f, 0.5f, 3), box(0.5f, 0.5f, 9), box(0.52f, 0.48f, 6)},
         {false, true, true}},
        {"one above already clear", {box(0.5f, 0.5f, 3), box(0.5f, 0.2f, 9)}, {false, false}},
    };
    for (const auto& c : cases) {
        std::vector<BubbleBox> placed = c.boxes;
        SeparateBubbles(placed);
        for (size_t i = 0; i < placed.size(); ++i) {
            // Separation may only move bubbles vertically; x stays exactly as given.
            EXPECT_EQ(placed[i].x, c.boxes[i].x) << c.what;
            EXPECT_EQ(placed[i].y != c.boxes[i].y, c.moves[i]) << c.what << " bubble " << i;
            // Screen y grows downward, so a bubble that rises gets a smaller y.
            EXPECT_LE(placed[i].y, c.boxes[i].y) << c.what << ": bubbles only rise";
            for (size_t j = 0; j < i; ++j) {
                const BubbleBox& a = placed[i];
                const BubbleBox& b = placed[j];
                // The comparisons are strict, so boxes whose edges just touch do not count as
                // overlapping.
                const bool overlap = a.x - a.left < b.x + b.right && b.x - b.left < a.x + a.right &&
                                     a.y - a.above < b.y + b.below && b.y - b.above < a.y + a.below;
                EXPECT_FALSE(overlap) << c.what << ": bubbles " << j << " and " << i;
            }
        }
    }
}
