// Soak of the backdrop game behind the menus: bots only, played as fast as
// the CPU allows with counted searches. Every ten simulated minutes it prints
// the actors, blocks, resident memory and what happened, so that a leak or a
// pile-up of actors shows as a growing column. Not part of the tests.
//
//     build/bench/bench/logic/logic_soak [level 0-4] [simulated minutes, 120]
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "AI/AIMan.h"
#include "gamelogic/BlockMan.h"
#include "tests/AI/BotMatch.h"

namespace {

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    const auto level = static_cast<std::uint8_t>(argc > 1 ? std::atoi(argv[1]) : 0);
    const long minutes = argc > 2 ? std::atol(argv[2]) : 120;
    AI::Testing::BotMatch match(level, 1, /*localPlayer*/ false);
    if (!match.Started()) {
        std::fprintf(stderr, "the game did not start\n");
        return 1;
    }
    std::printf("%8s %7s %7s %10s %8s %7s %7s %7s\n", "minute", "actors", "blocks", "rss_kib",
                "throws", "deaths", "grabs", "caps");
    for (long minute = 10; minute <= minutes; minute += 10) {
        match.RunUntil([] { return false; }, 10 * 60 * 1000);
        const GameLogicView::BlockMan* blocks = match.Logic().GetBlockMan();
        std::printf("%8ld %7zu %7zu %10ld %8zu %7zu %7zu %7zu\n", minute,
                    match.Logic().GetActors().size(),
                    blocks != nullptr ? blocks->GetAllBlocks().size() : 0u, ResidentKiB(),
                    match.Count("LtoVUpdateThrowBlock"), match.Count("LtVUpdateActorDeath"),
                    match.Count("LtVFlagGrabbed"), match.Count("LtVFlagCaptured"));
        std::fflush(stdout);
    }
    return 0;
}
