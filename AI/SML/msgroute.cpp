/*
 * Delivers messages to the running state machines of bots, either at once or after a delay through
 * a queue that Update drains. While it lives, the router is the one GetMsgRoute returns. Each
 * delivery finds the receiver through findBot and compares the message's scope counter with the
 * machine's, so a message sent in a state the machine has since left is dropped. PurgeMsgs drops
 * waiting scoped messages when a bot performs a stack request.
 */
#include "AI/SML/msgroute.h"

#include <utility>

#include "AI/SML/aigameobject.h"
#include "AI/SML/statemch.h"

namespace AI {
namespace {
MsgRoute* theRouter = nullptr;
}

MsgRoute* GetMsgRoute() {
    return theRouter;
}

MsgRoute::MsgRoute(BotFinder findBot, Clock clock)
    : findBot(std::move(findBot)), clock(std::move(clock)) {
    // A newer router takes over. The destructor clears the pointer only if it still names this
    // router.
    theRouter = this;
}

MsgRoute::~MsgRoute() {
    if (theRouter == this) theRouter = nullptr;
}

void MsgRoute::SendMsg(std::int64_t delay, std::uint32_t id, std::uint16_t receiver,
                       std::uint16_t sender, std::int32_t scope, std::int32_t scopeCounter,
                       std::int32_t data1, std::int32_t data2, bool repeat, bool cc,
                       RequestId request) {
    Msg msg;
    msg.id = id;
    msg.sender = sender;
    msg.receiver = receiver;
    msg.scopeCounter = scopeCounter;
    msg.scope = scope;
    msg.data1 = data1;
    msg.data2 = data2;
    msg.repeat = repeat;
    msg.request = request;

    const std::uint64_t now = Now();
    // A zero or negative delay routes the message at once and keeps its cc flag; nothing is
    // queued.
    if (delay <= 0) {
        msg.cc = cc;
        msg.deliveryTime = now;
        RouteMsg(msg);
        return;
    }

    // A delayed message matching one already waiting in id, receiver, sender, scope, counter and
    // repeat is not queued again, even if its data differs.
    for (const Msg& waiting : queue) {
        if (!waiting.delivered && waiting.id == id && waiting.receiver == receiver &&
            waiting.sender == sender && waiting.scope == scope &&
            waiting.scopeCounter == scopeCounter && waiting.repeat == repeat)
            return;
    }
    // Copies are always sent at once, so a queued record is never one.
    msg.cc = false;
    msg.deliveryTime = now + static_cast<std::uint64_t>(delay);
    queue.push_back(msg);
}

void MsgRoute::RouteMsg(Msg& msg) {
    AIGameObject* bot = findBot ? findBot(msg.receiver) : nullptr;
    if (!bot) return;
    StateMachine* machine = bot->GetStateMachine();
    if (!machine) return;

    switch (msg.scope) {
        case SCOPE_NONE:
            break;
        case SCOPE_STATE:
        case SCOPE_SUBSTATE:
            // Counters differ once the machine has moved on. A message sent at counter 3 to a
            // machine now at 4 is dropped.
            if (msg.scopeCounter != machine->GetScopeCounter(static_cast<MsgScope>(msg.scope)))
                return;
            break;
        default:
            // A scope value outside the three known ones is never delivered.
            return;
    }
    msg.delivered = true;

    if (msg.repeat) {
        // A repeating message re-sends itself before its handler runs, with data1 1 and data2 the
        // period, so the next copy repeats too. The copy being handled shows data1 1 and data2 0.
        const std::int32_t period = msg.data2;
        msg.data1 = 1;
        msg.data2 = 0;
        // A period below 1 ms would deliver again at once, without end.
        if (period >= 1)
            machine->SendMsgDelayedToState(static_cast<MsgScope>(msg.scope), period, msg.id, 1,
                                           period, true);
    }
    machine->Dispatch(msg.cc ? EVENT_CC_MESSAGE : EVENT_MESSAGE, &msg);
}

void MsgRoute::Update() {
    const std::uint64_t now = Now();
    for (auto it = queue.begin(); it != queue.end();) {
        if (it->deliveryTime > now) {
            ++it;
            continue;
        }
        // Routing may append to the queue or purge waiting records, but never
        // this one: it is marked delivered before any handler runs.
        RouteMsg(*it);
        // Each due record leaves the queue once routed, whether it was delivered or dropped.
        it = queue.erase(it);
    }
}

void MsgRoute::PurgeMsgs(std::uint16_t botId) {
    queue.remove_if([botId](const Msg& msg) {
        // Delivered and unscoped records are kept, so SCOPE_NONE messages outlive a stack change.
        return msg.receiver == botId && msg.scope != SCOPE_NONE && !msg.delivered;
    });
}

}  // namespace AI
