// How well bots throw in whole matches: bots on both teams and an idle local
// player on each shipped level, fixed seeds, the shipped Config/. For every
// level it prints the throws, the players a thrown block killed, kills per
// throw, captures and how long the matches ran. Not part of the tests.
//
//     build/bench/bench/logic/bot_throws [seeds, 5] [simulated minutes per match, 3]
#include <cstdio>
#include <cstdlib>

#include "events/ActorEvents.h"
#include "tests/AI/BotMatch.h"

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::atoi(argv[1]) : 5;
    const long minutes = argc > 2 ? std::atol(argv[2]) : 3;
    std::printf("%6s %8s %8s %8s %10s %9s %10s\n", "level", "throws", "kills", "deaths",
                "kill/throw", "captures", "minutes");
    for (std::uint8_t level = 0; level < 5; ++level) {
        std::size_t throws = 0, kills = 0, deaths = 0, captures = 0;
        double played = 0.0;
        for (int seed = 1; seed <= seeds; ++seed) {
            AI::Testing::BotMatch match(level, static_cast<std::uint32_t>(seed));
            if (!match.Started()) {
                std::fprintf(stderr, "level %u did not start\n", static_cast<unsigned>(level));
                return 1;
            }
            match.SetWatch([&](const auto& record) {
                if (record.Name() != "LtVUpdateActorDeath") return;
                const auto* death = record.template As<EventTypes::EventUpdateActorDeathData>();
                if (death != nullptr && death->killerId != death->deadId &&
                    death->killerId != GameLogicView::kNoActorId) {
                    ++kills;
                }
            });
            match.RunUntil([&] { return match.Victory(); },
                           static_cast<std::uint64_t>(minutes) * 60 * 1000);
            throws += match.Count("LtoVUpdateThrowBlock");
            deaths += match.Count("LtVUpdateActorDeath");
            captures += match.Count("LtVFlagCaptured");
            played += match.SimulatedMs() / 60000.0;
        }
        std::printf("%6u %8zu %8zu %8zu %9.1f%% %9zu %10.1f\n", static_cast<unsigned>(level), throws,
                    kills, deaths, throws > 0 ? 100.0 * kills / throws : 0.0, captures, played);
        std::fflush(stdout);
    }
    return 0;
}
