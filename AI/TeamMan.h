#pragma once
// The bots of one team. For now it only keeps the team's bot views; the
// team's strategy, roles and goals come with the bots themselves.
#include <cstdint>
#include <memory>
#include <vector>

namespace AI {

class BotGameView;

class TeamMan {
public:
    explicit TeamMan(uint8_t team) : team(team) {}

    uint8_t GetTeam() const { return team; }
    const std::vector<std::shared_ptr<BotGameView>>& GetBots() const { return bots; }
    BotGameView* FindBot(uint16_t actorId) const;

    void AddBot(const std::shared_ptr<BotGameView>& bot);
    // False when the bot is not one of this team's.
    bool RemoveBot(const BotGameView* bot);

private:
    uint8_t team;
    std::vector<std::shared_ptr<BotGameView>> bots;
};

}  // namespace AI
