// The flag view manager: flags and their HUD markers, their particle looks,
// the cues and announcers of grabs, drops, recoveries and captures, the score
// cues up to the winning capture, the catch-up flag status of a joining
// client, and the countdown over a dropped flag.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "events/GameFlowEvents.h"
#include "events/ViewEvents.h"
#include "gameviews/FlagRespawnProc.h"
#include "gameviews/TextMan.h"
#include "gameviews/ViewActorMan.h"
#include "gameviews/ViewBlockMan.h"
#include "gameviews/ViewFlagMan.h"
#include "gameviews/ViewHud.h"
#include "processes/ProcessManager.h"
#include "tests/gameviews/SceneFixture.h"

using namespace GameLogicView;
using Geometry::Vector3;

namespace {

// kNone is the id for "no player" or "no flag", and AddFlag refuses it as a flag id.
constexpr uint16_t kNone = 0xFFFF;
constexpr uint16_t kLocal = 1;  // the local player, of team 0
constexpr uint16_t kOther = 2;  // a player of team 1
constexpr uint16_t kAngelFlag = 20;
constexpr uint16_t kDemonFlags[] = {30, 31, 32};

// Records every call the flag manager makes on the HUD, in order, so tests can compare whole call
// lists.
struct RecordingHud : IViewHud {
    std::vector<uint16_t> icons;
    std::vector<uint16_t> removed;
    std::vector<std::tuple<int, int, int>> states;  // team, player, state

    void AddFlagIcon(const std::shared_ptr<ViewActor>& flag) override {
        icons.push_back(flag->GetId());
    }
    void RemoveFlagIcon(uint16_t id) override { removed.push_back(id); }
    void SetFlagState(uint8_t team, uint16_t player, uint32_t state) override {
        states.emplace_back(team, player, static_cast<int>(state));
    }
};

// Field-by-field equality and the printers below let EXPECT_EQ compare whole lists of cues and
// effects and show them on failure.
struct Cue {
    std::string name;
    uint32_t subject;
    int team;
    bool operator==(const Cue& o) const {
        return name == o.name && subject == o.subject && team == o.team;
    }
};

struct Effect {
    std::string name;
    uint32_t voiceKey;
    bool operator==(const Effect& o) const { return name == o.name && voiceKey == o.voiceKey; }
};

std::ostream& operator<<(std::ostream& out, const Cue& c) {
    return out << c.name << "(" << c.subject << ", " << c.team << ")";
}
std::ostream& operator<<(std::ostream& out, const Effect& e) {
    return out << e.name << "[" << e.voiceKey << "]";
}

constexpr uint32_t kNoKey = EventTypes::EventCreateEffectData::kNoVoiceKey;

class ViewFlags : public TestSupport::SceneFixture {
protected:
    // Every test starts with a respawn time of 4000 ms, a countdown shown for the last 3000 ms,
    // and 3 flags per team to win. The listeners copy each cue and effect record as it is sent,
    // and the positions of effects in a parallel list.
    void SetUp() override {
        SceneFixture::SetUp();
        Tune(4000, 3000, 3);
        auto& events = EventSystem::EventManager::Get();
        events.AddListener(
            EventTypes::EventCreateCue::StaticType(), &recorders,
            [this](const EventSystem::IEvent& event) {
                const auto* cue = static_cast<const EventTypes::EventCreateCue&>(event).GetRecord();
                cues.push_back({cue->name, cue->subjectId, cue->team});
                return false;
            });
        events.AddListener(
            EventTypes::EventCreateEffect::StaticType(), &recorders,
            [this](const EventSystem::IEvent& event) {
                const auto* effect =
                    static_cast<const EventTypes::EventCreateEffect&>(event).GetRecord();
                effects.push_back({effect->name, effect->voiceKey});
                effectPlaces.push_back(effect->position);
                return false;
            });
        flags = std::make_unique<ViewFlagMan>(&blocks, &hud, &processes, &actors);
    }
    // The flag manager goes first, then the shared TextMan is cleared of any countdown texts still
    // running.
    void TearDown() override {
        flags.reset();
        TextMan::Instance().Clear();
        SceneFixture::TearDown();
    }

    // Copies the current tunables, changes three of them, and installs the copy for every reader.
    static void Tune(unsigned respawnMs, unsigned shownMs, int numFlags) {
        ViewTunables tunables = ViewTunables::Get();
        tunables.flagRespawnTimeMs = respawnMs;
        tunables.flagRespawnDispTimeMs = shownMs;
        tunables.numFlags = numFlags;
        ViewTunables::Override(tunables);
    }

    // Registers the flag actor with the actor manager as well, which lets the tests check that
    // RemoveFlag takes it out of there too.
    std::shared_ptr<ViewActor> MakeFlag(uint16_t id, uint8_t team, const Vector3& at = {}) {
        ViewActorDesc desc = Block(id, at, ActorTypes::Flag());
        desc.team = team;
        auto actor = std::make_shared<ViewActor>(desc);
        actors.AddActor(actor);
        return actor;
    }
    // The game's flags: one of team 0, three of team 1; the local player joins team 0.
    void StartGame() {
        EXPECT_TRUE(flags->AddFlag(MakeFlag(kAngelFlag, 0)));
        for (uint16_t id : kDemonFlags) EXPECT_TRUE(flags->AddFlag(MakeFlag(id, 1)));
        flags->SetLocalTeam(0);
        flags->SetLocalPlayerId(kLocal);
    }
    // Dispatches the event, then what it queued.
    void Send(const EventSystem::IEvent& event) {
        EventSystem::EventManager::Get().TriggerEvent(event);
        Drain();
    }
    void Forget() {
        cues.clear();
        effects.clear();
        effectPlaces.clear();
    }
    // The number of particle effects the flag's actor wears.
    size_t Looks(uint16_t id) const { return flags->FindFlag(id)->GetActor()->GetEffects().size(); }

    ViewActorMan actors;
    ViewBlockMan blocks;
    ProcessSystem::ProcessManager processes;
    RecordingHud hud;
    std::unique_ptr<ViewFlagMan> flags;
    EventSystem::EventRegistry recorders;
    std::vector<Cue> cues;
    std::vector<Effect> effects;
    std::vector<Vector3> effectPlaces;
};

TEST_F(ViewFlags, FlagsAreKeptByTeamWithMarkersForTheOtherTeamOnly) {
    // A flag with id kNone is refused.
    EXPECT_FALSE(flags->AddFlag(MakeFlag(kNone, 0)));
    EXPECT_TRUE(flags->AddFlag(MakeFlag(kAngelFlag, 0)));
    EXPECT_TRUE(flags->AddFlag(MakeFlag(kDemonFlags[0], 1)));
    // No markers before the join; then the other team's flags only.
    EXPECT_TRUE(hud.icons.empty());
    flags->SetLocalTeam(0);
    EXPECT_EQ(hud.icons, std::vector<uint16_t>{kDemonFlags[0]});
    EXPECT_TRUE(flags->AddFlag(MakeFlag(kDemonFlags[1], 1)));
    EXPECT_TRUE(flags->AddFlag(MakeFlag(21, 0)));
    EXPECT_EQ(hud.icons, (std::vector<uint16_t>{kDemonFlags[0], kDemonFlags[1]}));

    EXPECT_EQ(flags->FlagCount(), 4u);
    EXPECT_EQ(flags->FindFlag(kDemonFlags[1])->GetTeam(), 1);
    EXPECT_FALSE(flags->FindFlag(99));
    // Flags are blocks to the picker.
    EXPECT_TRUE(blocks.Find(kAngelFlag));
    EXPECT_FALSE(blocks.Find(kNone));

    // A capture by team 1 cannot remove a team-1 flag.
    flags->RemoveFlag(kDemonFlags[0], 1);
    EXPECT_TRUE(flags->FindFlag(kDemonFlags[0]));
    flags->RemoveFlag(kDemonFlags[0], 0);
    EXPECT_FALSE(flags->FindFlag(kDemonFlags[0]));
    EXPECT_FALSE(blocks.Find(kDemonFlags[0]));
    EXPECT_FALSE(actors.Find(kDemonFlags[0]));
    // Removal takes the flag out of the flag list, the block picker, the actor manager and the
    // HUD.
    EXPECT_EQ(hud.removed, std::vector<uint16_t>{kDemonFlags[0]});

    // Without a HUD nothing asks for markers.
    ViewFlagMan bare(&blocks, nullptr, &processes, &actors);
    EXPECT_TRUE(bare.AddFlag(MakeFlag(40, 1)));
    bare.SetLocalTeam(0);
    bare.RemoveFlag(40, 0);
    EXPECT_EQ(bare.FlagCount(), 0u);
}

TEST_F(ViewFlags, LooksFollowTheFlagsFortunes) {
    StartGame();
    // Standing: the glow and three sparks; carried: the glow alone.
    EXPECT_EQ(Looks(kAngelFlag), 4u);
    Send(EventTypes::EventUpdateFlagGrabbed(kOther, kAngelFlag, 1, 0));
    EXPECT_EQ(Looks(kAngelFlag), 1u);
    Send(EventTypes::EventUpdateFlagDropped(kOther, kAngelFlag, 1, 0));
    EXPECT_EQ(Looks(kAngelFlag), 4u);

    // Home again after a recovery, upright.
    flags->FindFlag(kAngelFlag)->GetActor()->SetOrientation(Geometry::Quaternion{0, 1, 0, 0});
    // The last position is where the flag goes home: it is moved to (9, 1, 9) and its orientation
    // reset to identity, w = 1.
    Send(EventTypes::EventUpdateFlagRecovered(kAngelFlag, 0, kLocal, {5, 0, 5}, {9, 1, 9}));
    const auto& actor = *flags->FindFlag(kAngelFlag)->GetActor();
    EXPECT_EQ(actor.GetPosition().x, 9.0f);
    EXPECT_EQ(actor.GetPosition().y, 1.0f);
    EXPECT_EQ(actor.GetOrientation().w, 1.0f);
    EXPECT_EQ(Looks(kAngelFlag), 4u);

    // With reduced detail a flag wears nothing.
    GlobalGameState::Instance()->SetFlag(FLAG_LOW_DETAIL_BATTERY, 1);
    Send(EventTypes::EventUpdateFlagGrabbed(kOther, kAngelFlag, 1, 0));
    EXPECT_EQ(Looks(kAngelFlag), 0u);
    Send(EventTypes::EventUpdateFlagDropped(kOther, kAngelFlag, 1, 0));
    EXPECT_EQ(Looks(kAngelFlag), 0u);
}

TEST_F(ViewFlags, FlagEventsSendTheirCuesAndAnnouncers) {
    const uint16_t demon = kDemonFlags[0];
    // The cases run in order on one game, so each builds on the last. Cue names follow the local
    // view: FlagTakenSelf when the local player grabs. Announcers carry the flag id as their voice
    // key. The score cue is "Score" followed by the team's capture count and the team: team 0's
    // first capture gives "Score10", team 1's gives "Score11". A flag moved with no player, or one
    // the view does not know, sends nothing.
    const struct {
        const char* what;
        std::shared_ptr<EventSystem::IEvent> event;
        std::vector<Cue> cues;
        std::vector<Effect> effects;
    } cases[] = {
        {"someone takes our flag",
         std::make_shared<EventTypes::EventUpdateFlagGrabbed>(kOther, kAngelFlag, 1, 0),
         {{"FlagTaken", kAngelFlag, 0}},
         {{"AngelFlagTaken", kAngelFlag}}},
        {"we take theirs",
         std::make_shared<EventTypes::EventUpdateFlagGrabbed>(kLocal, demon, 0, 1),
         {{"FlagTakenSelf", demon, 1}},
         {{"DemonFlagTaken", demon}}},
        {"a carrier drops it",
         std::make_shared<EventTypes::EventUpdateFlagDropped>(kLocal, demon, 0, 1),
         {{"FlagDropped", demon, 1}},
         {}},
        {"it is pushed off its home",
         std::make_shared<EventTypes::EventUpdateFlagDropped>(kNone, kAngelFlag, 0xFF, 0),
         {},
         {}},
        {"it goes home by itself",
         std::make_shared<EventTypes::EventUpdateFlagRecovered>(kAngelFlag, 0, kNone, Vector3{},
                                                                Vector3{}),
         {{"FlagReturned", kAngelFlag, 0}},
         {}},
        {"a teammate recovers it",
         std::make_shared<EventTypes::EventUpdateFlagRecovered>(kAngelFlag, 0, 7, Vector3{},
                                                                Vector3{}),
         {{"FlagRecovered", kAngelFlag, 0}},
         {}},
        {"we recover it",
         std::make_shared<EventTypes::EventUpdateFlagRecovered>(kAngelFlag, 0, kLocal, Vector3{},
                                                                Vector3{}),
         {{"FlagRecovered", kAngelFlag, 0}},
         {{"SelfCelebrate", kNoKey}}},
        {"a flag the view does not know comes home",
         std::make_shared<EventTypes::EventUpdateFlagRecovered>(99, 1, kNone, Vector3{}, Vector3{}),
         {},
         {}},
        {"we capture theirs",
         std::make_shared<EventTypes::EventUpdateFlagCaptured>(kLocal, 0, 1, demon, Vector3{}),
         {{"Score", demon, 0}, {"Score10", demon, 0}},
         {{"FlagCaptureAtFlag", kNoKey},
          {"SelfCelebrate", kNoKey},
          {"FlagCapFriendly", kNoKey},
          {"AngelScore", demon}}},
        {"they capture ours",
         std::make_shared<EventTypes::EventUpdateFlagCaptured>(kOther, 1, 0, kAngelFlag, Vector3{}),
         {{"Score", kAngelFlag, 1}, {"Score11", kAngelFlag, 1}},
         {{"FlagCaptureAtFlag", kNoKey}, {"FlagCapEnemy", kNoKey}, {"DemonScore", kAngelFlag}}},
    };
    // Both captured flags are removed, as the checks after the loop show.
    StartGame();
    for (const auto& c : cases) {
        Forget();
        Send(*c.event);
        EXPECT_EQ(cues, c.cues) << c.what;
        EXPECT_EQ(effects, c.effects) << c.what;
        // Announcers and cheers sound at the listener, never at x = flag id.
        for (size_t i = 0; i < effects.size(); ++i) {
            if (effects[i].name != "FlagCaptureAtFlag") {
                EXPECT_EQ(effectPlaces[i].x, 0.0f) << effects[i];
            }
        }
    }
    EXPECT_FALSE(flags->FindFlag(kAngelFlag));
    EXPECT_FALSE(flags->FindFlag(demon));
}

TEST_F(ViewFlags, TheWinningCaptureSendsNoScoreCue) {
    // No score cue is sent when a team's captures reach exactly numFlags. With 2 flags the second
    // capture is silent, yet the third still sends "Score30", since only the count equal to
    // numFlags is skipped.
    const struct {
        int numFlags;
        std::vector<std::vector<std::string>> cuesPerCapture;
    } cases[] = {
        {3, {{"Score", "Score10"}, {"Score", "Score20"}, {}}},
        // Longer games keep counting; the cue manager ignores names it lacks.
        {4, {{"Score", "Score10"}, {"Score", "Score20"}, {"Score", "Score30"}}},
        {2, {{"Score", "Score10"}, {}, {"Score", "Score30"}}},
    };
    for (const auto& c : cases) {
        Tune(4000, 3000, c.numFlags);
        // A fresh manager for each case, so capture counts start at zero.
        flags = std::make_unique<ViewFlagMan>(&blocks, &hud, &processes, &actors);
        StartGame();
        for (size_t i = 0; i < 3; ++i) {
            Forget();
            // The capturing team here is 0, even though the player is kOther; GetCaptures counts
            // by that team.
            Send(EventTypes::EventUpdateFlagCaptured(kOther, 0, 1, kDemonFlags[i], Vector3{}));
            std::vector<std::string> names;
            for (const Cue& cue : cues) names.push_back(cue.name);
            EXPECT_EQ(names, c.cuesPerCapture[i]) << c.numFlags << " flags, capture " << i + 1;
        }
        EXPECT_EQ(flags->GetCaptures(0), 3u);
        EXPECT_EQ(flags->GetCaptures(1), 0u);
    }
}

TEST_F(ViewFlags, FlagStatusCatchesAJoiningClientUpQuietly) {
    StartGame();
    // Cases run in order and counts accumulate. With no flag, status 3 adds a capture for team 0
    // and reports state 3 against team 1. Status 4 adds one for team 1 and reports state 3 against
    // team 0. With a flag, the state is reported against that flag's team. An unknown flag changes
    // nothing, and no case sends a cue or an effect.
    const struct {
        uint16_t flag;
        uint32_t status;
        std::vector<std::tuple<int, int, int>> states;
        uint32_t team0, team1;
    } cases[] = {
        {kAngelFlag, 0, {}, 0, 0},
        {kNone, 3, {{1, kNone, 3}}, 1, 0},
        {kNone, 4, {{0, kNone, 3}}, 1, 1},
        {kDemonFlags[1], 2, {{1, kDemonFlags[1], 2}}, 1, 1},
        {kAngelFlag, 1, {{0, kAngelFlag, 1}}, 1, 1},
        {99, 1, {}, 1, 1},
    };
    for (const auto& c : cases) {
        hud.states.clear();
        Forget();
        EXPECT_TRUE(EventSystem::EventManager::Get().TriggerEvent(
            EventTypes::EventUpdateFlagStatus(c.flag, c.status)));
        Drain();
        EXPECT_EQ(hud.states, c.states) << c.status;
        EXPECT_EQ(flags->GetCaptures(0), c.team0);
        EXPECT_EQ(flags->GetCaptures(1), c.team1);
        EXPECT_TRUE(cues.empty());
        EXPECT_TRUE(effects.empty());
    }
}

class FlagCountdown : public ViewFlags {
protected:
    // Loads the shipped effects into the shared TextMan, which the countdown texts run on. One
    // screen update comes before the camera is read. Points 10 units along the view and 10 units
    // behind the eye give a flag place in sight and one out of it.
    void SetUp() override {
        ViewFlags::SetUp();
        ASSERT_TRUE(TextMan::Instance().Load());
        Screen().Update(16);
        // A place in plain sight, ten units in front of the camera.
        const auto camera = Screen().GetActiveCamera();
        ASSERT_TRUE(camera);
        const Vector3 eye = camera->GetEye();
        const Vector3 look = Geometry::Normalized(Geometry::Subtract(camera->GetTarget(), eye));
        inSight = Geometry::Add(eye, Geometry::Scale(look, 10.0f));
        behind = Geometry::Subtract(eye, Geometry::Scale(look, 10.0f));
    }
    // The numbers made so far.
    std::vector<std::string> Numbers(const FlagRespawnProc& countdown) const {
        std::vector<std::string> out;
        for (const auto& text : countdown.GetTexts()) out.push_back(text->GetText());
        return out;
    }
    Vector3 inSight, behind;
};

TEST_F(FlagCountdown, CountsTheLastSecondsOverADroppedFlag) {
    flags->AddFlag(MakeFlag(kAngelFlag, 0, inSight));
    Send(EventTypes::EventUpdateFlagDropped(kNone, kAngelFlag, 0xFF, 0));
    const auto countdown = flags->GetCountdown(kAngelFlag);
    ASSERT_TRUE(countdown);
    const struct {
        int ms;
        std::vector<std::string> numbers;
    } steps[] = {{1000, {}},  // 3000 ms left: not yet shown
                 {500, {"3"}},
                 {499, {"3"}},
                 {1, {"3", "2"}},
                 {1000, {"3", "2", "1"}},
                 {999, {"3", "2", "1"}}};
    for (const auto& step : steps) {
        processes.UpdateProcesses(step.ms);
        EXPECT_EQ(Numbers(*countdown), step.numbers) << countdown->GetRemaining();
    }
    EXPECT_FALSE(countdown->IsDead());
    const auto& text = *countdown->GetTexts().front();
    EXPECT_EQ(text.GetFontId(), FlagRespawnProc::kFont);
    EXPECT_TRUE(TextMan::Instance().IsRunning(text));
    // Each number is anchored at the flag's projected screen position.
    Geometry::Vector2 over;
    Screen().ProjectToScreen(inSight, over);
    EXPECT_FLOAT_EQ(text.GetOrigin().x, over.x);
    EXPECT_FLOAT_EQ(text.GetOrigin().y, over.y);
    // The final millisecond uses up the 4000 ms wait and ends the countdown.
    processes.UpdateProcesses(1);
    EXPECT_TRUE(countdown->IsDead());
}

TEST_F(FlagCountdown, HidesWhileTheFlagIsOutOfSight) {
    flags->AddFlag(MakeFlag(kAngelFlag, 0, inSight));
    Send(EventTypes::EventUpdateFlagDropped(kOther, kAngelFlag, 1, 0));
    const auto countdown = flags->GetCountdown(kAngelFlag);
    processes.UpdateProcesses(1500);
    ASSERT_EQ(countdown->GetTexts().size(), 1u);
    EXPECT_FALSE(countdown->IsHidden());
    auto actor = flags->FindFlag(kAngelFlag)->GetActor();
    // Moving the flag behind the camera hides the countdown on the next update, setting each
    // text's colour alpha to 0.
    actor->SetPosition(behind);
    processes.UpdateProcesses(10);
    EXPECT_TRUE(countdown->IsHidden());
    EXPECT_EQ(countdown->GetTexts()[0]->GetColourAlpha(), 0.0f);
    // A number made while hidden starts unseen.
    processes.UpdateProcesses(500);
    ASSERT_EQ(countdown->GetTexts().size(), 2u);
    EXPECT_EQ(countdown->GetTexts()[1]->GetColourAlpha(), 0.0f);
    actor->SetPosition(inSight);
    processes.UpdateProcesses(10);
    EXPECT_FALSE(countdown->IsHidden());
    for (const auto& text : countdown->GetTexts()) EXPECT_EQ(text->GetColourAlpha(), 1.0f);
}

TEST_F(FlagCountdown, EndsOnGrabRecoveryCaptureOrWithoutADisplayTime) {
    StartGame();
    const std::shared_ptr<EventSystem::IEvent> ends[] = {
        std::make_shared<EventTypes::EventUpdateFlagGrabbed>(kOther, kAngelFlag, 1, 0),
        std::make_shared<EventTypes::EventUpdateFlagRecovered>(kAngelFlag, 0, kNone, Vector3{},
                                                               Vector3{}),
        std::make_shared<EventTypes::EventUpdateFlagCaptured>(kOther, 1, 0, kAngelFlag, Vector3{}),
    };
    // Each pass drops the team-0 flag again, lets a number appear, then ends the countdown with
    // one of the events. The manager forgets a countdown once it ends.
    for (const auto& end : ends) {
        Send(EventTypes::EventUpdateFlagDropped(kOther, kAngelFlag, 1, 0));
        const auto countdown = flags->GetCountdown(kAngelFlag);
        ASSERT_TRUE(countdown);
        processes.UpdateProcesses(1500);
        EXPECT_FALSE(countdown->GetTexts().empty());
        Send(*end);
        EXPECT_TRUE(countdown->IsDead());
        EXPECT_FALSE(flags->GetCountdown(kAngelFlag));
    }
    // A second drop replaces the first countdown.
    Send(EventTypes::EventUpdateFlagDropped(kOther, kDemonFlags[0], 1, 1));
    const auto first = flags->GetCountdown(kDemonFlags[0]);
    Send(EventTypes::EventUpdateFlagDropped(kOther, kDemonFlags[0], 1, 1));
    EXPECT_TRUE(first->IsDead());
    EXPECT_NE(flags->GetCountdown(kDemonFlags[0]), first);

    // With no display time nothing is ever shown, but the wait still ends.
    Tune(4000, 0, 3);
    Send(EventTypes::EventUpdateFlagDropped(kOther, kDemonFlags[1], 1, 1));
    const auto quiet = flags->GetCountdown(kDemonFlags[1]);
    for (int ms = 0; ms < 4000; ms += 100) processes.UpdateProcesses(100);
    EXPECT_TRUE(quiet->GetTexts().empty());
    EXPECT_TRUE(quiet->IsDead());
    // Behind the main menu no countdown is kept.
    flags->SetCountdownsShown(false);
    Send(EventTypes::EventUpdateFlagDropped(kOther, kDemonFlags[2], 1, 1));
    EXPECT_FALSE(flags->GetCountdown(kDemonFlags[2]));
    flags->SetCountdownsShown(true);
    // An unknown flag's countdown ends at once.
    Send(EventTypes::EventUpdateFlagDropped(kOther, 99, 1, 1));
    // A drop of a flag the manager does not know still starts a countdown, but it ends on the
    // first update.
    const auto unknown = flags->GetCountdown(99);
    processes.UpdateProcesses(1);
    EXPECT_TRUE(unknown->IsDead());
}

}  // namespace
