#pragma once
// One entry of a role's goal list: when it applies, how it starts on a bot,
// and the name the bot carries while it pursues it.
#include <functional>
#include <string>
#include <vector>

namespace AI {

class BotGameView;

struct GoalEntry {
    std::function<bool(BotGameView&)> condition;
    // False when the goal could not be started (its machines are missing);
    // the bot then looks further down the list.
    std::function<bool(BotGameView&)> activation;
    std::string name;
};

using GoalList = std::vector<GoalEntry>;

}  // namespace AI
