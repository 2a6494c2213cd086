/*
 * Keeps named definitions in a map and the runners now playing in a list, with an index from each
 * text to its runner's place in that list. Load fills the map through a parser callback. Run
 * replaces whatever runs on a text, Update advances every runner and drops the finished ones, and
 * Clear stops them all. Runners point straight into the map, so it is cleared only after Clear has
 * stopped them.
 */
#include "gameviews/TextMan.h"

#include "gameviews/TextEffectParser.h"

namespace GameLogicView {

// A function-local static, made on first use.
TextMan& TextMan::Instance() {
    static TextMan instance;
    return instance;
}

TextMan::~TextMan() {
    Clear();
}

bool TextMan::Load(const std::string& path) {
    Clear();
    definitions.clear();
    TextEffectParser parser;
    // The lambda captures this, and the parser is local, so the callback cannot outlive the
    // manager. Each definition is copied into the map.
    parser.SetCallback([this](const TextEffectSystem& definition) { AddDefinition(definition); });
    return parser.Parse(path);
}

void TextMan::AddDefinition(const TextEffectSystem& definition) {
    // Assignment reuses the existing map node, so a runner already playing that name reads the new
    // contents through its pointer.
    definitions[definition.name] = definition;
}

bool TextMan::HasDefinition(const std::string& name) const {
    return definitions.count(name) != 0;
}

void TextMan::Update(int ms) {
    for (auto entry = running.begin(); entry != running.end();) {
        // The copy keeps the runner alive while it is stopped and removed.
        const std::shared_ptr<TextEffectSystemRunner> runner = *entry;
        runner->Advance(ms);
        // next is taken before Remove erases entry, which would invalidate it.
        auto next = std::next(entry);
        if (runner->IsFinished()) {
            runner->Stop();
            Remove(entry);
        }
        entry = next;
    }
}

std::shared_ptr<TextEffectSystemRunner> TextMan::Run(const std::string& name,
                                                     const TextObjPtr& text) {
    if (!text) return nullptr;
    // A runner still in the index is stopped and removed. StopRunner then stops any runner the
    // text links to that the index does not hold.
    auto found = index.find(text.get());
    if (found != index.end()) {
        const std::shared_ptr<TextEffectSystemRunner> old = *found->second;
        old->Stop();
        Remove(found->second);
    }
    text->StopRunner();

    auto definition = definitions.find(name);
    // The old runner is already gone, so an unknown name leaves the text where it stands,
    // unanimated.
    if (definition == definitions.end()) return nullptr;
    auto runner = std::make_shared<TextEffectSystemRunner>(definition->second, text);
    runner->ApplyInitialValues();
    runner->Start();
    text->SetRunner(runner);
    // List iterators stay valid across other inserts and erases, so the index can hold them.
    index[text.get()] = running.insert(running.end(), runner);
    return runner;
}

TextObjPtr TextMan::RunOnNewText(const std::string& name) {
    TextObjPtr text = CreateTextObj();
    // The text is returned even when the name is unknown and nothing runs on it.
    Run(name, text);
    return text;
}

void TextMan::Clear() {
    // running and index are emptied before any Stop call, so the runners are stopped from a local
    // list.
    RunnerList stopped;
    stopped.swap(running);
    index.clear();
    for (const auto& runner : stopped) runner->Stop();
}

void TextMan::Remove(RunnerList::iterator entry) {
    auto mapped = index.find((*entry)->GetText().get());
    // The index entry is erased only if it points at this entry.
    if (mapped != index.end() && mapped->second == entry) index.erase(mapped);
    running.erase(entry);
}

// The arguments are in the opposite order to Run.
void RunTextEffect(const TextObjPtr& text, const std::string& name) {
    TextMan::Instance().Run(name, text);
}

}  // namespace GameLogicView
