#pragma once
// Reads the text-effect scripts of a file and hands each finished definition
// to a callback. A definition is a name, then statements up to "End";
// "WhenDone" closes a group of statements that run together, statements
// after "Init" (until "Begin") set the text's starting values, and
// "Repeat times offset" appends copies of the last -offset closed groups.
//
// Statements the file gets wrong (too few or non-numeric arguments, a Repeat
// of groups that do not exist or of too many) are dropped with a warning in
// the graphics log; the rest of the file still counts.
#include <cstddef>
#include <functional>
#include <istream>
#include <string>

#include "gameviews/TextEffectProps.h"
#include "gameviews/TextEffectTokenizer.h"

namespace GameLogicView {

class TextEffectParser {
public:
    using Callback = std::function<void(const TextEffectSystem&)>;
    // No definition grows past this many groups through Repeat.
    static constexpr std::size_t kMaxGroups = 1024;

    void SetCallback(Callback receiver) { callback = std::move(receiver); }
    // False when the file cannot be opened; true whatever it holds.
    bool Parse(const std::string& path);
    void Parse(std::istream& in);

private:
    void Walk();
    void ReadStatement(const std::string& keyword);
    void ReadRepeat();
    void ClosePendingGroup();
    void EndDefinition();
    void Warn(const std::string& keyword, const char* problem) const;

    TextEffectGroup pending;
    TextEffectSystem definition;
    bool inside = false;
    bool initMode = false;
    Callback callback;
    TextEffectTokenizer tokenizer;
};

}  // namespace GameLogicView
