// How long a match lasts: bots on both teams with the local player idle, on
// the shipped levels with the shipped Config/, one headless match per seed
// until a team wins (or the cap runs out). Prints one line per match and per
// level the median, shortest and longest game time, the captures per match
// and the share of throws at players that killed a player. Not part of the tests.
// A throw is at a player when the thrower is hunting or chasing one as the
// block leaves its hand; the blocks bots throw at walls to break them open do
// not count. A kill counts for the killer's last throw, so a kill by a block
// thrown at a wall that happened to hit someone counts for neither.
// Every match runs in a process of its own, so that a seed plays the same
// match whatever ran before it (the game keeps state across matches in one
// process); --jobs runs that many at once. A match's lines reach the output
// together when it ends, so matches run side by side never mix their lines.
//
//     build/bench/bench/logic/match_length [--levels 0,1,2,3,4] [--seeds 20]
//                                          [--first-seed 1] [--cap-minutes 20] [--jobs 1]
//                                          [--timeline 1] [--frame-ms 10 | --frame-ms 30-36]
//                                          [--frame-trace bench/logic/game_frame_ms.txt]
//                                          [--people 2]
// --timeline 1 also prints when each flag was grabbed, dropped and captured,
// and every half minute where each bot is, with its goal, machine and state.
// out_of_reach is the first game second (-1: never) at which the bots' grid
// left a team no way to one of its capture gates or to a flag stand;
// grid_holes the most grid cells, at those 10 s samples, that the bots' grid
// showed open although a block stood in them.
// The frames last what the game's own frame clock handed out as recorded in
// the trace (by default bench/logic/game_frame_ms.txt, played in a loop from
// a place each seed picks); --frame-ms plays fixed frames or frames jittered
// over a range instead. The first line printed says which. The searches
// count their budget in expanded nodes so that a seed repeats; --search clock
// times them on the clock as the game does (A*TimeSlice ms a frame), which
// makes the matches depend on the machine's load. --people 2 lets an idle
// person join the other team too, taking a bot's place as the client of a
// hosted game does.
// Run from the repository root (it reads Config/ and Levels/).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "AI/AIMan.h"
#include "AI/AStar.h"
#include "AI/BotGameView.h"
#include "AI/SML/statemch.h"
#include "AI/TeamMan.h"
#include "bench/logic/FrameTrace.h"
#include "bench/logic/GridHoles.h"
#include "events/ActorEvents.h"
#include "events/BlockEvents.h"
#include "events/GameFlowEvents.h"
#include "gamelogic/BlockData.h"
#include "gamelogic/FlagMan.h"
#include "gamelogic/Player.h"
#include "tests/AI/BotMatch.h"
#include "tests/AI/KeepReach.h"

namespace {

struct Options {
    std::vector<int> levels{0, 1, 2, 3, 4};
    int seeds = 20;
    int firstSeed = 1;
    int capMinutes = 20;
    int jobs = 1;
    bool timeline = false;
    std::string frameTrace = "bench/logic/game_frame_ms.txt";
    int minFrameMs = 0;  // above 0: frames from this range, not the trace
    int maxFrameMs = 0;
    bool clockedSearch = false;
    int people = 1;  // 2: a second idle person joins the other team, as in a hosted game
};

struct MatchResult {
    double seconds = 0.0;
    bool won = false;
    int winner = -1;  // the team that won, -1 while none has
    std::size_t captures = 0;
    std::size_t throws = 0;     // at players
    std::size_t kills = 0;      // by throws at players
    std::size_t allThrows = 0;  // at players, walls or anything
    double outOfReachAt = -1.0;  // first game second a gate or flag stand was out of reach
    std::size_t gridHoles = 0;   // most grid cells shown open under standing blocks at a sample
};

const char* const kLevelNames[] = {"Meadow", "Corridors", "Fortress", "Steps", "Quick"};

std::vector<int> ParseList(const char* text) {
    std::vector<int> values;
    for (const char* p = text; *p != '\0';) {
        char* end = nullptr;
        values.push_back(static_cast<int>(std::strtol(p, &end, 10)));
        if (end == p) break;
        p = *end == ',' ? end + 1 : end;
    }
    return values;
}

// "10" or "30-36".
std::vector<int> ParseRange(const char* text) {
    char* end = nullptr;
    const long low = std::strtol(text, &end, 10);
    if (end == text) return {};
    if (*end == '\0') return {static_cast<int>(low)};
    if (*end != '-') return {};
    const char* rest = end + 1;
    const long high = std::strtol(rest, &end, 10);
    if (end == rest || *end != '\0') return {};
    return {static_cast<int>(low), static_cast<int>(high)};
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--levels") {
            options.levels = ParseList(argv[i + 1]);
        } else if (key == "--seeds") {
            options.seeds = std::atoi(argv[i + 1]);
        } else if (key == "--first-seed") {
            options.firstSeed = std::atoi(argv[i + 1]);
        } else if (key == "--timeline") {
            options.timeline = std::atoi(argv[i + 1]) != 0;
        } else if (key == "--jobs") {
            options.jobs = std::max(1, std::atoi(argv[i + 1]));
        } else if (key == "--frame-ms") {
            const std::vector<int> range = ParseRange(argv[i + 1]);
            if (range.empty() || range.front() < 1 || range.back() < range.front()) return false;
            options.minFrameMs = range.front();
            options.maxFrameMs = range.back();
        } else if (key == "--search") {
            const std::string unit = argv[i + 1];
            if (unit != "clock" && unit != "counted") return false;
            options.clockedSearch = unit == "clock";
        } else if (key == "--frame-trace") {
            options.frameTrace = argv[i + 1];
            options.minFrameMs = options.maxFrameMs = 0;
        } else if (key == "--people") {
            options.people = std::atoi(argv[i + 1]);
            if (options.people < 1 || options.people > 2) return false;
        } else if (key == "--cap-minutes") {
            options.capMinutes = std::atoi(argv[i + 1]);
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}

void PrintWhereabouts(AI::Testing::BotMatch& match, std::uint32_t seed) {
    std::printf("  seed %u %7.1f s:", seed, match.SimulatedMs() / 1000.0);
    if (AI::AIMan* ai = AI::AIMan::Get()) {
        // The path searches: queued, running and expansions so far (a stall
        // shows as searches that never end).
        const AI::AStar& search = ai->GetSearch();
        std::printf(" searches %zu+%zu (%llu nodes)", search.GetQueuedCount(),
                    search.GetActiveCount(),
                    static_cast<unsigned long long>(search.GetExpansionCount()));
        for (const auto& team : ai->GetTeams()) {
            for (const auto& bot : team->GetBots()) {
                const GameLogicView::Player* player = bot->GetPlayer();
                if (player == nullptr) continue;
                const Geometry::Vector3 p = player->GetPosition();
                // The goal, and the machine running it with its state and
                // substate: a bot that stalls in one state shows it there.
                const AI::StateMachine* machine = bot->GetStateMachine();
                // What the hand holds (h: a block, g: a block whose actor is
                // gone, -: nothing), the blocks in the pouch and whether a
                // throw is allowed: a bot that cannot throw shows it there.
                const auto& held = player->GetHeldBlock();
                const char hand = !held ? '-' : held->GetActor() ? 'h' : 'g';
                std::printf(" [%u r%d %s/%s:%d.%d %.0f,%.0f,%.0f%s %c%zu%s]", bot->GetTeam(),
                            static_cast<int>(bot->GetRole()), bot->GetGoalName().c_str(),
                            machine != nullptr ? machine->GetName().c_str() : "-",
                            machine != nullptr ? machine->GetState() : -1,
                            machine != nullptr ? machine->GetSubstate() : -1, p.x, p.y, p.z,
                            player->IsDead() ? " dead" : "", hand, player->GetPouch().size(),
                            player->IsThrowAllowed() ? "" : " locked");
            }
        }
    }
    for (const auto& [id, flag] : match.Logic().GetFlagMan().GetFlags()) {
        if (!flag.GetActor()) continue;
        const Geometry::Vector3 p = flag.GetActor()->GetPosition();
        std::printf(" flag%u(%.0f,%.0f,%.0f)", flag.GetTeam(), p.x, p.y, p.z);
    }
    std::printf("\n");
}

// True when the bot of the id is going after a player: only the hunting and
// chasing machines throw at players.
bool IsAfterAPlayer(std::uint16_t botId) {
    AI::AIMan* ai = AI::AIMan::Get();
    if (ai == nullptr) return false;
    for (const auto& team : ai->GetTeams()) {
        for (const auto& bot : team->GetBots()) {
            if (bot->GetActorId() != botId) continue;
            const AI::StateMachine* machine = bot->GetStateMachine();
            return machine != nullptr &&
                   (machine->GetName() == "Hunt" || machine->GetName() == "Chase");
        }
    }
    return false;
}

// A kill is a death whose killer is another player whose last throw was at a
// player: bombs, falls and stray blocks do not count.
MatchResult PlayMatch(std::uint8_t level, std::uint32_t seed, int capMinutes, bool timeline,
                      const AI::Testing::FrameLengths& frames, bool clockedSearch, int people) {
    AI::Testing::BotMatch match(level, seed, true, frames);
    MatchResult result;
    if (!match.Started()) return result;
    // The joining person takes a bot's place on the other side, as a client
    // of a hosted game does.
    if (people == 2) match.Logic().AddPlayer(1);
    if (clockedSearch) {
        if (AI::AIMan* ai = AI::AIMan::Get()) {
            ai->GetSearch().SetBudget(AI::SearchBudget::Milliseconds);
        }
    }
    std::map<std::uint16_t, bool> lastThrowAtAPlayer;
    match.SetWatch([&](const GameLogicView::Testing::RecordingGameView::Record& record) {
        if (const auto* thrown = record.As<EventTypes::EventUpdateThrowBlockData>()) {
            const bool atAPlayer = IsAfterAPlayer(thrown->throwerId);
            ++result.allThrows;
            if (atAPlayer) ++result.throws;
            lastThrowAtAPlayer[thrown->throwerId] = atAPlayer;
        } else if (const auto* death = record.As<EventTypes::EventUpdateActorDeathData>()) {
            const auto last = lastThrowAtAPlayer.find(death->killerId);
            if (death->killerId != death->deadId && last != lastThrowAtAPlayer.end() &&
                last->second) {
                ++result.kills;
            }
        } else if (const auto* victory = record.As<EventTypes::EventUpdateTeamVictoryData>()) {
            result.winner = victory->team;
        } else if (!timeline) {
            return;
        } else if (const auto* grab = record.As<EventTypes::EventUpdateFlagGrabbedData>()) {
            std::printf("  seed %u %7.1f s: player %u of team %u grabs a flag of team %u\n", seed,
                        match.SimulatedMs() / 1000.0, grab->playerId, grab->playerTeam,
                        grab->flagTeam);
        } else if (const auto* drop = record.As<EventTypes::EventUpdateFlagDroppedData>()) {
            std::printf("  seed %u %7.1f s: a flag of team %u is dropped\n", seed,
                        match.SimulatedMs() / 1000.0, drop->flagTeam);
        } else if (const auto* capture = record.As<EventTypes::EventUpdateFlagCapturedData>()) {
            std::printf("  seed %u %7.1f s: player %u captures a flag of team %u\n", seed,
                        match.SimulatedMs() / 1000.0, capture->playerId, capture->flagTeam);
        }
    });
    const std::uint64_t capMs = static_cast<std::uint64_t>(capMinutes) * 60 * 1000;
    if (timeline) {
        // Where the bots and flags are every half minute, to see where a match stalls.
        while (!match.Victory() && match.SimulatedMs() < capMs) {
            match.RunUntil([&] { return match.Victory(); },
                           std::min<std::uint64_t>(30 * 1000, capMs - match.SimulatedMs()));
            PrintWhereabouts(match, seed);
        }
    }
    // Every 10 s of game time: can each team still walk to its gates and the flag
    // stands, and does the bots' grid still show every standing block?
    std::uint64_t nextCheck = 0;
    result.won = match.RunUntil(
        [&] {
            AI::AIMan* ai = AI::AIMan::Get();
            if (ai == nullptr || match.SimulatedMs() < nextCheck) return match.Victory();
            nextCheck += 10 * 1000;
            if (result.outOfReachAt < 0.0 &&
                !AI::Testing::KeepReach::Unreachable(match.Logic(), ai->GetSearchSpace())
                     .empty()) {
                result.outOfReachAt = match.SimulatedMs() / 1000.0;
            }
            result.gridHoles = std::max(result.gridHoles, BenchLogic::GridHolesNow(match.Logic()));
            return match.Victory();
        },
        capMs - match.SimulatedMs());
    result.seconds = match.SimulatedMs() / 1000.0;
    result.captures = match.Count("LtVFlagCaptured");
    return result;
}

// The match played in a child process; its result comes back through a pipe.
// A child that fails reports a match that never started.
// What the child prints goes to a file of its own, copied to the output when
// the match ends.
struct RunningMatch {
    pid_t pid = -1;
    int pipe = -1;
    std::FILE* printed = nullptr;
};

RunningMatch StartMatch(std::uint8_t level, std::uint32_t seed, int capMinutes, bool timeline,
                        const AI::Testing::FrameLengths& frames, bool clockedSearch, int people) {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    std::FILE* printed = std::tmpfile();
    if (printed == nullptr) {
        ::close(ends[0]);
        ::close(ends[1]);
        return {};
    }
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ends[0]);
        ::dup2(::fileno(printed), STDOUT_FILENO);
        const MatchResult result =
            PlayMatch(level, seed, capMinutes, timeline, frames, clockedSearch, people);
        std::fflush(stdout);
        const ssize_t written = ::write(ends[1], &result, sizeof result);
        ::_exit(written == static_cast<ssize_t>(sizeof result) ? 0 : 1);
    }
    ::close(ends[1]);
    if (pid < 0) {
        ::close(ends[0]);
        std::fclose(printed);
        return {};
    }
    return {pid, ends[0], printed};
}

void CopyPrinted(std::FILE* printed) {
    std::rewind(printed);
    char buffer[4096];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, printed)) > 0) {
        std::fwrite(buffer, 1, read, stdout);
    }
    std::fclose(printed);
}

MatchResult FinishMatch(const RunningMatch& running) {
    MatchResult result;
    if (running.pid < 0) return result;
    if (::read(running.pipe, &result, sizeof result) != static_cast<ssize_t>(sizeof result)) {
        result = MatchResult{};
    }
    ::close(running.pipe);
    int status = 0;
    ::waitpid(running.pid, &status, 0);
    CopyPrinted(running.printed);
    return result;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// "23/40 58%": team 0's wins of the matches a team won.
std::string WinShare(const std::size_t (&wins)[2]) {
    const std::size_t decided = wins[0] + wins[1];
    char text[32];
    std::snprintf(text, sizeof text, "%zu/%zu %.0f%%", wins[0], decided,
                  decided > 0 ? 100.0 * static_cast<double>(wins[0]) / static_cast<double>(decided)
                              : 0.0);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: match_length [--levels 0,1,2,3,4] [--seeds 20] [--first-seed 1] "
                     "[--cap-minutes 20] [--jobs 1] [--timeline 1] [--frame-ms 10|30-36] "
                     "[--frame-trace FILE] [--search counted|clock] [--people 1|2]\n");
        return 2;
    }
    AI::Testing::FrameLengths frames;
    if (options.minFrameMs > 0) {
        frames.minMs = options.minFrameMs;
        frames.maxMs = options.maxFrameMs;
        if (frames.minMs == frames.maxMs) {
            std::printf("frames: fixed %d ms\n", frames.minMs);
        } else {
            std::printf("frames: %d to %d ms, jittered\n", frames.minMs, frames.maxMs);
        }
    } else {
        frames.trace = BenchLogic::ReadFrameTrace(options.frameTrace);
        if (frames.trace.empty()) {
            std::fprintf(stderr,
                         "match_length: no frame lengths in %s (run it from the "
                         "repository root)\n",
                         options.frameTrace.c_str());
            return 2;
        }
        std::vector<double> sorted(frames.trace.begin(), frames.trace.end());
        std::printf("frames: the game's recorded frame times, %s (%zu frames, median %.0f ms)\n",
                    options.frameTrace.c_str(), frames.trace.size(), Median(sorted));
    }
    if (options.people == 2) std::printf("people: one idle person on each team\n");
    std::printf("searches: %s\n", options.clockedSearch
                                      ? "timed on the clock (A*TimeSlice ms a frame)"
                                      : "counted in expanded nodes");
    std::printf("%-10s %5s %9s %4s %6s %9s %7s %6s %10s %12s %10s\n", "level", "seed",
                "seconds", "won", "winner", "captures", "throws", "kills", "all_throws", "out_of_reach", "grid_holes");
    struct Summary {
        int level;
        std::vector<double> seconds;
        std::size_t unfinished = 0, captures = 0, throws = 0, kills = 0, outOfReach = 0;
        std::size_t gridHoles = 0;  // matches whose grid showed a standing block open
        std::size_t wins[2] = {0, 0};
    };
    std::vector<Summary> summaries;
    for (const int level : options.levels) {
        const char* name = level >= 0 && level < 5 ? kLevelNames[level] : "?";
        Summary summary{level, {}};
        const int lastSeed = options.firstSeed + options.seeds - 1;
        for (int batch = options.firstSeed; batch <= lastSeed; batch += options.jobs) {
            std::vector<RunningMatch> running;
            for (int seed = batch; seed <= std::min(lastSeed, batch + options.jobs - 1); ++seed) {
                running.push_back(StartMatch(static_cast<std::uint8_t>(level),
                                             static_cast<std::uint32_t>(seed), options.capMinutes,
                                             options.timeline, frames, options.clockedSearch,
                                             options.people));
            }
            for (std::size_t i = 0; i < running.size(); ++i) {
                const MatchResult result = FinishMatch(running[i]);
                const std::string winner =
                    result.winner < 0 ? "-" : "team" + std::to_string(result.winner);
                std::printf("%-10s %5d %9.1f %4s %6s %9zu %7zu %6zu %10zu %12.1f %10zu\n", name,
                            batch + static_cast<int>(i), result.seconds, result.won ? "yes" : "no",
                            winner.c_str(), result.captures, result.throws, result.kills, result.allThrows,
                            result.outOfReachAt, result.gridHoles);
                std::fflush(stdout);
                summary.seconds.push_back(result.seconds);
                summary.unfinished += result.won ? 0 : 1;
                summary.captures += result.captures;
                summary.throws += result.throws;
                summary.kills += result.kills;
                summary.outOfReach += result.outOfReachAt >= 0.0 ? 1 : 0;
                summary.gridHoles += result.gridHoles > 0 ? 1 : 0;
                if (result.winner == 0 || result.winner == 1) ++summary.wins[result.winner];
            }
        }
        summaries.push_back(summary);
    }
    std::printf("\n%-10s %8s %8s %8s %9s %11s %10s %12s %10s %11s\n", "level", "median_s",
                "min_s", "max_s", "caps/match", "kills/throw", "unfinished", "out_of_reach",
                "grid_holes", "team0_wins");
    std::size_t allWins[2] = {0, 0};
    for (const Summary& summary : summaries) {
        if (summary.seconds.empty()) continue;
        const auto [low, high] =
            std::minmax_element(summary.seconds.begin(), summary.seconds.end());
        const double matches = static_cast<double>(summary.seconds.size());
        const std::string team0Wins = WinShare(summary.wins);
        std::printf("%-10s %8.1f %8.1f %8.1f %9.1f %11.3f %10zu %12zu %10zu %11s\n",
                    summary.level >= 0 && summary.level < 5 ? kLevelNames[summary.level] : "?",
                    Median(summary.seconds), *low, *high,
                    static_cast<double>(summary.captures) / matches,
                    summary.throws > 0
                        ? static_cast<double>(summary.kills) / static_cast<double>(summary.throws)
                        : 0.0,
                    summary.unfinished, summary.outOfReach, summary.gridHoles, team0Wins.c_str());
        allWins[0] += summary.wins[0];
        allWins[1] += summary.wins[1];
    }
    std::printf("%-10s %95s\n", "all", WinShare(allWins).c_str());
    return 0;
}
