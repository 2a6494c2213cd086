// Feedback in the game a player starts, seen on the frame and heard in what
// OpenAL's wave writer records: grabbing the enemy flag shows its cue in the
// carrier's colour and plays the announcer, a bot's chat line stands in a
// bubble over its head, a throw and an explosion are heard, and a busy
// moment is not clipped.
//
// Quiet checks run with the bots idle and the music stopped, so that what is
// heard after an action comes from it. Each check takes its evidence as it
// happens: the cue's pixels while the cue stands, the mix in the moment its
// sounds start, and a listening span from where its sound starts in the
// recording (tests/support/SoundStarts.h), however many frames a wait for the
// wave writer runs afterwards.
#include <gtest/gtest.h>

#include <AL/al.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "AI/AIMan.h"
#include "AI/ChatPool.h"
#include "Audio/AudioMan.h"
#include "Audio/MusicMan.h"
#include "Gfx/gfx_camera.h"
#include "Screens/GameScreen.h"
#include "app/core/GlobalGameState.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/ViewEvents.h"
#include "gamelogic/FlagMan.h"
#include "gameviews/CueManager.h"
#include "gameviews/SceneViews.h"
#include "gameviews/SpeechBubble.h"
#include "gameviews/SpeechBubbleMan.h"
#include "gameviews/ViewPlayer.h"
#include "gameviews/ViewPlayerMan.h"
#include "tests/support/ScriptedPlay.h"
#include "tests/support/SoundStarts.h"
#include "tests/support/WaveMatch.h"
#include "tests/support/WaveRecording.h"

extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

namespace {

using Geometry::Vector3;
using TestSupport::ScriptedPlay;
using TestSupport::SoundStarts;
using TestSupport::WaveRecording;
using namespace GameLogicView;

// Louder than this is heard (the shipped mix plays at half gain, for
// headroom); below the quiet limit nothing plays.
constexpr float kHeard = 0.008f;
constexpr float kQuiet = 0.002f;
// Sounds started in one frame that begin this close in the recording (two
// of the mixer's blocks) play together, and how often a moment is played
// again when they did not. Begun further apart, the short whistle may have
// ended and the blasts passed their loudest before the line comes, so the mix
// would rightly make less room for it.
constexpr int kTogetherMs = 50;
constexpr int kMomentTries = 8;

ScriptedPlay::Options Window() {
    ScriptedPlay::Options options;
    options.width = 480;
    options.height = 360;
    return options;
}

// Pixels of the frame inside the box (fractions of the window) that pass.
template <class Test>
int CountPixels(const ScriptedPlay& play, float left, float top, float right, float bottom,
                Test pass) {
    int width = 0, height = 0;
    const std::vector<uint8_t> pixels = play.ReadFrame(width, height);
    int count = 0;
    for (int y = static_cast<int>(top * height); y < static_cast<int>(bottom * height); ++y) {
        for (int x = static_cast<int>(left * width); x < static_cast<int>(right * width); ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            if (pass(p[0], p[1], p[2])) ++count;
        }
    }
    return count;
}

class ScriptedFeedbackTest : public ::testing::Test {
protected:
    // The recorder is set up before the game opens its audio device.
    struct Recorder {
        Recorder() { WaveRecording::Start(); }
    };

    // `idleBots`: the bots stand still, so that only the player makes a sound.
    void StartGame(bool idleBots) {
        play = std::make_unique<ScriptedPlay>(Window());
        ASSERT_TRUE(play->IsUp());
        ASSERT_TRUE(play->WaitForLocalPlayer()) << "no local player after 200 frames";
        if (idleBots) AI::AIMan::Get()->GetSettings().disableBots = true;
        play->Frames(40);  // the player lands
        ASSERT_NE(play->View().GetScene(), nullptr);
    }
    // Stops the music and lets the start's sounds end; then nothing plays.
    void Hush() {
        play->View().GetMusic()->Stop();
        Audio::AudioMan* audio = play->View().GetAudio();
        ASSERT_NE(audio, nullptr);
        // Ended as far as the device has played them...
        ASSERT_TRUE(WaveRecording::RunUntil([&] { return Playing(*audio).empty(); }, Frame()))
            << "the start's sounds play on";
        // ...and what it mixed of them is in the file.
        ASSERT_NO_FATAL_FAILURE(RunUntilWritten(WaveRecording::Mark(), 100));
        const size_t mark = WaveRecording::Mark();
        ASSERT_NO_FATAL_FAILURE(RunUntilWritten(mark, 500));
        EXPECT_LT(WaveRecording::PeakSince(mark, 500), kQuiet) << "the game is not quiet";
    }
    std::function<void()> Frame() {
        return [this] { play->Frame(); };
    }
    // Plays frames until the recording holds `ms` of sound after the mark.
    void RunUntilWritten(size_t mark, int ms) {
        ASSERT_TRUE(WaveRecording::RunUntilWritten(mark, ms, Frame()))
            << "the wave writer wrote no " << ms << " ms in " << WaveRecording::kPatience.count()
            << " s";
    }
    // The loudest of the `ms` of the recording from the mark on.
    float PeakOver(size_t mark, int ms) {
        RunUntilWritten(mark, ms);
        return WaveRecording::PeakSince(mark, ms);
    }
    // Frames until `find` finds a start (at most `limit`); then what it finds.
    template <class Find>
    std::optional<SoundStarts::Start> FramesUntilStarted(Find find, int limit = 30) {
        play->FramesUntil([&] { return find().has_value(); }, limit);
        return find();
    }
    static std::vector<std::shared_ptr<Audio::Emitter>> Playing(Audio::AudioMan& audio) {
        std::vector<std::shared_ptr<Audio::Emitter>> playing;
        for (const auto& emitter : audio.GetPool().GetActive()) {
            if (emitter->GetState() == AL_PLAYING) playing.push_back(emitter);
        }
        return playing;
    }
    std::shared_ptr<ViewPlayer> LocalPlayer() const {
        return play->View().GetScene()->GetPlayers().FindPlayer(play->View().GetLocalPlayerId());
    }
    Vector3 Ahead(float distance) const {
        const Vector3 facing = GameScreen::Facing(*play->Camera());
        Vector3 flat{facing.x, 0.0f, facing.z};
        Geometry::TryNormalize(flat);
        const Vector3 at = play->LocalActor()->GetPosition();
        return Vector3{at.x + flat.x * distance, at.y, at.z + flat.z * distance};
    }

    Recorder recorder;
    std::unique_ptr<ScriptedPlay> play;
};

TEST_F(ScriptedFeedbackTest, GrabbingTheEnemyFlagShowsTheCarriersCueAndPlaysTheAnnouncer) {
    StartGame(true);
    Hush();
    const uint8_t enemy = play->View().GetLocalTeam() == 0 ? 1 : 0;
    Vector3 flagAt;
    for (const auto& [id, flag] : play->Logic()->GetFlagMan().GetFlags()) {
        if (flag.GetTeam() == enemy) flagAt = flag.GetActor()->GetPosition();
    }
    CueManager* cues = play->View().GetCues();
    ASSERT_NE(cues, nullptr);
    const std::string line = cues->GetCueText("FlagTakenSelf", enemy);
    const TextColour colour = CueManager::CueColour(enemy, true);
    // The carrier's colour: blue for a Vadid Ediz carrier, red for a Vize Vodidar one.
    const auto inCueColour = [colour](uint8_t r, uint8_t g, uint8_t b) {
        const auto near = [](uint8_t value, float wanted) {
            return std::abs(static_cast<int>(value) - static_cast<int>(wanted * 255)) < 60;
        };
        return near(r, colour.r) && near(g, colour.g) && near(b, colour.b);
    };

    SoundStarts starts(*play->View().GetAudio());
    play->LocalActor()->SetPosition(Vector3{flagAt.x + 0.5f, flagAt.y + 0.5f, flagAt.z});
    ASSERT_TRUE(play->FramesUntil(
        [&] {
            const TextObjPtr& shown = cues->GetSlot(CUE_NORMAL);
            return shown && shown->GetText() == line;
        },
        60))
        << "no \"" << line << "\" cue";
    const TextObjPtr shown = cues->GetSlot(CUE_NORMAL);
    EXPECT_EQ(shown->GetColour().r, colour.r);
    EXPECT_EQ(shown->GetColour().b, colour.b);
    // Seen while it stands, once its entry has brought it in: the cue's colour
    // stands where the cue is, and goes when it is hidden.
    ASSERT_TRUE(play->FramesUntil([&] { return shown->GetAlpha() >= 0.99f; }, 30))
        << "the cue does not come in";
    const auto count = [&] { return CountPixels(*play, 0.05f, 0.1f, 0.95f, 0.4f, inCueColour); };
    const int seen = count();
    cues->Hide();
    play->Frame();
    EXPECT_GT(seen, count() + 30) << "the cue is not seen in the carrier's colour";

    // Heard: the announcer's line, from where it starts in the recording.
    const auto announcer = FramesUntilStarted([&] { return starts.FindType(Audio::SOUND_CUE); });
    ASSERT_TRUE(announcer.has_value()) << "the announcer does not start";
    EXPECT_GT(PeakOver(announcer->mark, 800), kHeard) << "the announcer is not heard";
}

TEST_F(ScriptedFeedbackTest, AThrowAndAnExplosionAreHeard) {
    StartGame(true);
    const auto player = LocalPlayer();
    ASSERT_NE(player, nullptr);
    EventSystem::SafeQueueEvent(new EventTypes::EventCommandCreateBlock(Ahead(2.0f)));
    play->Frames(20);
    ASSERT_TRUE(play->FramesUntil(
        [&] {
            play->Tap(SDL_SCANCODE_E);
            return player->GetHandBlock() != nullptr;
        },
        15))
        << "the block ahead was not picked up";
    Hush();
    SoundStarts starts(*play->View().GetAudio());
    const auto started = [&](const char* effect) {
        return FramesUntilStarted([&] { return starts.Find(effect); });
    };

    play->MouseButton(SDL_BUTTON_LEFT, true);
    play->Frame();
    play->MouseButton(SDL_BUTTON_LEFT, false);
    const auto thrown = started("ThrowBlock3D");
    ASSERT_TRUE(thrown.has_value()) << "the throw makes no sound";
    EXPECT_GT(PeakOver(thrown->mark, 600), kHeard) << "the throw is not heard";

    play->Frames(125);  // the block comes to rest
    const Vector3 blast = Ahead(6.0f);
    EventSystem::SafeQueueEvent(new EventTypes::EventUpdateExplosion(0xFFFF, 0xFF, 0xFFFF, blast));
    const auto exploded = started("Explosion");
    ASSERT_TRUE(exploded.has_value()) << "the explosion makes no sound";
    EXPECT_GT(PeakOver(exploded->mark, 800), kHeard) << "the explosion is not heard";
}

// Loud effects at the player's ear fill the mix and an announcer line comes
// on top in the same moment: the line is not dropped but plays at its own
// level while the effects make room, and its samples are in the recording.
TEST_F(ScriptedFeedbackTest, AnAnnouncerLineIsHeardOverLoudEffects) {
    StartGame(true);
    Hush();
    Audio::AudioMan& audio = *play->View().GetAudio();
    // The mix in the moment the line starts: what plays beside it, and how loud.
    struct Sound {
        int type;
        float share;
        float loudestAhead;
    };
    std::vector<Sound> withLine;
    float scaleWithLine = 0.0f;
    std::optional<SoundStarts> starts;
    // The four start in one frame, but the mixer plays on meanwhile: on a
    // slow machine it can play the short whistle out before the line comes,
    // and the mix is then right to leave it out. A moment whose sounds began
    // too far apart in the recording is played again once the game is quiet.
    const auto playTheMoment = [&] {
        withLine.clear();
        starts.emplace(audio, [&](const SoundStarts::Start& start) {
            if (start.emitter->GetType() != Audio::SOUND_CUE) return;
            scaleWithLine = audio.GetMixScale();
            for (const auto& emitter : Playing(audio)) {
                withLine.push_back(
                    {emitter->GetType(), emitter->GetMixShare(), audio.LoudestAhead(*emitter)});
            }
        });
        // Bombs of no one: the player's own would have the announcer cheer.
        const Vector3 eye = play->Camera()->GetEye();
        for (int bomb = 0; bomb < 2; ++bomb) {
            EventSystem::SafeQueueEvent(
                new EventTypes::EventUpdateExplosion(0xFFFF, 0xFF, 0xFFFF, eye));
        }
        EventSystem::SafeQueueEvent(
            new EventTypes::EventCommandWhistle(play->View().GetLocalPlayerId()));
        EventSystem::SafeQueueEvent(new EventTypes::EventCreateEffect(
            "AngelFlagTaken", Vector3{0, 0, 0}, Vector3{0, 1, 0}, 0, 7));
        play->Frame();
    };
    const auto together = [&] {
        const auto line = starts->FindType(Audio::SOUND_CUE);
        return line.has_value() && !starts->All().empty() &&
               line->mark - starts->All().front().mark <= WaveRecording::BytesFor(kTogetherMs);
    };
    playTheMoment();
    int tries = 1;
    for (; tries <= kMomentTries && !together(); ++tries) {
        starts.reset();
        ASSERT_NO_FATAL_FAILURE(Hush());
        playTheMoment();
    }
    RecordProperty("tries", tries);
    ASSERT_TRUE(together()) << "the moment's sounds never began within " << kTogetherMs
                            << " ms of each other in " << tries << " tries";
    const auto line = starts->FindType(Audio::SOUND_CUE);
    ASSERT_TRUE(line.has_value()) << "the announcer line does not play";
    int effects = 0;
    float used = 0.0f;
    for (const Sound& sound : withLine) {
        used += sound.loudestAhead;
        if (sound.type == Audio::SOUND_CUE) {
            EXPECT_FLOAT_EQ(sound.share, 1.0f) << "the announcer is turned down";
            continue;
        }
        ++effects;
        EXPECT_LT(sound.share, 1.0f) << "the effects left room without making it";
        EXPECT_GE(sound.share, Audio::kQuietestShare);
    }
    EXPECT_EQ(effects, 3) << "two blasts and a whistle";
    EXPECT_FLOAT_EQ(scaleWithLine, 1.0f);
    EXPECT_LE(used, audio.GetCeiling() * 1.001f);

    // The line runs 1.8 s from its start; the blasts started just before it.
    ASSERT_NO_FATAL_FAILURE(RunUntilWritten(line->mark, 2000));
    const TestSupport::MonoPcm recording = TestSupport::MonoPcm::Read(
        WaveRecording::Start(), line->mark, WaveRecording::BytesFor(3000));
    const auto match = [&](const char* file) {
        return TestSupport::BestMatch(recording, recording.SampleAt(line->mark),
                                      TestSupport::MonoPcm::Read(file), 1.0f)
            .score;
    };
    const float heard = match("Sounds/vo_angel_flag_taken.wav");
    // The other side's line did not play: what a match of nothing scores.
    const float control = match("Sounds/vo_demon_flag_taken.wav");
    RecordProperty("match", std::to_string(heard));
    RecordProperty("control", std::to_string(control));
    EXPECT_GT(heard, 0.4f) << "the announcer is not heard over the blasts (control " << control
                           << ")";
    EXPECT_LT(control, 0.5f * heard);
    EXPECT_EQ(WaveRecording::SamplesAtOrAboveSince(starts->All().front().mark, 0.999f), 0);
}

// The loudest moment the game makes: the music on, the bots playing, and the
// player's own bombs going off at the listener's ear, two at a time and as
// often as an effect may start again, while the player jumps and throws
// blocks; the first blast kills a bot and the player at once while the
// player whistles and cheers, so the announcer speaks over it all. The mix gets loud but keeps headroom: no sample
// reaches full scale.
TEST_F(ScriptedFeedbackTest, ABusyMomentKeepsHeadroom) {
    StartGame(false);
    const auto player = LocalPlayer();
    ASSERT_NE(player, nullptr);
    const auto held = [&] { return player->GetCarried().size() + (player->GetHandBlock() ? 1 : 0); };
    // Blocks to throw, picked up one by one from just ahead.
    for (int block = 0; block < 3; ++block) {
        const size_t before = held();
        EventSystem::SafeQueueEvent(new EventTypes::EventCommandCreateBlock(Ahead(2.0f)));
        play->Frames(20);
        play->FramesUntil(
            [&] {
                play->Tap(SDL_SCANCODE_E);
                return held() > before;
            },
            15);
    }
    ASSERT_NE(player->GetHandBlock(), nullptr) << "no block was picked up";
    const uint16_t self = play->View().GetLocalPlayerId();
    uint16_t bot = 0xFFFF;
    for (const auto& entry : play->View().GetScene()->GetPlayers().GetPlayers()) {
        if (entry.first != self) bot = entry.first;
    }
    ASSERT_NE(bot, 0xFFFF);
    play->Frames(30);

    const size_t mark = WaveRecording::Mark();
    for (int volley = 0; volley < 8; ++volley) {
        const Vector3 eye = play->Camera()->GetEye();
        for (int bomb = 0; bomb < 2; ++bomb) {
            EventSystem::SafeQueueEvent(new EventTypes::EventUpdateExplosion(
                self, play->View().GetLocalTeam(), 0xFFFF, eye));
        }
        if (volley == 0) {
            EventSystem::SafeQueueEvent(new EventTypes::EventCommandWhistle(self));
            EventSystem::SafeQueueEvent(
                new EventTypes::EventCreateEffect("SelfCelebrate", eye, Vector3{0, 1, 0}, 0));
            EventSystem::SafeQueueEvent(
                new EventTypes::EventUpdateActorDeath(bot, self, Vector3{0, 1, 0}, eye));
            EventSystem::SafeQueueEvent(
                new EventTypes::EventUpdateActorDeath(self, bot, Vector3{0, 1, 0}, eye));
        }
        if (volley % 2 == 0) {
            play->Tap(SDL_SCANCODE_SPACE);
            play->MouseButton(SDL_BUTTON_LEFT, true);
            play->Frame();
            play->MouseButton(SDL_BUTTON_LEFT, false);
        }
        play->Frames(static_cast<int>(Audio::AudioMan::kRecentFrames));
        // The volleys follow each other 100 ms apart in what is heard.
        ASSERT_NO_FATAL_FAILURE(RunUntilWritten(WaveRecording::Mark(), 100));
    }
    ASSERT_NO_FATAL_FAILURE(RunUntilWritten(WaveRecording::Mark(), 1500));
    const float peak = WaveRecording::PeakSince(mark);
    RecordProperty("peak", std::to_string(peak));
    EXPECT_GT(peak, 0.3f) << "the moment is not loud";
    EXPECT_EQ(WaveRecording::SamplesAtOrAboveSince(mark, 0.999f), 0) << "peak " << peak;
    EXPECT_EQ(WaveRecording::ClippedRunsSince(mark), 0) << "peak " << peak;
}

TEST_F(ScriptedFeedbackTest, ABotsChatLineStandsInABubbleOverItsHead) {
    StartGame(true);
    SpeechBubbleMan* bubbles = play->View().GetSpeechBubbles();
    ASSERT_NE(bubbles, nullptr);
    // What the bots said at the start fades first.
    ASSERT_TRUE(play->FramesUntil([&] { return bubbles->GetBubbles().empty(); }, 600));
    // A bot in plain sight, eight units ahead.
    uint16_t bot = 0xFFFF;
    for (const auto& entry : play->View().GetScene()->GetPlayers().GetPlayers()) {
        if (entry.first != play->View().GetLocalPlayerId()) bot = entry.first;
    }
    ASSERT_NE(bot, 0xFFFF);
    auto botActor = play->Logic()->GetActor(bot);
    botActor->SetPosition(Ahead(8.0f));
    play->Frames(3);
    Geometry::Vector2 feet;
    Gfx::DrawScreen::Instance()->ProjectToScreen(botActor->GetPosition(), feet);

    AI::ChatPool::Say(bot, "Guard", 5000);
    play->Frames(10);
    ASSERT_EQ(bubbles->GetBubbles().count(bot), 1u) << "the chat line has no bubble";
    const SpeechBubble& bubble = *bubbles->GetBubbles().at(bot);
    EXPECT_FALSE(bubble.GetLine().empty());
    // Over the head, and drawn there: the panel is light where the sky and
    // the level were before.
    const Vector3 panel = bubble.GetPanel()->GetPosition();
    EXPECT_LT(panel.y, feet.y);
    EXPECT_NEAR(panel.x, feet.x, 0.05f);
    EXPECT_GT(bubble.GetText()->GetColourAlpha(), 0.5f);
    const auto light = [](uint8_t r, uint8_t g, uint8_t b) {
        return r > 220 && g > 220 && b > 220;
    };
    const auto count = [&] {
        return CountPixels(*play, panel.x - 0.06f, panel.y - 0.04f, panel.x + 0.06f,
                           panel.y + 0.04f, light);
    };
    const int shown = count();
    bubbles->HideAll();
    play->Frames(2);
    const int hidden = count();
    EXPECT_GT(shown, hidden + 300) << "no bubble is seen over the bot";
}

}  // namespace
