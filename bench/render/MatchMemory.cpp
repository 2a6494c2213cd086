// The game's peak resident memory through a full match: the game as a player
// starts it (App, GameRunner, the logic and the human view with the shipped
// Config/ and every game asset) at 1024 x 768 on SDL's offscreen driver and
// Mesa's software renderer, level Meadow with bots on both teams. The bots
// play; every 20 s of game time the local player is put on an enemy flag at
// home and then on its own capture point, until one team has captured enough
// flags to win; the game then runs on for 10 s after the game over. Prints
// the resident memory after start-up, at the end and at the peak, the game
// time, the flags the local player carried home, each team's captures as the
// score counts them and who won; exits with 2 unless the game ended and the
// local player's captures were counted.
//
// Run from anywhere (it reads the repository's Config/ and Levels/):
//   build/bench/bench/render/match_memory
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <string>

#include "gamelogic/ScoreMan.h"
#include "tests/support/FlagCarrier.h"
#include "tests/support/ScriptedPlay.h"

namespace {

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
    // Flags each team has captured, as the score counts them.
    int captured[2] = {0, 0};
    const int numFlags = GameLogicView::ScoreMan::ReadNumFlags();

    uint8_t LocalTeam() const { return play.View().GetLocalTeam() == 0 ? 0 : 1; }

    void Play(int count) {
        for (int i = 0; i < count; ++i) Step();
    }

    // Carries an enemy flag that stands at home to the local team's capture
    // point; true when that flag was captured.
    bool Capture() {
        const std::string why = TestSupport::CarryEnemyFlagHome(play, [this] { Step(); });
        return why.empty() || Fail(why.c_str());
    }

private:
    void Step() {
        play.Frame(kFrameMs);
        ++frames;
        // Read before a game over starts the next game and its score afresh.
        GameLogicView::VumbaGameLogic* logic = play.Logic();
        if (const GameLogicView::ScoreMan* score = logic ? logic->GetScoreMan() : nullptr) {
            for (uint8_t team : {uint8_t(0), uint8_t(1)})
                captured[team] = std::max(captured[team], numFlags - score->GetRemaining(team));
        }
        over = over || !play.View().IsGameRunning();
    }

    bool Fail(const char* why) {
        std::fprintf(stderr, "match_memory: at %.0f s, no capture: %s\n",
                     frames * kFrameMs / 1000.0, why);
        return false;
    }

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
    const uint8_t local = match.LocalTeam();
    int carried = 0, rounds = 0;
    while (!match.over && rounds++ < kMaxRounds) {
        match.Play(kPlayFrames);
        if (!match.over && match.Capture()) ++carried;
    }
    const int localCaptures = match.captured[local];
    const int enemyCaptures = match.captured[local == 0 ? 1 : 0];
    const bool localWon = match.over && localCaptures == match.numFlags;
    // The local player's captures count for its team.
    const bool played = match.over && carried > 0 && localCaptures >= carried;
    match.Play(kAfterGameFrames);
    std::printf("resident after start-up: %.1f MB\n", started);
    std::printf("resident at the end:     %.1f MB\n", ResidentMegabytes());
    std::printf("peak resident:           %.1f MB\n", PeakMegabytes());
    std::printf("game time: %.0f s, flags carried home by the local player: %d\n",
                match.frames * kFrameMs / 1000.0, carried);
    std::printf("captures: local team %d, other team %d; game over: %s, won by %s\n",
                localCaptures, enemyCaptures, match.over ? "yes" : "no",
                localWon ? "the local team" : "not the local team");
    std::fflush(stdout);
    // The figures are out; the game behind the menu need not be torn down.
    std::_Exit(played ? 0 : 2);
}
