// Busy games listened to: the real game (App, GameRunner, the logic and the
// human view with the shipped Config/ and every asset) on one level, at the
// pace of the wall clock as the game's own loop runs, recorded by OpenAL
// soft's wave writer. The bots of both teams play; every 6 s of game time
// three bombs go off around the local player, and every 30 s it carries an
// enemy flag home. Afterwards it reads the recording back and prints, for
// every capture, whether the capturing side's score line ("AngelScore",
// "DemonScore") is in it: how closely the line's own samples match the
// recording just after the capture (normalised cross-correlation, 1 for the
// line alone; and the level it plays at there), beside the other side's line,
// which did not play there, as a control: a line counts as heard where its
// best match lies just after the capture and scores 2.5 times the control.
// It also prints the samples at or above 0.999 of full scale and, of the
// sounds seen playing, how many the mix turned down and how far, and how long
// the whole mix was turned down.
//
// Run from anywhere (it reads the repository's Config/, Levels/, Sounds/):
//   build/bench/bench/audio/busy_mix --level 0 --minutes 10 [--out FOLDER]
// --out keeps the recording and a table of the captures there.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Audio/AudioMan.h"
#include "events/BlockEvents.h"
#include "events/CommandEvents.h"
#include "events/EventManager.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/BlockMan.h"
#include "tests/support/FlagCarrier.h"
#include "tests/support/ScriptedPlay.h"
#include "tests/support/WaveMatch.h"
#include "tests/support/WaveRecording.h"

namespace {

using Clock = std::chrono::steady_clock;
using Geometry::Vector3;
using TestSupport::MonoPcm;
using TestSupport::WaveRecording;

constexpr int kBombEveryMs = 6000;
constexpr int kCarryEveryMs = 30000;
// A score line starts a frame or two after its capture is known: it is
// looked for from 0.1 s before to 1 s after. A line that plays matches best
// within kLineLag of the capture, at several times the score of the other
// side's line (about 0.1); where a line is missing, its best match is no
// better than that and lies anywhere in the span.
constexpr float kLineSearchSeconds = 1.1f;
constexpr float kLineLag = 0.15f;
constexpr float kOverControl = 2.5f;

struct Capture {
    double seconds;    // game time
    uint8_t team;      // the capturing side
    std::size_t mark;  // bytes of the recording when the capture was known
    TestSupport::SoundMatch line, control;
};

class BusyGame {
public:
    BusyGame(TestSupport::ScriptedPlay& play, unsigned seed) : play(play), random(seed) {
        EventSystem::EventManager::Get().AddListener(
            EventTypes::EventUpdateFlagCaptured::StaticType(), &listeners,
            [this](const EventSystem::IEvent& event) {
                const auto* record = event.GetDataAs<EventTypes::EventUpdateFlagCapturedData>();
                // The record's team-0 flag byte is 1 when team 1 took team 0's flag.
                if (record) {
                    captures.push_back(
                        {gameMs / 1000.0, record->teamZeroFlag, WaveRecording::Mark(), {}, {}});
                }
                return false;
            });
    }

    void Play(Clock::time_point until) {
        int nextBombs = kBombEveryMs, nextCarry = kCarryEveryMs;
        while (Clock::now() < until) {
            Step();
            if (gameMs >= nextBombs) {
                nextBombs += kBombEveryMs;
                SetOffBombs(until);
            }
            if (gameMs >= nextCarry) {
                nextCarry += kCarryEveryMs;
                if (TestSupport::CarryEnemyFlagHome(play, [this] { Step(); }).empty()) ++carried;
            }
        }
    }

    void Report() const {
        std::printf("game time: %.0f s; captures: %zu (%d carried home by the local player)\n",
                    gameMs / 1000.0, captures.size(), carried);
        std::printf(
            "sounds seen playing: %d; turned down by the mix: %d (%.1f %%), the lowest "
            "to %.2f of its level\n",
            starts, turnedDown, starts ? 100.0 * turnedDown / starts : 0.0, lowestShare);
        std::printf("whole mix turned down for %.1f s of game time, to %.3f at the lowest\n",
                    mixDownMs / 1000.0, lowestScale);
    }

    std::vector<Capture> captures;
    int carried = 0;

private:
    // One frame of the wall clock's length (clamped as the game clamps it),
    // at most about sixty a second.
    void Step() {
        Clock::time_point now = Clock::now();
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        if (ms < 16) {
            std::this_thread::sleep_for(std::chrono::milliseconds(16 - ms));
            now = Clock::now();
            ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
        }
        last = now;
        const int frameMs = static_cast<int>(std::clamp<long long>(ms, 1, 100));
        play.Frame(frameMs);
        gameMs += frameMs;
        WatchTheMix(frameMs);
    }

    // Three bombs thrown up around the player, set off one after another.
    void SetOffBombs(Clock::time_point until) {
        const GameLogicView::ActorPtr actor = play.LocalActor();
        if (!actor || !play.Logic()) return;
        const Vector3 at = actor->GetPosition();
        std::uniform_real_distribution<float> angle(0.0f, 6.2832f);
        for (int bomb = 0; bomb < 3; ++bomb) {
            const float a = angle(random), r = 3.0f + bomb;
            EventSystem::SafeQueueEvent(new EventTypes::EventCommandCreateBlock(
                Vector3{at.x + r * std::cos(a), at.y + 1.5f, at.z + r * std::sin(a)}));
        }
        for (int wait = 0; wait < 40 && Clock::now() < until; ++wait) Step();
        for (int bomb = 0; bomb < 3 && Clock::now() < until; ++bomb) {
            GameLogicView::BlockMan* blocks = play.Logic() ? play.Logic()->GetBlockMan() : nullptr;
            const GameLogicView::ActorPtr self = play.LocalActor();
            if (!blocks || !self) return;
            GameLogicView::BlockDataPtr nearest;
            float best = 100.0f;  // within ten units
            for (const auto& [id, block] : blocks->GetAllBlocks()) {
                if (!block || !block->GetActor() ||
                    block->GetActor()->objectStateTag !=
                        EventTypes::EventCommandCreateBlock::kBombKind ||
                    block->GetState() != GameLogicView::kBlockFree) {
                    continue;
                }
                const float d = Geometry::LengthSquared(
                    Geometry::Subtract(block->GetActor()->GetPosition(), self->GetPosition()));
                if (d < best) {
                    best = d;
                    nearest = block;
                }
            }
            if (!nearest) return;
            // The local side's bomb: it spares the player and kills bots of the other side.
            blocks->ExplodeBomb(nearest, 0xFFFF, static_cast<int8_t>(play.View().GetLocalTeam()));
            for (int wait = 0; wait < 12; ++wait) Step();
        }
    }

    void WatchTheMix(int frameMs) {
        Audio::AudioMan* audio = play.View().GetAudio();
        if (!audio) return;
        for (const std::shared_ptr<Audio::Emitter>& emitter : audio->GetPool().GetActive()) {
            if (emitter->GetState() != AL_PLAYING) continue;
            Seen& seen = seenPlaying[emitter.get()];
            if (seen.emitter.expired()) {
                seen = Seen{emitter, false};
                ++starts;
            }
            if (emitter->GetMixShare() < 1.0f && !seen.turnedDown) {
                seen.turnedDown = true;
                ++turnedDown;
            }
            lowestShare = std::min(lowestShare, emitter->GetMixShare());
        }
        if (audio->GetMixScale() < 1.0f) mixDownMs += frameMs;
        lowestScale = std::min(lowestScale, audio->GetMixScale());
    }

    struct Seen {
        std::weak_ptr<Audio::Emitter> emitter;
        bool turnedDown = false;
    };

    TestSupport::ScriptedPlay& play;
    std::mt19937 random;
    EventSystem::EventRegistry listeners;
    Clock::time_point last = Clock::now();
    long long gameMs = 0;
    std::map<const Audio::Emitter*, Seen> seenPlaying;
    int starts = 0, turnedDown = 0;
    float lowestShare = 1.0f, lowestScale = 1.0f;
    long long mixDownMs = 0;
};

int Usage() {
    std::fprintf(stderr, "usage: busy_mix --level 0..4 --minutes M [--seed N] [--out FOLDER]\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    int level = 0;
    double minutes = 10;
    unsigned seed = 1;
    std::string out;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--level")
            level = std::atoi(argv[i + 1]);
        else if (key == "--minutes")
            minutes = std::atof(argv[i + 1]);
        else if (key == "--seed")
            seed = static_cast<unsigned>(std::atoi(argv[i + 1]));
        else if (key == "--out")
            out = argv[i + 1];
        else
            return Usage();
    }
    if (level < 0 || level > 4 || minutes <= 0) return Usage();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    if (chdir(VUMBA_SOURCE_DIR) != 0) return 1;
    const std::string recordingPath = WaveRecording::Start();

    TestSupport::ScriptedPlay::Options options;
    options.width = 640;
    options.height = 480;
    options.level = static_cast<uint8_t>(level);
    options.skipTutorial = true;
    TestSupport::ScriptedPlay play(options);
    if (!play.IsUp() || !play.WaitForLocalPlayer(600)) {
        std::fprintf(stderr, "busy_mix: the game did not start\n");
        return 1;
    }
    const std::size_t start = WaveRecording::Mark();
    BusyGame game(play, seed);
    game.Play(Clock::now() + std::chrono::milliseconds(static_cast<long long>(minutes * 60000)));
    // The last capture's line is in the file.
    WaveRecording::RunUntilWritten(WaveRecording::Mark(), 2500, [&play] { play.Frame(16); });

    const MonoPcm recording = MonoPcm::Read(recordingPath);
    const MonoPcm lines[2] = {MonoPcm::Read("Sounds/vo_angel_score.wav"),
                              MonoPcm::Read("Sounds/vo_demon_score.wav")};
    std::printf("level %d, %.1f min of wall time, recorded at %d Hz\n", level, minutes,
                recording.rate);
    game.Report();
    int heard = 0;
    FILE* table = nullptr;
    if (!out.empty()) {
        std::filesystem::create_directories(out);
        table = std::fopen((out + "/captures.txt").c_str(), "w");
        if (table) std::fprintf(table, "# seconds side line_sample match level control\n");
    }
    for (Capture& capture : game.captures) {
        const std::size_t frame = recording.SampleAt(capture.mark);
        const std::size_t from = frame - std::min<std::size_t>(frame, recording.rate / 10);
        const auto lagOf = [&](const TestSupport::SoundMatch& match) {
            return (static_cast<double>(match.at) - static_cast<double>(frame)) / recording.rate;
        };
        capture.line =
            TestSupport::BestMatch(recording, from, lines[capture.team], kLineSearchSeconds);
        capture.control =
            TestSupport::BestMatch(recording, from, lines[1 - capture.team], kLineSearchSeconds);
        const bool present = std::fabs(lagOf(capture.line)) <= kLineLag &&
                             capture.line.score >= kOverControl * capture.control.score;
        heard += present ? 1 : 0;
        std::printf(
            "capture at %6.1f s by side %d: its score line matches %.2f at level %.3f, "
            "%.2f s after (the other side's %.2f): %s\n",
            capture.seconds, capture.team, capture.line.score, capture.line.level,
            lagOf(capture.line), capture.control.score, present ? "heard" : "MISSING");
        if (table) {
            std::fprintf(table, "%.1f %d %zu %.3f %.4f %.3f\n", capture.seconds, capture.team,
                         capture.line.at, capture.line.score, capture.line.level,
                         capture.control.score);
        }
    }
    if (table) std::fclose(table);
    std::printf("score lines heard: %d of %zu\n", heard, game.captures.size());

    // The recording from the game's start on.
    const int over = WaveRecording::SamplesAtOrAboveSince(start, 0.999f);
    std::printf("recording: %.1f s, peak %.3f of full scale, samples at or above 0.999: %d\n",
                static_cast<double>(recording.samples.size()) / std::max(1, recording.rate),
                WaveRecording::PeakSince(start), over);
    if (!out.empty()) {
        std::filesystem::copy_file(recordingPath, out + "/recording.wav",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::fflush(stdout);
    // The figures are out; the game need not be torn down.
    std::_Exit(heard == static_cast<int>(game.captures.size()) && over == 0 ? 0 : 2);
}
