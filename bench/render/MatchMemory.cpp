// The game's peak resident memory through a full match: the game as a player
// starts it (App, GameRunner, the logic and the human view with the shipped
// Config/ and every game asset) at 1024 x 768 on SDL's offscreen driver and
// Mesa's software renderer, level Meadow with bots on both teams. The bots
// play; every 20 s of game time the local player is put on the enemy flag
// and then on its own capture point, until its team has captured enough
// flags to win; the game then runs on for 10 s after the game over. Prints
// the resident memory after start-up, the peak, the game time and the
// captures.
//
// Run from anywhere (it reads the repository's Config/ and Levels/):
//   build/bench/bench/render/match_memory
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "gamelogic/CapMan.h"
#include "gamelogic/FlagMan.h"
#include "tests/support/ScriptedPlay.h"

namespace {

using Geometry::Vector3;

constexpr int kFrameMs = 16;
constexpr int kPlayFrames = 20000 / kFrameMs;
constexpr int kAfterGameFrames = 10000 / kFrameMs;
constexpr int kMaxRounds = 30;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

class Match {
public:
    explicit Match(TestSupport::ScriptedPlay& play) : play(play) {}

    // Frames of 16 ms run so far.
    int frames = 0;

    // True once a game over has ended the match.
    bool over = false;

    void Play(int count) {
        for (int i = 0; i < count; ++i) {
            play.Frame(kFrameMs);
            ++frames;
            over = over || !play.View().IsGameRunning();
        }
    }

    // The enemy flag, if it stands on the map.
    GameLogicView::Flag* EnemyFlag() {
        const uint8_t enemy = play.View().GetLocalTeam() == 0 ? 1 : 0;
        for (auto& [id, flag] : play.Logic()->GetFlagMan().GetFlags()) {
            if (flag.GetTeam() == enemy && flag.GetActor()) return &flag;
        }
        return nullptr;
    }

    // Carries the enemy flag to the local team's capture point; true when it
    // was captured.
    bool Capture() {
        GameLogicView::Flag* flag = EnemyFlag();
        if (!flag) return false;
        if (!play.FramesUntil([&] { return ++frames, play.LocalActor() != nullptr; }, 600,
                              kFrameMs)) {
            return false;
        }
        const Vector3 flagAt = flag->GetActor()->GetPosition();
        play.LocalActor()->SetPosition(Vector3{flagAt.x + 0.5f, flagAt.y + 0.5f, flagAt.z});
        const uint16_t self = play.View().GetLocalPlayerId();
        if (!play.FramesUntil(
                [&] {
                    ++frames;
                    GameLogicView::Flag* f = EnemyFlag();
                    return f && f->GetState() == GameLogicView::kFlagCarried &&
                           f->GetHolder() == self;
                },
                120, kFrameMs)) {
            return false;
        }
        const GameLogicView::CapMan* capMan = play.Logic()->GetCapMan();
        const auto points =
            capMan ? capMan->GetCapturePoints(play.View().GetLocalTeam()) : std::vector<Vector3>();
        if (points.empty() || !play.LocalActor()) return false;
        play.LocalActor()->SetPosition(Vector3{points[0].x, points[0].y + 1.0f, points[0].z});
        return play.FramesUntil(
            [&] {
                ++frames;
                GameLogicView::Flag* f = EnemyFlag();
                return !f || f->GetState() == GameLogicView::kFlagCaptured;
            },
            120, kFrameMs);
    }

private:
    TestSupport::ScriptedPlay& play;
};

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    if (chdir(VUMBA_SOURCE_DIR) != 0) return 1;

    TestSupport::ScriptedPlay::Options options;
    options.width = 1024;
    options.height = 768;
    options.skipTutorial = true;
    TestSupport::ScriptedPlay play(options);
    if (!play.IsUp() || !play.WaitForLocalPlayer(600)) {
        std::fprintf(stderr, "match_memory: the game did not start\n");
        return 1;
    }
    const double started = ResidentMegabytes();
    Match match(play);
    int captures = 0, rounds = 0;
    while (!match.over && rounds++ < kMaxRounds) {
        match.Play(kPlayFrames);
        if (!match.over && match.Capture()) ++captures;
        match.over = match.over || !play.View().IsGameRunning();
    }
    match.Play(kAfterGameFrames);
    std::printf("resident after start-up: %.1f MB\n", started);
    std::printf("resident at the end:     %.1f MB\n", ResidentMegabytes());
    std::printf("peak resident:           %.1f MB\n", PeakMegabytes());
    std::printf("game time: %.0f s, captures by the local team: %d, game over: %s\n",
                match.frames * kFrameMs / 1000.0, captures, match.over ? "yes" : "no");
    std::fflush(stdout);
    // The figures are out; the game behind the menu need not be torn down.
    std::_Exit(match.over ? 0 : 2);
}
