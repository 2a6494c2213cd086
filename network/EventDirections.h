#pragma once
// Which events travel which way. A client sends only its commands and
// keep-alives (and its connection attempt); everything else comes from the
// host. A command names the actor it steers.
#include <cstdint>
#include <optional>

#include "events/IEvent.h"

namespace Networking {

// One of the commands a client's view sends for its own player.
bool IsClientCommand(const EventSystem::IEvent& event);
// The actor a client command steers, or nothing for any other event.
std::optional<uint16_t> CommandActorId(const EventSystem::IEvent& event);
// What only a client sends: its commands and its connection attempt.
bool IsClientOnly(const EventSystem::IEvent& event);

}  // namespace Networking
