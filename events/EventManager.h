#pragma once
// The one switchboard of the game: senders queue events for the next tick or
// trigger them at once; listeners stand under event-type ids.
//
// Order within one id: the listener added first is offered events last, the
// others before it in the order they were added (added L1, L2, L3: offered to
// L2, L3, L1), until one returns true.
//
// Removing a listener (or destroying a registry) while events are being
// dispatched is safe: the listener is offered nothing more, and its entry is
// erased when the outermost dispatch ends.
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <unordered_map>
#include <vector>

#include "events/EventRegistry.h"
#include "events/EventType.h"
#include "events/IEvent.h"
#include "events/IEventListener.h"

namespace EventSystem {

class EventManager {
public:
    // The single instance, built on first use and destroyed at program exit.
    static EventManager& Get();

    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // False when another name (ignoring ASCII case) is already known under
    // the type's id. A type without a name (read off the network) passes.
    bool ValidateType(const EventType& type) const;
    // The type recorded for the id, or {null, 0} when there is none.
    EventType GetKnownType(uint32_t id) const;
    bool HasListeners(const EventType& type) const;
    bool IsListenerRegistered(const EventType& type, const IEventListenerPtr& listener) const;

    // False on a name clash, when the listener already stands under the id,
    // or for a null listener.
    bool AddListenerCore(const EventType& type, IEventListenerPtr listener);
    // Removes the first entry of that listener object under the id, if any.
    void RemoveListener(const EventType& type, const IEventListenerPtr& listener);

    // Stores the handler in the registry (replacing its earlier handler for
    // the id, even when the result is false), then adds the registry under
    // the id without taking ownership of it.
    bool AddListener(const EventType& type, EventRegistry* registry, EventHandler handler);
    // Withdraws the registry from every id it handles and empties its table.
    void RemoveRegistry(EventRegistry* registry);

    // Appends the event to the queue of the next tick. False (and the event
    // is dropped) on a name clash, when nobody listens to its id now, or for
    // a null event.
    bool QueueEvent(IEventPtr event);
    // Dispatches at once; true when a listener consumed the event.
    bool TriggerEvent(const IEvent& event);
    // Dispatches everything queued before the call. Events queued meanwhile
    // wait for the next tick.
    void Tick();

private:
    struct ListenerEntry {
        IEventListenerPtr listener;
        bool removed = false;  // waiting to be erased after the dispatch
    };
    using ListenerRun = std::list<ListenerEntry>;

    // Counts nested dispatches; erases the marked entries when the outermost
    // one ends.
    class DispatchScope {
    public:
        explicit DispatchScope(EventManager& manager);
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        EventManager& manager;
    };

    EventManager();
    ~EventManager();

    bool Dispatch(const IEvent& event);
    void RemoveEntry(uint32_t id, const IEventListener* listener);
    void EraseRemovedEntries();

    std::deque<IEventPtr> queues[2];
    int active = 0;
    std::unordered_map<uint32_t, ListenerRun> listeners;
    struct KnownType {
        EventType type;
        // Another copy of the same name, already compared once: two event classes may share
        // a name, each with its own text.
        const char* sameName = nullptr;
    };
    mutable std::unordered_map<uint32_t, KnownType> knownTypes;
    int dispatchDepth = 0;
    std::vector<uint32_t> idsWithRemovedEntries;
};

// Takes ownership of a newly created event and queues it.
bool SafeQueueEvent(IEvent* event);
bool SafeQueueEventPtr(IEventPtr event);
bool SafeTriggerEvent(const IEvent& event);
void SafeTickEventManager();
bool SafeAddListener(const EventType& type, IEventListenerPtr listener);
void SafeRemoveListener(const EventType& type, const IEventListenerPtr& listener);
EventType SafeGetEventType(uint32_t id);

// Binds an owner's member handler into its registry under the type:
//   BindHandler(registry, flagCapturedType, *this, &Owner::OnFlagCaptured);
template <class Owner>
bool BindHandler(EventRegistry& registry, const EventType& type, Owner& owner,
                 bool (Owner::*handler)(const IEvent&)) {
    return EventManager::Get().AddListener(type, &registry, [&owner, handler](const IEvent& event) {
        return (owner.*handler)(event);
    });
}

}  // namespace EventSystem
