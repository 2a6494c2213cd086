/*
 * Keeps listeners in a std::list per type id and offers each event to the live entries of its id
 * until one returns true. Removals during a dispatch only mark entries. DispatchScope counts
 * nested dispatches, and the outermost one erases the marked entries of the ids recorded
 * meanwhile. Queued events fill one of two deques, which Tick swaps before draining. The free Safe
 * functions forward to the single instance.
 */
#include "events/EventManager.h"

#include <algorithm>
#include <utility>

namespace EventSystem {

namespace {

char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Walks both strings until either ends; the closing test is true only if both ended together, so
// "Flag" against "Flags" fails on '\0' versus 's'.
bool EqualIgnoringAsciiCase(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (AsciiLower(*a) != AsciiLower(*b)) {
            return false;
        }
    }
    return *a == *b;
}

IEventListenerPtr NonOwning(EventRegistry* registry) {
    return IEventListenerPtr(registry, NullDeleter());
}

}  // namespace

EventManager& EventManager::Get() {
    static EventManager manager;
    return manager;
}

EventManager::EventManager() = default;
EventManager::~EventManager() = default;

EventManager::DispatchScope::DispatchScope(EventManager& owner) : manager(owner) {
    ++manager.dispatchDepth;
}

EventManager::DispatchScope::~DispatchScope() {
    // Only the outermost scope erases, because an outer Dispatch may still be iterating a run: a
    // handler that triggers another event raises the depth to 2, and the inner scope's end leaves
    // the marks in place.
    if (--manager.dispatchDepth == 0) {
        manager.EraseRemovedEntries();
    }
}

bool EventManager::ValidateType(const EventType& type) const {
    const auto found = knownTypes.find(type.id);
    // Passes when there is nothing to compare: a new id, a nameless incoming type, or an id known
    // so far only without a name.
    if (found == knownTypes.end() || type.name == nullptr || found->second.type.name == nullptr) {
        return true;
    }
    // An event class hands every event its one name: the same text, nothing to compare.
    KnownType& known = found->second;
    if (known.type.name == type.name || known.sameName == type.name) return true;
    if (!EqualIgnoringAsciiCase(known.type.name, type.name)) return false;
    // Names equal apart from ASCII case, such as "LtVGameOver" and "ltvgameover", pass; only the
    // latest other pointer is kept, so a third distinct copy is compared again on each call.
    known.sameName = type.name;
    return true;
}

EventType EventManager::GetKnownType(uint32_t id) const {
    const auto found = knownTypes.find(id);
    return found == knownTypes.end() ? EventType() : found->second.type;
}

bool EventManager::HasListeners(const EventType& type) const {
    const auto found = listeners.find(type.id);
    if (found == listeners.end()) {
        return false;
    }
    return std::any_of(found->second.begin(), found->second.end(),
                       [](const ListenerEntry& entry) { return !entry.removed; });
}

bool EventManager::IsListenerRegistered(const EventType& type,
                                        const IEventListenerPtr& listener) const {
    const auto found = listeners.find(type.id);
    if (found == listeners.end()) {
        return false;
    }
    return std::any_of(found->second.begin(), found->second.end(),
                       [&listener](const ListenerEntry& entry) {
                           return !entry.removed && entry.listener.get() == listener.get();
                       });
}

bool EventManager::AddListenerCore(const EventType& type, IEventListenerPtr listener) {
    if (!listener || !ValidateType(type)) {
        return false;
    }
    // operator[] creates the record for a new id, and the type is stored before the duplicate
    // check, so a rejected duplicate still updates it.
    EventType& known = knownTypes[type.id].type;
    // A nameless type (from the network) never hides a name already known.
    if (type.name != nullptr || known.name == nullptr) {
        known = type;
    }
    // Marked entries are ignored here, so a listener removed during a dispatch can be added again
    // as a new entry while its old one waits for erasure.
    if (IsListenerRegistered(type, listener)) {
        return false;
    }
    // The first listener of an id stays last; each new one goes right before it.
    ListenerRun& run = listeners[type.id];
    // std::prev(end) is the last element, the first listener added; an empty run inserts at end,
    // so that first listener becomes the last one.
    const auto place = run.empty() ? run.end() : std::prev(run.end());
    run.insert(place, ListenerEntry{std::move(listener), false});
    return true;
}

void EventManager::RemoveListener(const EventType& type, const IEventListenerPtr& listener) {
    RemoveEntry(type.id, listener.get());
}

void EventManager::RemoveEntry(uint32_t id, const IEventListener* listener) {
    const auto found = listeners.find(id);
    if (found == listeners.end()) {
        return;
    }
    ListenerRun& run = found->second;
    const auto entry = std::find_if(run.begin(), run.end(), [listener](const ListenerEntry& e) {
        return !e.removed && e.listener.get() == listener;
    });
    if (entry == run.end()) {
        return;
    }
    if (dispatchDepth > 0) {
        // A dispatch may be standing on this entry; erase it afterwards.
        entry->removed = true;
        // The id is pushed once per marked entry; repeats are harmless, since a later pass finds
        // the run already cleaned or gone.
        idsWithRemovedEntries.push_back(id);
        return;
    }
    run.erase(entry);
    if (run.empty()) {
        listeners.erase(found);
    }
}

void EventManager::EraseRemovedEntries() {
    std::vector<uint32_t> ids;
    ids.swap(idsWithRemovedEntries);
    for (const uint32_t id : ids) {
        const auto found = listeners.find(id);
        if (found == listeners.end()) {
            continue;
        }
        found->second.remove_if([](const ListenerEntry& entry) { return entry.removed; });
        if (found->second.empty()) {
            listeners.erase(found);
        }
    }
}

bool EventManager::AddListener(const EventType& type, EventRegistry* registry,
                               EventHandler handler) {
    registry->handlers[type.id] = std::move(handler);
    return AddListenerCore(type, NonOwning(registry));
}

void EventManager::RemoveRegistry(EventRegistry* registry) {
    for (const auto& idAndHandler : registry->handlers) {
        RemoveEntry(idAndHandler.first, registry);
    }
    // The table is cleared after the loop so the iteration stays valid; from then on the registry
    // answers false to any event that still reaches it.
    registry->handlers.clear();
}

bool EventManager::Dispatch(const IEvent& event) {
    const auto found = listeners.find(event.GetId());
    if (found == listeners.end()) {
        return false;
    }
    // The run stays valid while listeners come and go: entries are only
    // marked during a dispatch, and list insertions move nothing.
    ListenerRun& run = found->second;
    DispatchScope scope(*this);
    // A listener added by a handler goes before the last entry, so unless the walk has already
    // reached that entry, it is offered this same event.
    for (auto entry = run.begin(); entry != run.end(); ++entry) {
        if (entry->removed) {
            continue;
        }
        if (entry->listener->HandleEvent(event)) {
            return true;
        }
    }
    return false;
}

bool EventManager::QueueEvent(IEventPtr event) {
    if (!event || !ValidateType(event->GetType()) || !HasListeners(event->GetType())) {
        return false;
    }
    // Tick flips active before draining, so an event queued by a handler inside Tick lands in the
    // other deque and waits one more tick.
    queues[active].push_back(std::move(event));
    return true;
}

bool EventManager::TriggerEvent(const IEvent& event) {
    if (!ValidateType(event.GetType())) {
        return false;
    }
    return Dispatch(event);
}

void EventManager::Tick() {
    std::deque<IEventPtr>& queue = queues[active];
    active = 1 - active;
    while (!queue.empty()) {
        const IEventPtr event = std::move(queue.front());
        queue.pop_front();
        // Types are checked again because a clashing name may have become known since queueing;
        // such an event is discarded without notice.
        if (ValidateType(event->GetType())) {
            Dispatch(*event);
        }
    }
}

bool SafeQueueEvent(IEvent* event) {
    return EventManager::Get().QueueEvent(IEventPtr(event));
}

bool SafeQueueEventPtr(IEventPtr event) {
    return EventManager::Get().QueueEvent(std::move(event));
}

bool SafeTriggerEvent(const IEvent& event) {
    return EventManager::Get().TriggerEvent(event);
}

void SafeTickEventManager() {
    EventManager::Get().Tick();
}

bool SafeAddListener(const EventType& type, IEventListenerPtr listener) {
    return EventManager::Get().AddListenerCore(type, std::move(listener));
}

void SafeRemoveListener(const EventType& type, const IEventListenerPtr& listener) {
    EventManager::Get().RemoveListener(type, listener);
}

EventType SafeGetEventType(uint32_t id) {
    return EventManager::Get().GetKnownType(id);
}

}  // namespace EventSystem
