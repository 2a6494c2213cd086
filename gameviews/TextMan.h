#pragma once
// The text-effect manager: the named definitions of Config/Text/effects.txt
// and the runners now moving texts. One instance for the program
// (TextMan::Instance); the human view loads the file at start-up, updates
// the runners every frame (also while paused) and clears them when a game
// is torn down.
//
//   auto text = TextMan::Instance().RunOnNewText("FlagCountdown");
//   text->SetFontId(3);
//   text->SetText("3");
//   text->Build();
#include <list>
#include <map>
#include <memory>
#include <string>

#include "gameviews/TextEffectProps.h"
#include "gameviews/TextEffectSystemRunner.h"
#include "gameviews/TextObj.h"

namespace GameLogicView {

class TextMan {
public:
    static constexpr const char* kEffectsPath = "Config/Text/effects.txt";

    static TextMan& Instance();

    TextMan() = default;
    ~TextMan();
    TextMan(const TextMan&) = delete;
    TextMan& operator=(const TextMan&) = delete;

    // Clears, forgets every definition, then reads the file; false when it
    // cannot be opened (every effect then does nothing).
    bool Load(const std::string& path = kEffectsPath);
    // Stores a definition under its name, replacing one of that name.
    void AddDefinition(const TextEffectSystem& definition);
    bool HasDefinition(const std::string& name) const;

    void Update(int ms);
    // Stops whatever runs on the text, then starts the named definition on it;
    // null (with the text left where it stands) when there is no such name.
    std::shared_ptr<TextEffectSystemRunner> Run(const std::string& name, const TextObjPtr& text);
    TextObjPtr CreateTextObj() const { return std::make_shared<TextObj>(); }
    // A new text on which the named definition already runs.
    TextObjPtr RunOnNewText(const std::string& name);
    void Clear();

    bool IsRunning(const TextObj& text) const { return index.count(&text) != 0; }
    std::size_t RunningCount() const { return running.size(); }

private:
    using RunnerList = std::list<std::shared_ptr<TextEffectSystemRunner>>;

    void Remove(RunnerList::iterator entry);

    std::map<std::string, TextEffectSystem> definitions;
    RunnerList running;
    std::map<const TextObj*, RunnerList::iterator> index;
};

// Runs the named effect on the text through the one manager.
void RunTextEffect(const TextObjPtr& text, const std::string& name);

}  // namespace GameLogicView
