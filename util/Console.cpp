/*
 * Implements the developer console: one process-wide instance made by Create, plus lists of named
 * variables and commands that text lines act on. A line is split into blank-separated words, and
 * Execute dispatches on the first word to SetVariable, CallCommand, PrintIniCommands or
 * PrintVariable. Every print passes through Write, which drops text while the console is disabled.
 * Init must run before use: it empties the lists and reads the enable flag. ConsoleRegistrations
 * tags entries with its own address and withdraws them through RemoveOwner when it is destroyed.
 */
#include "util/Console.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <new>

#include "INI/IniFile.h"
#include "util/HtmlLog.h"

namespace Utility {

namespace {

// The instance behind Create, Get and Destroy; null before Create and after Destroy.
Console* theConsole = nullptr;

const char* const kBanner[] = {
    "|   |  ___ |     ___  ___   _ _   ___    ___  ___                _ _   __   __",
    "| | | |__  |    |    |   | | | | |__      |  |   |    \\  / |  | | | | |__) /__\\",
    "|_|_| |___ |___ |___ |___| |   | |___     |  |___|     \\/  |__| |   | |__) |  |",
};

// Splits on any whitespace, so runs of blanks or tabs collapse and no word is ever empty: "set  x
// 5" gives {"set", "x", "5"}.
std::vector<std::string> SplitWords(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The words from `first` on, each followed by one blank.
std::string ParseArguments(const std::vector<std::string>& words, std::size_t first) {
    // Words {"call", "f", "a", "b"} from index 2 give "a b ", with a trailing blank.
    std::string joined;
    for (std::size_t i = first; i < words.size(); ++i) joined += words[i] + " ";
    return joined;
}

// Stream extraction into a temporary: text that does not parse leaves the
// variable as it was.
template <class T>
void ParseInto(const std::string& text, void* pointer) {
    std::istringstream in(text);
    // Only a leading part has to parse: "12x" into an int still stores 12, while "abc" stores
    // nothing.
    T parsed{};
    if (in >> parsed) *static_cast<T*>(pointer) = parsed;
}

}  // namespace

namespace ConsoleFunctionImpl {
ConsoleFunction ConsoleFunctionWrapper(std::function<void()> function) {
    // The function is captured by value; an empty one makes the command do nothing.
    return [function](std::stringstream&) {
        if (function) function();
    };
}
}  // namespace ConsoleFunctionImpl

Console* Console::Create(const std::string& configPath) {
    // Only the first call builds the console; later calls ignore configPath and return the same
    // instance.
    if (theConsole == nullptr) {
        // nothrow new turns an allocation failure into the null return; the console counts as
        // interactive only when isatty reports a terminal on standard input.
        theConsole = new (std::nothrow) Console(std::cin, std::cout, isatty(STDIN_FILENO) == 1);
        if (theConsole != nullptr) theConsole->Init(configPath);
    }
    return theConsole;
}

Console* Console::Get() {
    return theConsole;
}

void Console::Destroy() {
    // Deleting null does nothing, so Destroy may run before Create or twice.
    delete theConsole;
    theConsole = nullptr;
}

Console::Console(std::istream& in, std::ostream& out, bool isInteractive)
    : interactive(isInteractive), input(in), output(out) {}

Console::~Console() {
    output.flush();
}

void Console::Init(const std::string& configPath) {
    // Earlier registrations are dropped, so a second Init starts from empty lists.
    line.clear();
    commands.clear();
    variables.clear();
    const std::optional<bool> enable =
        IniFile::ReadOneValue<bool>(configPath, "CONSOLE", "EnableConsole");
    // A missing file or key counts as disabled.
    enabled = enable.value_or(false);
    if (!enabled) return;

    PrintLine(kTitle);
    PrintLineEnd();
    PrintBanner();
    // Both lambdas capture this, and they are registered only when the console is enabled; a
    // disabled console starts with no commands at all.
    RegisterCommand("printvars", [this](std::stringstream&) { PrintVars(); });
    RegisterCommand("printcommands", [this](std::stringstream&) { PrintCommands(); });
}

void Console::AddVariableOfType(const std::string& name, void* pointer, int type,
                                const void* owner) {
    ConsoleVariable variable{name, pointer, type, owner};
    // The lookup by name is linear; a duplicate overwrites pointer, type and owner in place, so
    // the name keeps its position in printvars.
    auto existing = std::find_if(variables.begin(), variables.end(),
                                 [&](const ConsoleVariable& v) { return v.name == name; });
    if (existing != variables.end()) {
        *existing = variable;
    } else {
        variables.push_back(variable);
    }
}

void Console::RegisterCommand(const std::string& name, ConsoleFunction function,
                              const void* owner) {
    ConsoleCommand command{name, std::move(function), owner};
    auto existing = std::find_if(commands.begin(), commands.end(),
                                 [&](const ConsoleCommand& c) { return c.name == name; });
    if (existing != commands.end()) {
        *existing = std::move(command);
    } else {
        commands.push_back(std::move(command));
    }
}

void Console::RemoveOwner(const void* owner) {
    // Ownerless entries are meant to stay for the console's life, and a null tag would match all
    // of them, so it removes nothing.
    if (owner == nullptr) return;
    // Erase-remove keeps the remaining entries in their registration order.
    variables.erase(std::remove_if(variables.begin(), variables.end(),
                                   [owner](const ConsoleVariable& v) { return v.owner == owner; }),
                    variables.end());
    commands.erase(std::remove_if(commands.begin(), commands.end(),
                                  [owner](const ConsoleCommand& c) { return c.owner == owner; }),
                   commands.end());
}

void Console::RunModal() {
    // Returns before touching the input, so a non-terminal standard input is never read.
    if (!enabled || !interactive) return;
    input.clear();  // a terminal may give more input after an earlier end of input
    line.clear();
    while (line != "exit") {
        PrintPrompt();
        if (!std::getline(input, line)) {
            // Nothing more will come (end of input or a read error): leave the
            // prompt as "exit" would.
            PrintLineEnd();
            line = "exit";
        }
        // The final "exit" line is executed too; with one word it goes to PrintVariable, so a
        // variable named exit would be printed on the way out.
        Execute();
    }
}

void Console::ExecuteLine(const std::string& text) {
    // This overwrites the line that RunModal tests, so a command that runs ExecuteLine("exit")
    // ends the prompt loop.
    line = text;
    Execute();
}

void Console::Execute() {
    const std::vector<std::string> words = SplitWords(line);
    // An empty or all-blank line lists the commands.
    if (words.empty()) {
        PrintCommands();
        return;
    }
    const std::string& verb = words[0];
    if (verb == "set") {
        SetVariable(words);
    } else if (verb == "call") {
        CallCommand(words);
    } else if (verb == "ini") {
        PrintIniCommands(words);
    } else if (words.size() >= 2) {
        std::vector<std::string> withVerb;
        withVerb.reserve(words.size() + 1);
        withVerb.push_back("command");
        withVerb.insert(withVerb.end(), words.begin(), words.end());
        SetVariable(withVerb);
    } else {
        // A lone word prints that variable; an unknown name prints nothing.
        PrintVariable(verb);
    }
}

void Console::SetVariable(const std::vector<std::string>& words) {
    // Without a value ("set x") nothing happens; an unknown name is likewise ignored, with no
    // message.
    if (words.size() < 3) return;
    auto found = std::find_if(variables.begin(), variables.end(),
                              [&](const ConsoleVariable& v) { return v.name == words[1]; });
    if (found == variables.end()) return;
    // Non-string types parse only the first value word, so "set n 3 4" stores 3.
    const std::string& value = words[2];
    switch (found->type) {
        case CONSOLE_CHAR:
        case CONSOLE_UCHAR:
            // A char takes the first character of the word: "set c xyz" stores 'x'.
            ParseInto<char>(value, found->pointer);
            break;
        // value always has a first character, because SplitWords never yields an empty word.
        case CONSOLE_UINT:
            // Stream extraction wraps a minus sign around; that is no count.
            if (value[0] != '-') ParseInto<unsigned int>(value, found->pointer);
            break;
        case CONSOLE_INT:
            ParseInto<int>(value, found->pointer);
            break;
        case CONSOLE_FLOAT:
            ParseInto<float>(value, found->pointer);
            break;
        case CONSOLE_DOUBLE:
            ParseInto<double>(value, found->pointer);
            break;
        case CONSOLE_STRING:
            *static_cast<std::string*>(found->pointer) = ParseArguments(words, 2);
            break;
        case CONSOLE_BOOL:
            // Without boolalpha only 0 and 1 parse, so "true" leaves the variable unchanged.
            ParseInto<bool>(value, found->pointer);
            break;
        default:
            break;
    }
}

void Console::CallCommand(const std::vector<std::string>& words) {
    if (words.size() < 2) return;
    auto found = std::find_if(commands.begin(), commands.end(),
                              [&](const ConsoleCommand& c) { return c.name == words[1]; });
    if (found == commands.end()) {
        // An unknown name prints "Invalid function: ", then the name and a line end.
        PrintInvalid();
        PrintLine(words[1]);
        PrintLineEnd();
        return;
    }
    if (!found->function) return;
    // The command receives the words after its name: "call f 1 2" streams "1 2 ".
    std::stringstream arguments(ParseArguments(words, 2));
    // Copied first: the command may register or remove commands.
    const ConsoleFunction function = found->function;
    function(arguments);
}

void Console::PrintVariable(const std::string& name) {
    auto found = std::find_if(variables.begin(), variables.end(),
                              [&](const ConsoleVariable& v) { return v.name == name; });
    if (found == variables.end()) return;
    PrintValue(*found);
    PrintLineEnd();
}

void Console::PrintValue(const ConsoleVariable& variable) {
    std::ostringstream text;
    switch (variable.type) {
        case CONSOLE_CHAR:
        case CONSOLE_UCHAR:
            // Both char types are read through a char pointer and print as one character.
            text << *static_cast<const char*>(variable.pointer);
            break;
        case CONSOLE_UINT:
            text << *static_cast<const unsigned int*>(variable.pointer);
            break;
        case CONSOLE_INT:
            text << *static_cast<const int*>(variable.pointer);
            break;
        case CONSOLE_FLOAT:
            text << *static_cast<const float*>(variable.pointer);
            break;
        case CONSOLE_DOUBLE:
            text << *static_cast<const double*>(variable.pointer);
            break;
        case CONSOLE_STRING:
            text << *static_cast<const std::string*>(variable.pointer);
            break;
        case CONSOLE_BOOL:
            // Printed as 1 or 0, the same form SetVariable accepts.
            text << (*static_cast<const bool*>(variable.pointer) ? "1" : "0");
            break;
        default:
            break;
    }
    // No line end is written here; PrintVariable adds it.
    Write(text.str());
}

void Console::PrintIniCommands(const std::vector<std::string>& words) {
    // Only the bare word "ini" acts; "ini x" is ignored.
    if (words.size() != 1) return;
    const IniFile file(iniCommandsPath);
    if (!file.IsLoaded()) {
        GfxLog().Write(LOG_WARNING, "Console::PrintIniCommands: Could not open %s",
                       iniCommandsPath.c_str());
        return;
    }
    Write(file.ToString());
}

void Console::PrintCommands() {
    std::ostringstream text;
    text << "This is the list of available commands: \n";
    for (const ConsoleCommand& command : commands) text << " - " << command.name << "\n";
    Write(text.str());
}

void Console::PrintVars() {
    std::ostringstream text;
    text << "This is the list of registered Variables: \n";
    for (const ConsoleVariable& variable : variables) text << " - " << variable.name << "\n";
    Write(text.str());
}

void Console::PrintLine(const std::string& text) {
    Write(text);
}

void Console::PrintLineEnd() {
    Write("\n");
}

void Console::PrintPrompt() {
    Write(kPrompt);
}

void Console::PrintInvalid() {
    Write("Invalid function: ");
}

void Console::PrintBanner() {
    std::ostringstream text;
    for (const char* row : kBanner) text << row << "\n";
    Write(text.str());
}

void Console::Write(const std::string& text) {
    // A console that is not enabled has no window: what it would print is
    // for developers and stays off the player's terminal.
    if (!enabled) return;
    // Flushing after each write makes the text appear before the next prompt read blocks.
    output.write(text.data(), static_cast<std::streamsize>(text.size()));
    output.flush();
}

ConsoleRegistrations::~ConsoleRegistrations() {
    // Get is null after Destroy, and then there is nothing to remove; the tag is this object's
    // address, so only entries made through this object are withdrawn.
    if (Console* console = Console::Get()) console->RemoveOwner(this);
}

void ConsoleRegistrations::RegisterCommand(const std::string& name, ConsoleFunction function) {
    if (Console* console = Console::Get())
        console->RegisterCommand(name, std::move(function), this);
}

}  // namespace Utility
