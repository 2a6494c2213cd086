#pragma once
// Anything that stands in the event manager's listener table.
#include <memory>

#include "events/IEvent.h"

namespace EventSystem {

class IEventListener {
public:
    virtual ~IEventListener();
    virtual const char* GetName() const = 0;
    // True when the listener consumed the event, so no later listener sees it.
    virtual bool HandleEvent(const IEvent& event) = 0;
};

using IEventListenerPtr = std::shared_ptr<IEventListener>;

}  // namespace EventSystem
