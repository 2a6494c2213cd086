#pragma once
// The one message router of the bots: delivers a message at once or when it
// falls due on the AI clock, drops messages whose scope has ended, and keeps a
// waiting message from being queued twice.
#include <cstdint>
#include <functional>
#include <list>

#include "AI/SML/msg.h"

namespace AI {

class AIGameObject;

class MsgRoute {
public:
    // Finds the bot with an actor id, or null (the AI manager's FindBot).
    using BotFinder = std::function<AIGameObject*(std::uint16_t id)>;
    // The AI clock in ms.
    using Clock = std::function<std::uint64_t()>;

    // The new router becomes the one GetMsgRoute returns until it is destroyed.
    MsgRoute(BotFinder findBot, Clock clock);
    ~MsgRoute();
    MsgRoute(const MsgRoute&) = delete;
    MsgRoute& operator=(const MsgRoute&) = delete;

    // With a delay of 0 or less the message is routed before the call returns.
    // Otherwise it is queued, unless an undelivered message with the same id,
    // receiver, sender, scope, scope counter and repeat flag waits already (the
    // waiting one keeps its time and data).
    void SendMsg(std::int64_t delay, std::uint32_t id, std::uint16_t receiver, std::uint16_t sender,
                 std::int32_t scope, std::int32_t scopeCounter, std::int32_t data1,
                 std::int32_t data2, bool repeat, bool cc, RequestId request = 0);

    // Routes every queued message that is due; once per AI frame.
    void Update();

    // Forgets the scoped messages still waiting for a bot.
    void PurgeMsgs(std::uint16_t botId);

    std::uint64_t Now() const { return clock ? clock() : 0; }
    std::size_t GetQueuedCount() const { return queue.size(); }

private:
    void RouteMsg(Msg& msg);

    BotFinder findBot;
    Clock clock;
    std::list<Msg> queue;  // in sending order
};

// The router of the running game, or null.
MsgRoute* GetMsgRoute();

}  // namespace AI
