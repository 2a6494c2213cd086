#pragma once
// What the bots say: Config/AI/chatpool.ini holds one section per situation
// (a cue such as "Death" or "HowToThrow"); a bot that speaks takes a random
// line of the cue's section and shows it in a speech bubble over its actor.
#include <cstdint>
#include <string>

namespace Utility {
class IniFile;
}

namespace AI {

inline constexpr const char* kChatPoolPath = "Config/AI/chatpool.ini";

class ChatPool {
public:
    // One line of the cue's section, each equally likely; empty when the
    // section is missing or has no lines, or there is no pool.
    static std::string SayRandomLine(const std::string& cue, const Utility::IniFile* pool);

    // Queues "LtVCreateSpeechBubble" for the actor with the text. The
    // tutorial mark is 1 for the tutorial's instructions.
    static void QueueSpeechBubble(std::uint16_t actorId, const std::string& text,
                                  std::uint32_t displayTimeMs, std::uint8_t tutorial = 0);

    // A random line of the cue from the AI manager's chat pool, in a speech
    // bubble over the actor. An empty line is shown all the same.
    static void Say(std::uint16_t actorId, const std::string& cue, std::uint32_t displayTimeMs,
                    std::uint8_t tutorial = 0);
};

}  // namespace AI
