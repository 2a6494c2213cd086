/*
 * Picks a random line from the chat pool's section for a cue and queues it as a speech-bubble
 * event over an actor; Say joins the two, reading the pool from the AI manager.
 */
#include "AI/ChatPool.h"

#include <memory>
#include <vector>

#include "AI/AIMan.h"
#include "INI/IniFile.h"
#include "events/ActorEvents.h"
#include "events/EventManager.h"
#include "util/Rand.h"

namespace AI {
namespace {
// Fixed, so that a game's chatter repeats from run to run.
constexpr std::uint32_t kChatSeed = 1;
}  // namespace

std::string ChatPool::SayRandomLine(const std::string& cue, const Utility::IniFile* pool) {
    if (pool == nullptr) return std::string();
    const std::vector<Utility::IniFile::Entry> lines = pool->GetSection(cue);
    if (lines.empty()) return std::string();
    // One source seeded with kChatSeed serves every cue. The range is set again on each call
    // because sections differ in length: a section of 3 lines gives a range of 0 to 2.
    static const std::shared_ptr<Utility::Implementation::IRandImpl<long>> random =
        Utility::CreateRandLong(kChatSeed);
    random->SetRange(0, static_cast<long>(lines.size()) - 1);
    const long pick = random->Next();
    // A pick outside the section falls back to its first line rather than indexing past the end.
    if (pick < 0 || static_cast<std::size_t>(pick) >= lines.size()) return lines.front().value;
    return lines[static_cast<std::size_t>(pick)].value;
}

void ChatPool::QueueSpeechBubble(std::uint16_t actorId, const std::string& text,
                                 std::uint32_t displayTimeMs, std::uint8_t tutorial) {
    // The event takes the tutorial mark before the display time, the reverse of this function's
    // parameter order.
    EventSystem::SafeQueueEvent(
        new EventTypes::EventCommandCreateSpeechBubble(actorId, text, tutorial, displayTimeMs, 0));
}

void ChatPool::Say(std::uint16_t actorId, const std::string& cue, std::uint32_t displayTimeMs,
                   std::uint8_t tutorial) {
    const AIMan* ai = AIMan::Get();
    // With no AI manager the pool is null, the line is empty, and the bubble is still queued.
    const std::string line = SayRandomLine(cue, ai != nullptr ? ai->GetChatPool() : nullptr);
    QueueSpeechBubble(actorId, line, displayTimeMs, tutorial);
}

}  // namespace AI
