// Cues: wording and colour per team, the four slots and how new cues push
// out old ones, hiding, and requests by event with the shipped effects.
#include <gtest/gtest.h>

#include "events/EventManager.h"
#include "events/ViewEvents.h"
#include "gameviews/CueManager.h"
#include "gameviews/TextMan.h"

using namespace GameLogicView;

namespace {

class CueManagerTest : public ::testing::Test {
protected:
    // Cue texts come from the TextMan singleton, so it is loaded for each test and cleared
    // afterwards, and no text objects carry over between tests.
    void SetUp() override { ASSERT_TRUE(TextMan::Instance().Load()); }
    void TearDown() override { TextMan::Instance().Clear(); }

    // Returns the slot of one cue kind, which is empty when that kind shows nothing.
    const TextObjPtr& Slot(int kind) { return cues.GetSlot(kind); }

    CueManager cues;
};

// The colours are compared exactly, as these literal values.
bool IsBlue(const TextColour& c) {
    return c.r == 0.0f && c.g == 0.0f && c.b == 0.9f && c.a == 1.0f;
}
bool IsRed(const TextColour& c) {
    return c.r == 0.8f && c.g == 0.0f && c.b == 0.0f && c.a == 1.0f;
}

TEST_F(CueManagerTest, WordingColourFontAndSlotPerTeam) {
    struct Case {
        const char* name;
        uint8_t team;
        int kind;
        const char* text;
        bool blue;
        int font;
    };
    const Case cases[] = {
        {"FlagTaken", 0, CUE_NORMAL, "Cloud Kid flag taken!", true, 9},
        {"FlagTakenSelf", 0, CUE_NORMAL, "You have the Cloud Kid flag!", false, 5},
        {"FlagTakenSelf", 1, CUE_NORMAL, "You have the Fire Friend flag!", true, 5},
        {"FlagReturned", 1, CUE_NORMAL, "Fire Friend flag returned", false, 9},
        {"Score", 1, CUE_HIGH, "Vize Vodidar score!", false, 6},
        {"KilledSomeone", 0, CUE_HIGH, "You got him!", true, 5},
        {"KilledSomeone", 1, CUE_HIGH, "You got him!", false, 5},
        {"Score21", 0, CUE_SCORE_UPDATE, "Vadid Ediz lead: 2-1", true, 3},
        {"Score21", 1, CUE_SCORE_UPDATE, "Vize Vodidar trail: 1-2", false, 3},
        {"Score02", 1, CUE_SCORE_UPDATE, "Vize Vodidar lead: 2-0", false, 3},
        {"Win", 1, CUE_WIN, "Vize Vodidar Win!", false, 10},
    };
    // A fresh manager for each case keeps earlier cases from pushing this cue out of its slot.
    for (const Case& c : cases) {
        CueManager fresh;
        // The team argument picks wording and colour: FlagTakenSelf is red for team 0 and blue for
        // team 1.
        fresh.CreateCue(c.name, 7, c.team);
        const TextObjPtr& text = fresh.GetSlot(c.kind);
        ASSERT_TRUE(text) << c.name;
        EXPECT_EQ(text->GetText(), c.text);
        EXPECT_EQ(text->GetFontId(), c.font) << c.name;
        EXPECT_TRUE(c.blue ? IsBlue(text->GetColour()) : IsRed(text->GetColour())) << c.name;
        // Bit 0x1 of the format is checked as the centred flag.
        EXPECT_TRUE(text->GetFormat() & 0x1u) << "centred";
        // The entry effect placed it away from the corner.
        EXPECT_GT(text->GetPosition().x, 0.2f) << c.name;
        // The entry effect is still running when CreateCue returns.
        EXPECT_TRUE(TextMan::Instance().IsRunning(*text)) << c.name;
    }
}

TEST_F(CueManagerTest, SameNormalCueIsNotShownTwiceWhileVisible) {
    cues.CreateCue("FlagTaken", 1, 0);
    TextObjPtr first = Slot(CUE_NORMAL);
    // The runner is stopped so the entry effect cannot change the alpha set by hand.
    first->StopRunner();
    first->SetAlpha(0.31f);
    // At alpha 0.31 the cue counts as visible and the repeat is dropped. At 0.3 it no longer does,
    // so a new cue takes the slot while the old one fades.
    cues.CreateCue("FlagTaken", 1, 0);
    EXPECT_EQ(Slot(CUE_NORMAL), first);
    first->SetAlpha(0.3f);
    cues.CreateCue("FlagTaken", 1, 0);
    EXPECT_NE(Slot(CUE_NORMAL), first);
    EXPECT_TRUE(TextMan::Instance().IsRunning(*first)) << "the old one fades out";
}

TEST_F(CueManagerTest, KindsKeepTheirOwnSlots) {
    // Score fills the high slot and Score10 the score-update slot, side by side.
    cues.CreateCue("Score", 4, 0);
    cues.CreateCue("Score10", 4, 0);
    EXPECT_TRUE(Slot(CUE_HIGH));
    EXPECT_TRUE(Slot(CUE_SCORE_UPDATE));
    // A high cue pushes out the normal cue about the same subject only.
    cues.CreateCue("FlagDropped", 5, 1);
    // Killed about subject 6 leaves the normal cue about subject 5 in place, while Killed about 5
    // clears it.
    cues.CreateCue("Killed", 6, 0);
    EXPECT_TRUE(Slot(CUE_NORMAL));
    cues.CreateCue("Killed", 5, 0);
    EXPECT_FALSE(Slot(CUE_NORMAL));
}

TEST_F(CueManagerTest, WinPushesEverythingOutAndHidesLaterCues) {
    cues.CreateCue("FlagTaken", 1, 0);
    cues.CreateCue("Score", 1, 0);
    cues.CreateCue("Score10", 1, 0);
    // Win clears every other slot, shows at full alpha and hides the manager. Cues made after it
    // start at alpha 0 until Show.
    cues.CreateCue("Win", 0xFFFF, 0);
    EXPECT_FALSE(Slot(CUE_NORMAL) || Slot(CUE_HIGH) || Slot(CUE_SCORE_UPDATE));
    EXPECT_FLOAT_EQ(Slot(CUE_WIN)->GetColourAlpha(), 1.0f);
    EXPECT_TRUE(cues.IsHidden());
    cues.CreateCue("FlagDropped", 2, 1);
    EXPECT_FLOAT_EQ(Slot(CUE_NORMAL)->GetColourAlpha(), 0.0f);
    cues.Show();
    EXPECT_FLOAT_EQ(Slot(CUE_NORMAL)->GetColourAlpha(), 1.0f);
    EXPECT_FALSE(cues.IsHidden());
}

TEST_F(CueManagerTest, HideThenShow) {
    cues.CreateCue("Score", 1, 1);
    cues.Hide();
    EXPECT_FLOAT_EQ(Slot(CUE_HIGH)->GetColourAlpha(), 0.0f);
    cues.CreateCue("FlagRecovered", 2, 0);
    EXPECT_FLOAT_EQ(Slot(CUE_NORMAL)->GetColourAlpha(), 0.0f);
    // Time passing while hidden does not bring the cues back. Only Show does, both for cues made
    // before the hiding and during it.
    TextMan::Instance().Update(100);
    cues.Show();
    EXPECT_FLOAT_EQ(Slot(CUE_NORMAL)->GetColourAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(Slot(CUE_HIGH)->GetColourAlpha(), 1.0f);
}

TEST_F(CueManagerTest, NamesOutsideTheTableAreIgnored) {
    // Score30 and Score03 lie outside the score table, as does the empty name, and none of them
    // fills any slot.
    for (const char* name : {"Score30", "Score03", "", "Nonsense"}) {
        cues.CreateCue(name, 1, 0);
        for (int kind = 0; kind < CUE_KIND_COUNT; ++kind) EXPECT_FALSE(Slot(kind)) << name;
    }
}

TEST_F(CueManagerTest, RequestsArriveByEventAndAreNotConsumed) {
    auto& events = EventSystem::EventManager::Get();
    EventSystem::EventRegistry other;
    int seen = 0;
    // A second listener on the same event type returns false, so it does not consume the event.
    events.AddListener(EventTypes::EventCreateCue::StaticType(), &other,
                       [&seen](const EventSystem::IEvent&) {
                           ++seen;
                           return false;
                       });
    // TriggerEvent returns false because neither listener consumed the request, so both saw it and
    // the manager made the cue.
    EXPECT_FALSE(events.TriggerEvent(EventTypes::EventCreateCue("FlagTaken", 3, 1)));
    EXPECT_EQ(seen, 1);
    ASSERT_TRUE(Slot(CUE_NORMAL));
    EXPECT_EQ(Slot(CUE_NORMAL)->GetText(), "Fire Friend flag taken!");
}

}  // namespace
