// The HUD screen on the null graphics device with the shipped hud.ini: the
// score slots and their flag states, the pouch's blocks in the interface
// layer, the markers, and the battery display driven by a made-up power
// supply.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>

#include "Gfx/gfx_drawobj.h"
#include "Gfx/gfx_gfxengine.h"
#include "Gfx/gfx_stateman.h"
#include "Screens/Button.h"
#include "Screens/HudScreen.h"
#include "events/ActorEvents.h"
#include "events/GameFlowEvents.h"
#include "gameviews/TextMan.h"
#include "gameviews/ViewActor.h"
#include "processes/ProcessManager.h"
#include "tests/Screens/ScreenTestSupport.h"
#include "tests/gameviews/SceneFixture.h"
#include "util/Console.h"

using namespace GameLogicView;
using Platform::PowerStatus;
using ScreenTests::ClearFlags;
using ScreenTests::FlowRecorder;

namespace {

// The program's console for one test.
struct ConsoleForTest {
    // Creates the program's console for the length of one test; the destructor calls Destroy, so
    // the pointer held here must not be used after the object goes out of scope.
    ConsoleForTest() : console(Utility::Console::Create()) {}
    ~ConsoleForTest() { Utility::Console::Destroy(); }
    Utility::Console* console;
};

// Each test builds on the scene fixture, whose Scene() holds the interface objects the HUD draws.
// Game flags are cleared before and after every test, and the fixture keeps the made-up power
// reading, the process manager the HUD's processes run in, and the HUD itself.
class HudTest : public TestSupport::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        ClearFlags();
        // Each test starts from a reading that reports kNoBattery, so a test that never calls Read
        // sees none of an earlier test's readings.
        power = {1, PowerStatus::kNoBattery, PowerStatus::kUnknown};
    }
    void TearDown() override {
        // The HUD goes first, while the scene it draws into still exists; clearing the flags after
        // it also removes any flag its destruction left set.
        hud.reset();
        ClearFlags();
        SceneFixture::TearDown();
    }

    // Reads the options from Config.ini and overrides the win count. The power source is replaced
    // with a lambda that copies the fixture's `power`, so whatever a test last stored there is
    // what the HUD reads. The lambda captures `this`, which holds because the HUD is a member and
    // is reset in TearDown. The default of 3 flags gives 6 score slots, twice the win count.
    HudScreen& MakeHud(int flagsToWin = 3) {
        HudScreen::Options options = HudScreen::Options::Read("Config/Config.ini");
        options.flagsToWin = flagsToWin;
        // Returning true reports that the reading succeeded, so the HUD takes `status` as the
        // current supply.
        options.powerSource = [this](PowerStatus& status) {
            status = power;
            return true;
        };
        hud = std::make_unique<HudScreen>(HudScreen::kIniPath, options);
        // The pulse animation and the repeated battery query only advance once `processes` is
        // updated, so tests drive time through UpdateProcesses.
        hud->StartProcesses(processes);
        return *hud;
    }

    // A fresh reading of the made-up supply, then one frame of the HUD.
    void Read(const PowerStatus& status) {
        power = status;
        // The battery info pulls a reading through the power source first; one 16 ms HUD frame
        // then redraws the battery from it.
        hud->GetBattery()->GetInfo()->Update();
        hud->Update(16, true);
    }

    // Looks up the button's draw object in the interface layer by the button's id. A button with
    // no object counts as hidden; otherwise it is visible when its top state's alpha is above
    // zero.
    static bool Visible(const Button& button) {
        std::shared_ptr<Gfx::IDrawObj> quad;
        if (!Scene().GetUIObject(static_cast<int32_t>(button.GetId()), quad)) return false;
        return quad->TopState().alpha > 0.0f;
    }
    // Returns -1 when the object is missing, so any comparison against a real alpha fails instead
    // of reading an absent object.
    static float Alpha(const Button& button) {
        std::shared_ptr<Gfx::IDrawObj> quad;
        return Scene().GetUIObject(static_cast<int32_t>(button.GetId()), quad)
                   ? quad->TopState().alpha
                   : -1.0f;
    }

    PowerStatus power;
    ProcessSystem::ProcessManager processes;
    // Held by pointer so tests can destroy and rebuild the HUD inside one test, as the case loops
    // do.
    std::unique_ptr<HudScreen> hud;
};

// ---- the score ---------------------------------------------------------------------

TEST_F(HudTest, SlotsStartEmptyWithTheirFlagsShown) {
    HudScreen& screen = MakeHud();
    const std::vector<ScoreMarker>& markers = screen.GetScore().GetMarkers();
    // With the default win count of 3 there are 2 * 3 = 6 slots.
    ASSERT_EQ(markers.size(), 6u);
    for (const ScoreMarker& marker : markers) {
        // Every slot starts at home and free, with its icon hidden and its flag drawn at the home
        // alpha.
        EXPECT_EQ(marker.state, HUD_FLAG_HOME);
        EXPECT_TRUE(marker.IsFree());
        EXPECT_FALSE(Visible(*marker.icon));
        EXPECT_FLOAT_EQ(Alpha(*marker.flag), HudScoreMan::kFlagHomeAlpha);
    }
    // Slot 0 belongs to side 0, and slot 3, the first one after the three for side 0, belongs to
    // side 1.
    EXPECT_EQ(markers[0].side, 0);
    EXPECT_EQ(markers[3].side, 1);
    // Every HUD button is static: nothing lights up or clicks.
    for (const auto& button : screen.GetButtons().GetButtons()) EXPECT_TRUE(button->IsStatic());
}

TEST_F(HudTest, FlagStatesMoveTheSlotsOfTheSideThatTakesTheFlag) {
    // Team 0 is set before the HUD is made, so side 0 is the local side; that is why slot 0's
    // capture below shows kOwnCaptureImage.
    GlobalGameState::Instance()->SetFlag(FLAG_TEAM, 0);
    HudScoreMan& score = MakeHud().GetScore();
    const auto& m = score.GetMarkers();
    // Each step is listed as side, player, flag, state, while SetFlagState takes side, player,
    // state, flag. A marker index of 6 matches no slot, so every slot must stay unchanged, and
    // markerState is then unused.
    const struct {
        const char* what;
        uint8_t side;
        uint16_t player, flag;
        int32_t state;
        size_t marker;        // the slot that shows it (6: none changes)
        int32_t markerState;  // that slot's state afterwards
    } steps[] = {
        {"a grab takes the first free slot", 0, 7, 20, HUD_FLAG_CARRIED, 0, HUD_FLAG_CARRIED},
        {"a second grab the next", 0, 8, 21, HUD_FLAG_CARRIED, 1, HUD_FLAG_CARRIED},
        {"a drop keeps the slot", 0, 7, 20, HUD_FLAG_DROPPED, 0, HUD_FLAG_DROPPED},
        {"another carrier picks the same flag up", 0, 9, 20, HUD_FLAG_CARRIED, 0, HUD_FLAG_CARRIED},
        {"its capture", 0, 9, 20, HUD_FLAG_CAPTURED, 0, HUD_FLAG_CAPTURED},
        {"a flag back home frees its slot", 0, 0xFFFF, 21, HUD_FLAG_HOME, 1, HUD_FLAG_HOME},
        {"an unknown flag going home changes nothing", 0, 0xFFFF, 30, HUD_FLAG_HOME, 6, 0},
        {"the other side's grab", 1, 3, 40, HUD_FLAG_CARRIED, 3, HUD_FLAG_CARRIED},
        {"an unknown carrier of an unknown flag", 1, 0xFFFF, 0xFFFF, HUD_FLAG_DROPPED, 4,
         HUD_FLAG_DROPPED},
        {"a team that is no side", 2, 5, 41, HUD_FLAG_CARRIED, 6, 0},
    };
    // Every slot's state is recorded before the step, so that only the named slot may differ
    // afterwards. For example, flag 30 going home matches no slot, so all six must keep their
    // states.
    for (const auto& step : steps) {
        std::vector<int32_t> before;
        for (const ScoreMarker& marker : m) before.push_back(marker.state);
        score.SetFlagState(step.side, step.player, step.state, step.flag);
        for (size_t i = 0; i < m.size(); ++i) {
            if (i == step.marker) {
                EXPECT_EQ(m[i].state, step.markerState) << step.what;
            } else {
                EXPECT_EQ(m[i].state, before[i]) << step.what << " slot " << i;
            }
        }
    }
    // Only the fifth step is a capture, by side 0, so side 0 counts 1 and side 1 none.
    EXPECT_EQ(score.GetCaptures(0), 1);
    EXPECT_EQ(score.GetCaptures(1), 0);
    // The local side's capture shows the gold star; the dropped flag the warning.
    EXPECT_EQ(m[0].icon->GetUpImage(), HudScoreMan::kOwnCaptureImage);
    // The captured slot's flag is drawn at kFlagCapturedAlpha.
    EXPECT_FLOAT_EQ(Alpha(*m[0].flag), HudScoreMan::kFlagCapturedAlpha);
    // Slot 4 took the drop by an unknown carrier of an unknown flag, so its visible icon shows
    // kDroppedImage.
    EXPECT_EQ(m[4].icon->GetUpImage(), HudScoreMan::kDroppedImage);
    EXPECT_TRUE(Visible(*m[4].icon));
    // Carried and dropped flags pulse; the others do not.
    EXPECT_FALSE(m[0].pulse);
    EXPECT_TRUE(m[3].pulse);
    EXPECT_TRUE(m[4].pulse);
}

TEST_F(HudTest, ACarriedFlagPulsesBetweenItsBounds) {
    HudScoreMan& score = MakeHud().GetScore();
    // Side 1's first grab lands in slot 3, the first of side 1's slots.
    score.SetFlagState(1, 3, HUD_FLAG_CARRIED, 40);
    const ScoreMarker& marker = score.GetMarkers()[3];
    ASSERT_TRUE(marker.pulse);
    // The minimum starts at 1 and the maximum at 0, so the first sampled alpha replaces both.
    float low = 1.0f, high = 0.0f;
    // 200 frames of 16 ms, 3.2 s in all, run the pulse process long enough for its alpha to reach
    // both ends, about 0.45 and 0.95 within 0.02.
    for (int frame = 0; frame < 200; ++frame) {
        processes.UpdateProcesses(16);
        low = std::min(low, Alpha(*marker.flag));
        high = std::max(high, Alpha(*marker.flag));
    }
    EXPECT_NEAR(low, 0.45f, 0.02f);
    EXPECT_NEAR(high, 0.95f, 0.02f);
    // A flag back home stops the pulse and restores the home alpha at once, without another
    // process update.
    score.SetFlagState(1, 3, HUD_FLAG_HOME, 40);
    EXPECT_FALSE(marker.pulse);
    EXPECT_FLOAT_EQ(Alpha(*marker.flag), HudScoreMan::kFlagHomeAlpha);
}

TEST_F(HudTest, TheScoreFreezesOnceASideHasEveryFlagItNeeds) {
    const struct { int flagsToWin; } cases[] = {{3}, {2}, {5}};
    for (const auto& c : cases) {
        // The previous case's HUD is destroyed before the next one is built.
        hud.reset();
        HudScoreMan& score = MakeHud(c.flagsToWin).GetScore();
        // Slot counts follow the win count: 3 gives 6, 2 gives 4, 5 gives 10.
        ASSERT_EQ(score.GetMarkers().size(), static_cast<size_t>(2 * c.flagsToWin));
        // Collects the flow events sent while it exists; Flush returns them as strings.
        FlowRecorder effects;
        // Runs one more grab and capture than needed, on flags 50 upward. With a win count of 3,
        // flags 50 to 53 are captured, but the count stays at 3 and only 3 score effects appear,
        // so the capture after the win is ignored.
        for (int i = 0; i < c.flagsToWin + 1; ++i) {
            score.SetFlagState(1, 10, HUD_FLAG_CARRIED, static_cast<uint16_t>(50 + i));
            score.SetFlagState(1, 10, HUD_FLAG_CAPTURED, static_cast<uint16_t>(50 + i));
        }
        EXPECT_EQ(score.GetCaptures(1), c.flagsToWin);
        const std::vector<std::string> seen = effects.Flush();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "VtVCreateEffect DemonScoreHud"),
                  c.flagsToWin);
        // The other side's slots do not move any more either.
        score.SetFlagState(0, 11, HUD_FLAG_CARRIED, 60);
        EXPECT_EQ(score.GetMarkers()[0].state, HUD_FLAG_HOME);
    }
}

TEST_F(HudTest, AGrabAndItsCaptureEventsMoveTheSameSlot) {
    using namespace EventTypes;
    // The local team here is 1, so side 1's capture below shows kOwnCaptureImage.
    GlobalGameState::Instance()->SetFlag(FLAG_TEAM, 1);
    HudScreen& screen = MakeHud();
    const auto& m = screen.GetScore().GetMarkers();
    // A Demon (team 1) takes an Angel flag (team 0) and scores with it.
    EXPECT_FALSE(screen.OnEvent(EventUpdateFlagGrabbed(12, 30, 1, 0)));
    EXPECT_EQ(m[3].state, HUD_FLAG_CARRIED);
    EXPECT_FALSE(screen.OnEvent(EventUpdateFlagDropped(12, 30, 1, 0)));
    EXPECT_EQ(m[3].state, HUD_FLAG_DROPPED);
    // Another carrier, 14, picks up the same flag 30, and it stays in slot 3; slot 4 remains home.
    EXPECT_FALSE(screen.OnEvent(EventUpdateFlagGrabbed(14, 30, 1, 0)));
    EXPECT_FALSE(screen.OnEvent(EventUpdateFlagCaptured(14, 1, 0, 30, {0, 0, 0})));
    EXPECT_EQ(m[3].state, HUD_FLAG_CAPTURED);
    EXPECT_EQ(m[3].icon->GetUpImage(), HudScoreMan::kOwnCaptureImage);
    EXPECT_EQ(m[4].state, HUD_FLAG_HOME);
    // An Angel takes a Demon flag, it is recovered by a Demon: the slot frees.
    screen.OnEvent(EventUpdateFlagGrabbed(5, 31, 0, 1));
    EXPECT_EQ(m[0].state, HUD_FLAG_CARRIED);
    // The recovery of flag 31 frees the slot its grab took, and counts as no capture for either
    // side.
    screen.OnEvent(EventUpdateFlagRecovered(31, 1, 14, {1, 0, 1}, {0, 0, 0}));
    EXPECT_EQ(m[0].state, HUD_FLAG_HOME);
    EXPECT_TRUE(m[0].IsFree());
    EXPECT_EQ(screen.GetScore().GetCaptures(1), 1);
    EXPECT_EQ(screen.GetScore().GetCaptures(0), 0);
}

// Flag events as the logic sends them, by the same bot and by others, in
// orders the logic can produce (a drop may reach the view after the capture
// it led to). After every event the slots keep every capture they showed
// and show each flag away from home once; at the end the marks equal the
// captures counted.
TEST_F(HudTest, TheMarksAreTheCapturesWhateverTheBotsDoInBetween) {
    using namespace EventTypes;
    enum Kind { Grab, Drop, Recover, Capture, PushedOff };
    struct Step {
        Kind kind;
        uint16_t player;  // Angels 1 and 2, Demons 5 and 6
        uint16_t flag;    // Demon flags 41 to 43, Angel flags 31 to 33
    };
    // Worked case, "a drop that arrives after its capture": grab 41 makes away {41}; the capture
    // makes captured {41}, counted[0] 1 and away empty; the late drop leaves away empty because 41
    // is captured; grab 42 makes away {42}. The slots must then show one flag on its way and one
    // mark for side 0.
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"the scorer grabs the next flag", {{Grab, 1, 41}, {Capture, 1, 41}, {Grab, 1, 42}}},
        {"the scorer scores again",
         {{Grab, 1, 41}, {Capture, 1, 41}, {Grab, 1, 42}, {Capture, 1, 42}}},
        {"the scorer drops the next flag and it goes home",
         {{Grab, 1, 41}, {Capture, 1, 41}, {Grab, 1, 42}, {Drop, 1, 42}, {Recover, 5, 42}}},
        {"a drop that arrives after its capture",
         {{Grab, 1, 41}, {Capture, 1, 41}, {Drop, 1, 41}, {Grab, 1, 42}}},
        {"a thrown flag lands at the goal", {{Grab, 1, 41}, {Drop, 1, 41}, {Capture, 1, 41}}},
        {"a bot drops one flag, takes another and scores with it",
         {{Grab, 1, 41}, {Drop, 1, 41}, {Grab, 1, 42}, {Capture, 1, 42}, {Recover, 6, 41}}},
        {"a teammate finishes the run",
         {{Grab, 1, 41}, {Drop, 1, 41}, {Grab, 2, 41}, {Capture, 2, 41}, {Grab, 1, 42}}},
        {"a flag pushed off its home goes back", {{PushedOff, 0xFFFF, 41}, {Recover, 0xFFFF, 41}}},
        {"three flags at once, each side",
         {{Grab, 1, 41},
          {Grab, 5, 31},
          {Grab, 2, 42},
          {Drop, 1, 41},
          {Grab, 1, 43},
          {Capture, 5, 31},
          {Capture, 2, 42},
          {Grab, 5, 32},
          {Recover, 6, 41},
          {Capture, 1, 43},
          {Drop, 5, 32},
          {Grab, 2, 41},
          {Capture, 2, 41}}},
        {"the winning capture, then more news",
         {{Grab, 1, 41},
          {Capture, 1, 41},
          {Grab, 1, 42},
          {Capture, 1, 42},
          {Grab, 1, 43},
          {Capture, 1, 43},
          {Grab, 5, 31}}},
    };
    // Local team 0, so side 0's marks use the own-capture star and side 1's the other one.
    GlobalGameState::Instance()->SetFlag(FLAG_TEAM, 0);
    // Both star textures are fetched through the state manager so marks can compare the drawn
    // texture; they must differ, or checking the texture could not tell the two sides' marks
    // apart.
    std::shared_ptr<Gfx::Texture> ownStar, otherStar;
    Gfx::StateMan* states = Gfx::GfxEngine::Instance()->GetStateMan();
    states->RequestTexture(HudScoreMan::kOwnCaptureImage, ownStar);
    states->RequestTexture(HudScoreMan::kOtherCaptureImage, otherStar);
    ASSERT_TRUE(ownStar && otherStar && ownStar != otherStar);
    // A mark: a slot whose icon is drawn with a star.
    const auto marks = [&](const HudScoreMan& score, uint8_t side) {
        int count = 0;
        for (const ScoreMarker& marker : score.GetMarkers()) {
            std::shared_ptr<Gfx::IDrawObj> quad;
            if (marker.side != side || marker.state != HUD_FLAG_CAPTURED ||
                !Scene().GetUIObject(static_cast<int32_t>(marker.icon->GetId()), quad)) {
                continue;
            }
            const Gfx::GfxState& drawn = quad->TopState();
            const auto& star = side == 0 ? ownStar : otherStar;
            if (drawn.alpha >= 1.0f && drawn.texture == star) ++count;
        }
        return count;
    };
    for (const auto& c : cases) {
        HudScreen& screen = MakeHud();
        const HudScoreMan& score = screen.GetScore();
        // Mirrors the logic's count: the `captured` set counts each flag once, and the cap of 3 is
        // the default win count.
        int counted[2] = {0, 0};  // as the logic counts: each flag once
        std::set<uint16_t> captured, away;
        int shown[2] = {0, 0};
        for (const Step& step : c.steps) {
            // Flag ids below 40 belong to team 0 and the rest to team 1; the side that carries a
            // flag is the other team.
            const uint8_t flagTeam = step.flag < 40 ? 0 : 1;
            const uint8_t side = flagTeam == 0 ? 1 : 0;
            switch (step.kind) {
                case Grab:
                    screen.OnEvent(EventUpdateFlagGrabbed(step.player, step.flag, side, flagTeam));
                    away.insert(step.flag);
                    break;
                case Drop:
                    screen.OnEvent(EventUpdateFlagDropped(step.player, step.flag, side, flagTeam));
                    // A drop that reaches the view after its flag's capture must not count that
                    // flag as away again.
                    if (!captured.count(step.flag)) away.insert(step.flag);
                    break;
                case PushedOff:
                    // A flag pushed off has no carrier: the player is 0xFFFF and the carrier team
                    // 0xFF.
                    screen.OnEvent(EventUpdateFlagDropped(0xFFFF, step.flag, 0xFF, flagTeam));
                    away.insert(step.flag);
                    break;
                case Recover:
                    screen.OnEvent(
                        EventUpdateFlagRecovered(step.flag, flagTeam, step.player, {}, {}));
                    away.erase(step.flag);
                    break;
                case Capture:
                    screen.OnEvent(EventUpdateFlagCaptured(step.player, flagTeam == 0 ? 1 : 0,
                                                           flagTeam, step.flag, {}));
                    // insert(...).second is true only the first time a flag is captured, so a
                    // repeated capture adds nothing; each side stops counting at 3.
                    if (captured.insert(step.flag).second && counted[side] < 3) ++counted[side];
                    away.erase(step.flag);
                    break;
            }
            // Marks may never fall: shown[s] keeps the last count, and each step's count must be
            // at least that.
            for (uint8_t s = 0; s < 2; ++s) {
                EXPECT_GE(marks(score, s), shown[s])
                    << c.what << ": a mark went, side " << int(s) << " at flag " << step.flag;
                shown[s] = marks(score, s);
            }
            // Until the score freezes, a slot shows a flag on its way for
            // each flag away from home, and no other.
            if (counted[0] < 3 && counted[1] < 3) {
                const auto onTheirWay = std::count_if(
                    score.GetMarkers().begin(), score.GetMarkers().end(),
                    [](const ScoreMarker& m) {
                        return m.state == HUD_FLAG_CARRIED || m.state == HUD_FLAG_DROPPED;
                    });
                // The number of carried or dropped slots must equal the number of flags away from
                // home.
                EXPECT_EQ(static_cast<size_t>(onTheirWay), away.size())
                    << c.what << ", at flag " << step.flag;
            }
        }
        // At the end, both the drawn marks and the HUD's own capture count must equal the mirrored
        // count.
        for (uint8_t s = 0; s < 2; ++s) {
            EXPECT_EQ(marks(score, s), counted[s]) << c.what << ", side " << int(s);
            EXPECT_EQ(score.GetCaptures(s), counted[s]) << c.what << ", side " << int(s);
        }
        // Resetting here destroys the old HUD before MakeHud builds the next one; assigning a new
        // pointer alone would build the new HUD while the old one still exists.
        hud.reset();
    }
}

// ---- the pouch ----------------------------------------------------------------------

TEST_F(HudTest, PickedUpBlocksSlideAlongTheCurveAndLeaveWithThrowsAndDeaths) {
    HudScreen& screen = MakeHud();
    HudPouch& pouch = screen.GetPouch();
    // A curve of positive length is needed for the blocks' targets to spread along it.
    ASSERT_GT(pouch.GetCurve().GetLength(), 0.0f);
    std::vector<std::shared_ptr<ViewActor>> actors;
    for (uint16_t id = 100; id < 103; ++id) {
        // As the shipped blocks: drawn in the world through the instanced batch.
        ViewActorDesc block = Block(id, {0, 0.5f, 0});
        // The actor is flagged instanced, yet the check further down expects the pouch's copy to
        // carry only STATE_NOT_FADED.
        block.tags.flags = Gfx::STATE_INSTANCED;
        actors.push_back(std::make_shared<ViewActor>(block));
        pouch.AddBlockToPouch(actors.back());
    }
    ASSERT_EQ(pouch.GetBlocks().size(), 3u);
    // Sixty frames of 16 ms, about one second, let each block come to rest: speed zero, with its
    // distance at HudPouch::Target for its index.
    for (int frame = 0; frame < 60; ++frame) processes.UpdateProcesses(16);
    const float length = pouch.GetCurve().GetLength();
    for (size_t i = 0; i < 3; ++i) {
        const PouchBlock& block = pouch.GetBlocks()[i];
        EXPECT_NEAR(block.distance, HudPouch::Target(5, length, 3, i), 1e-4f) << i;
        EXPECT_EQ(block.speed, 0.0f) << i;
        std::shared_ptr<Gfx::IDrawObj> object;
        ASSERT_TRUE(Scene().GetUIObject(block.objectId, object)) << i;
        // Each block's object must sit on the curve point at the block's distance along it.
        const PouchCurve::Point on = pouch.GetCurve().PointAtLength(block.distance);
        EXPECT_NEAR(object->GetPosition().x, on.x, 1e-5f) << i;
        EXPECT_NEAR(object->GetPosition().y, on.y, 1e-5f) << i;
        EXPECT_EQ(object->TopState().technique, HudPouch::kModelTechnique) << i;
        // The screen effect draws the copy alone.
        EXPECT_EQ(object->TopState().flags, Gfx::STATE_NOT_FADED) << i;
        EXPECT_EQ(object->TopState().alpha <= 1.0f, true);
    }
    // The newest sits at the start of the curve, in front.
    const PouchCurve::Point start = pouch.GetCurve().PointAtLength(0.0f);
    EXPECT_NEAR(pouch.GetBlocks().back().screen.x, start.x, 1e-5f);

    // The last block is the newest. Removing it also removes its interface object, and the newest
    // remaining block then targets distance 0, the start of the curve.
    const int32_t thrown = pouch.GetBlocks().back().objectId;
    screen.PouchRemoveLastBlock();
    std::shared_ptr<Gfx::IDrawObj> gone;
    EXPECT_FALSE(Scene().GetUIObject(thrown, gone));
    EXPECT_EQ(pouch.GetBlocks().size(), 2u);
    EXPECT_NEAR(pouch.GetBlocks()[1].target, 0.0f, 1e-6f);
    // PouchClear drops every block at once.
    screen.PouchClear();
    EXPECT_TRUE(pouch.GetBlocks().empty());
}

TEST_F(HudTest, PouchTunablesThatWouldDivideByZeroOrRunAwayAreHandled) {
    HudTunables tunables = HudTunables::Read("Config/Config.ini");
    // Three edge values at once: no move time, a negative end alpha, and a pouch size of 1,
    // holding 12 blocks.
    tunables.blockMoveTime = 0.0f;
    tunables.blockEndAlpha = -1.0f;
    tunables.pouchSize = 1;
    HudPouch pouch("Config/Config.ini", tunables);
    // A flat curve from x 0.1 to 0.9 at y 0.1, so its length is 0.8.
    pouch.SetPoints({{0.1f, 0.1f}, {0.9f, 0.1f}});
    std::vector<std::shared_ptr<ViewActor>> actors;
    for (uint16_t id = 1; id <= 12; ++id) {
        actors.push_back(std::make_shared<ViewActor>(Block(id, {0, 0, 0})));
        pouch.AddBlockToPouch(actors.back());
    }
    // No move time: every block is where it belongs at once, even those
    // laid out beyond twice the curve's length.
    const float length = pouch.GetCurve().GetLength();
    // The oldest block's target lies beyond 1.6, twice the length, yet its screen position is
    // still clamped between the curve's ends.
    EXPECT_GT(pouch.GetBlocks()[0].target, 2.0f * length);
    for (const PouchBlock& block : pouch.GetBlocks()) EXPECT_EQ(block.distance, block.target);
    pouch.Update(0.016f);
    for (const PouchBlock& block : pouch.GetBlocks()) {
        EXPECT_GE(block.screen.x, 0.1f - 1e-5f);
        EXPECT_LE(block.screen.x, 0.9f + 1e-5f);
    }
    // A fading end: the update stops at the first block past full fade, so
    // the blocks older than it keep the alpha they had.
    std::shared_ptr<Gfx::IDrawObj> oldest;
    ASSERT_TRUE(Scene().GetUIObject(pouch.GetBlocks()[0].objectId, oldest));
    EXPECT_EQ(oldest->TopState().alpha, 1.0f);

    // A curve of coincident points keeps every block at the point.
    tunables.blockEndAlpha = 1.0f;
    HudPouch still("Config/Config.ini", tunables);
    still.SetPoints({{0.4f, 0.4f}, {0.4f, 0.4f}});
    for (const auto& actor : actors) still.AddBlockToPouch(actor);
    still.Update(0.016f);
    for (const PouchBlock& block : still.GetBlocks()) {
        EXPECT_NEAR(block.screen.x, 0.4f, 1e-5f);
        EXPECT_NEAR(block.screen.y, 0.4f, 1e-5f);
    }
}

TEST_F(HudTest, ReloadingTheCurveMovesTheBlocksOntoIt) {
    // A scratch config with a flat curve at y 0.5 from x 0.1 to 0.5 and no move time, so blocks
    // jump straight to their targets.
    const std::string config = ScreenTests::WriteScratch("hudconfig",
                                                         "[VIEW]\nHudBlockPts = 0.1 0.5 0.5 0.5\n"
                                                         "HudBlockMoveTime = 0\n");
    ConsoleForTest program;
    Utility::Console* console = program.console;
    ASSERT_NE(console, nullptr);
    HudTunables tunables = HudTunables::Read(config);
    HudPouch pouch(config, tunables);
    // Load reads the curve points from the scratch config.
    pouch.Load();
    auto actor = std::make_shared<ViewActor>(Block(1, {0, 0, 0}));
    // The same actor is added twice, which gives two blocks.
    pouch.AddBlockToPouch(actor);
    pouch.AddBlockToPouch(actor);
    pouch.Update(0.0f);
    EXPECT_NEAR(pouch.GetBlocks()[0].screen.y, 0.5f, 1e-5f);
    // Overwrites the file with a curve at y 0.8 from x 0.1 to 0.9, of length 0.8.
    std::ofstream(config) << "[VIEW]\nHudBlockPts = 0.1 0.8 0.9 0.8\n";
    // The console command re-reads the file; the next update then places the blocks on the new
    // curve.
    console->ExecuteLine("call reload_hud_blocks");
    pouch.Update(0.0f);
    EXPECT_NEAR(pouch.GetBlocks()[0].screen.y, 0.8f, 1e-5f);
    EXPECT_NEAR(pouch.GetCurve().GetLength(), 0.8f, 1e-4f);
}

// ---- markers ------------------------------------------------------------------------

TEST_F(HudTest, MarkersFollowTheirObjectsAndShowAsTheViewAsks) {
    HudScreen& screen = MakeHud();
    // Flag actor 40 at z 5; its icon is then keyed by the actor id 40.
    auto flag = std::make_shared<ViewActor>(Block(40, {0, 1, 5}, ActorTypes::Flag()));
    screen.AddFlagIcon(flag);
    // One goal marker for team 0 and one for team 1.
    screen.LoadGoalMarkers({3, 0, 3}, 0);
    screen.LoadGoalMarkers({-3, 0, -3}, 1);
    screen.Update(16, true);
    ASSERT_EQ(screen.GetFlagIcons().size(), 1u);
    const WorldMarker& icon = screen.GetFlagIcons().at(40);
    EXPECT_TRUE(Visible(*icon.button));
    EXPECT_GT(icon.button->GetExtX(), 0.0f);
    // Goal markers wait hidden until the player carries a flag.
    EXPECT_TRUE(screen.AreGoalMarkersHidden());
    for (const auto& [n, goal] : screen.GetGoalMarkers()) EXPECT_FALSE(Visible(*goal.button));
    screen.ShowGoalMarkers();
    screen.HideFlagIcons();
    for (const auto& [n, goal] : screen.GetGoalMarkers()) EXPECT_TRUE(Visible(*goal.button));
    EXPECT_FALSE(Visible(*icon.button));
    // Joining team 0 drops team 1's goals.
    screen.SetLocalTeam(1);
    ASSERT_EQ(screen.GetGoalMarkers().size(), 1u);
    EXPECT_EQ(screen.GetGoalMarkers().begin()->second.team, 0);

    // An off-screen flag's icon sits on the circle around the centre.
    flag->SetPosition({0, 1, -4000});
    screen.Update(16, true);
    // The icon's distance from the screen centre (0.5, 0.5) must equal kOffScreenRadius.
    const float dx = icon.button->GetX() - 0.5f, dy = icon.button->GetY() - 0.5f;
    EXPECT_NEAR(std::hypot(dx, dy), kOffScreenRadius, 1e-3f);
    screen.RemoveFlagIcon(40);
    EXPECT_TRUE(screen.GetFlagIcons().empty());
}

// ---- the battery -------------------------------------------------------------------

TEST_F(HudTest, TheBatteryShowsItsLevelAndForcesLowDetailWhenItRunsDown) {
    // A reading's first field is 0 on battery, 1 on mains and 255 unknown; its third is the
    // percentage. Per the table, on battery a medium or lower level forces low detail, and
    // charging never does.
    const struct {
        const char* what;
        PowerStatus status;
        bool shown;
        int image;
        bool lowDetail;
        const char* text;
    } cases[] = {
        {"no battery", {1, PowerStatus::kNoBattery, 255}, false, 0, false, ""},
        {"unknown supply", {255, 255, 255}, true, 265, false, "100%"},
        {"charged on mains",
         {1, PowerStatus::kHigh | PowerStatus::kCharging, 96},
         false,
         0,
         false,
         ""},
        {"high on battery", {0, PowerStatus::kHigh, 80}, true, 265, false, "80%"},
        {"medium on battery", {0, 0, 50}, true, 264, true, "50%"},
        {"low on battery", {0, PowerStatus::kLow, 20}, true, 263, true, "20%"},
        {"critical on battery", {0, PowerStatus::kCritical, 3}, true, 263, true, "3%"},
        {"low and charging",
         {1, PowerStatus::kLow | PowerStatus::kCharging, 20},
         true,
         266,
         false,
         "20%"},
        {"medium and charging", {1, PowerStatus::kCharging, 50}, true, 266, false, "50%"},
        {"high and charging",
         {1, PowerStatus::kHigh | PowerStatus::kCharging, 80},
         true,
         267,
         false,
         "80%"},
    };
    // Each case gets a new HUD and cleared flags, so no forced detail carries over from the
    // previous case.
    for (const auto& c : cases) {
        hud.reset();
        ClearFlags();
        MakeHud();
        Read(c.status);
        const HudBattery& battery = *hud->GetBattery();
        EXPECT_EQ(battery.IsShown(), c.shown) << c.what;
        EXPECT_EQ(Visible(*battery.GetButton()), c.shown) << c.what;
        if (c.shown) {
            EXPECT_EQ(battery.GetButton()->GetUpImage(), c.image) << c.what;
            EXPECT_EQ(battery.GetText()->GetText(), c.text) << c.what;
        }
        EXPECT_EQ(GlobalGameState::Instance()->GetFlag(FLAG_LOW_DETAIL_BATTERY), c.lowDetail)
            << c.what;
        // Reduced detail follows FLAG_LOW_DETAIL_BATTERY in every case.
        EXPECT_EQ(GlobalGameState::Instance()->IsReducedDetail(), c.lowDetail) << c.what;
    }
}

TEST_F(HudTest, PluggingTheChargerInChangesTheIconAtOnce) {
    MakeHud();
    Read({0, 0, 50});
    const HudBattery& battery = *hud->GetBattery();
    // The medium level on battery shows image 264 and forces low detail.
    EXPECT_EQ(battery.GetButton()->GetUpImage(), 264);
    EXPECT_TRUE(GlobalGameState::Instance()->GetFlag(FLAG_LOW_DETAIL_BATTERY));
    // The charging reading switches the image to 266 and lifts the forced detail within the same
    // frame.
    Read({1, PowerStatus::kCharging, 50});
    EXPECT_EQ(battery.GetButton()->GetUpImage(), 266);
    EXPECT_FALSE(GlobalGameState::Instance()->GetFlag(FLAG_LOW_DETAIL_BATTERY));
    // Charged past 95 % on mains: hidden again, its detail no longer forced.
    Read({1, PowerStatus::kHigh, 99});
    EXPECT_FALSE(battery.IsShown());
    // Destroying the HUD leaves the battery detail flag unset.
    hud.reset();
    EXPECT_FALSE(GlobalGameState::Instance()->GetFlag(FLAG_LOW_DETAIL_BATTERY));
}

TEST_F(HudTest, ConsoleCommandsPutMadeUpReadingsInPlace) {
    ConsoleForTest program;
    Utility::Console* console = program.console;
    ASSERT_NE(console, nullptr);
    MakeHud();
    // The commands leave the charging state as the machine reported it.
    Read({0, PowerStatus::kHigh, 80});
    const HudBattery& battery = *hud->GetBattery();
    const struct {
        const char* command;
        int image;
        const char* text;
        bool lowDetail;
    } steps[] = {
        {"critical_battery", 263, "20%", true},
        {"low_battery", 264, "40%", true},
        // The level stays; only the charge changes.
        {"high_battery", 264, "90%", true},
        {"low_charging", 266, "40%", false},
    };
    for (const auto& step : steps) {
        // Each step runs its command through the console as "call <name>", then reads and draws
        // one frame.
        console->ExecuteLine(std::string("call ") + step.command);
        // The query no longer overwrites the made-up readings.
        hud->GetBattery()->GetInfo()->Update();
        hud->Update(16, true);
        EXPECT_TRUE(battery.IsShown()) << step.command;
        EXPECT_EQ(battery.GetButton()->GetUpImage(), step.image) << step.command;
        EXPECT_EQ(battery.GetText()->GetText(), step.text) << step.command;
        EXPECT_EQ(GlobalGameState::Instance()->GetFlag(FLAG_LOW_DETAIL_BATTERY), step.lowDetail)
            << step.command;
    }
    // The commands leave the battery info disabled, which is what keeps the made-up readings in
    // place.
    EXPECT_TRUE(battery.GetInfo()->IsDisabled());
    hud.reset();
}

TEST_F(HudTest, ThePercentageIsTruncated) {
    MakeHud();
    Utility::BatteryInfo& info = *hud->GetBattery()->GetInfo();
    // With the info disabled, the status set by hand stays in place across updates.
    info.SetDisabled(true);
    info.SetStatus({true, true, 0.999f, false, Utility::BatteryInfo::LEVEL_HIGH});
    hud->Update(16, true);
    // A level of 0.999 is shown as "99%", not rounded up to "100%".
    EXPECT_EQ(hud->GetBattery()->GetText()->GetText(), "99%");
}

TEST_F(HudTest, TheBatteryQueryRestartsEveryInterval) {
    // Counts every call to the power source.
    int readings = 0;
    HudScreen::Options options = HudScreen::Options::Read("Config/Config.ini");
    options.tunables.batteryUpdateRepeatTimeMs = 100;
    options.powerSource = [&readings](PowerStatus& status) {
        ++readings;
        status = {0, PowerStatus::kLow, 10};
        return true;
    };
    hud = std::make_unique<HudScreen>(HudScreen::kIniPath, options);
    hud->StartProcesses(processes);
    // Waits for the query the HUD started as it was made.
    hud->GetBattery()->GetInfo()->WaitForQuery();
    EXPECT_EQ(readings, 1);  // the first, as the HUD is made
    // Ten updates of 50 ms, 500 ms in all, at a 100 ms repeat give five more queries: 1 + 5 = 6.
    for (int i = 0; i < 10; ++i) processes.UpdateProcesses(50);
    hud->GetBattery()->GetInfo()->WaitForQuery();
    EXPECT_EQ(readings, 6);
    // A low reading of 10 % leaves the info at LEVEL_LOW.
    EXPECT_EQ(hud->GetBattery()->GetInfo()->GetLevel(), Utility::BatteryInfo::LEVEL_LOW);
}

}  // namespace
