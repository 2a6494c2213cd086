#pragma once
// The developer console. Other code registers named variables (a pointer to
// one of its own fields) and named commands; while the game screen's CONSOLE
// action runs the modal prompt, lines typed on the terminal the game was
// started from print or set those variables and call those commands.
//
// The console only listens when [CONSOLE] EnableConsole is set and its input
// is a terminal, and only prints when it is set. Everything it prints goes to
// its output stream in one piece per print.
#include <functional>
#include <iosfwd>
#include <sstream>
#include <string>
#include <vector>

namespace Utility {

// A command's body; it receives the words after the command name, each
// followed by one blank.
using ConsoleFunction = std::function<void(std::stringstream&)>;

namespace ConsoleFunctionImpl {
// Adapts a function without arguments; the argument stream is ignored.
ConsoleFunction ConsoleFunctionWrapper(std::function<void()> function);
}  // namespace ConsoleFunctionImpl

// How a registered variable is printed and parsed.
enum ConsoleType : int {
    CONSOLE_CHAR = 0,
    CONSOLE_UCHAR = 1,
    CONSOLE_UINT = 2,
    CONSOLE_INT = 3,
    CONSOLE_FLOAT = 4,
    CONSOLE_DOUBLE = 5,
    CONSOLE_STRING = 6,
    CONSOLE_BOOL = 7
};

template <class T>
struct ConsoleTypeOf;
template <>
struct ConsoleTypeOf<int> {
    static constexpr int code = CONSOLE_INT;
};
template <>
struct ConsoleTypeOf<float> {
    static constexpr int code = CONSOLE_FLOAT;
};
template <>
struct ConsoleTypeOf<std::string> {
    static constexpr int code = CONSOLE_STRING;
};
template <>
struct ConsoleTypeOf<bool> {
    static constexpr int code = CONSOLE_BOOL;
};

struct ConsoleCommand {
    std::string name;
    ConsoleFunction function;
    const void* owner = nullptr;  // null: stays for the console's whole life
};

struct ConsoleVariable {
    std::string name;
    void* pointer = nullptr;
    int type = CONSOLE_INT;
    const void* owner = nullptr;  // null: stays for the console's whole life
};

class Console {
public:
    static constexpr const char* kConfigPath = "Config/Config.ini";
    static constexpr const char* kIniCommandsPath = "Config/inicommands.ini";
    static constexpr const char* kTitle = "Vumba Console";
    static constexpr const char* kPrompt = "Insert command here >> ";

    // The program's console over standard input and output, made once and
    // initialised from the config file. Null only when it could not be made.
    static Console* Create(const std::string& configPath = kConfigPath);
    static Console* Get();
    static void Destroy();

    // A console over the given streams; `interactive` tells whether the input
    // is a terminal someone types at. Call Init before use.
    Console(std::istream& input, std::ostream& output, bool interactive);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Reads [CONSOLE] EnableConsole; when it is set, prints the title and the
    // banner and registers "printvars" and "printcommands".
    void Init(const std::string& configPath = kConfigPath);
    bool IsEnabled() const { return enabled; }
    void SetIniCommandsPath(const std::string& path) { iniCommandsPath = path; }

    // Registering a name that is already there replaces the earlier entry, so
    // an owner that is rebuilt points the name at its new field. An owner tag
    // lets RemoveOwner withdraw the owner's names again.
    template <class T>
    void AddVariable(const std::string& name, T* pointer, const void* owner = nullptr) {
        AddVariableOfType(name, pointer, ConsoleTypeOf<T>::code, owner);
    }
    void AddVariableOfType(const std::string& name, void* pointer, int type,
                           const void* owner = nullptr);
    void RegisterCommand(const std::string& name, ConsoleFunction function,
                         const void* owner = nullptr);
    // Removes every variable and command registered under the owner tag.
    void RemoveOwner(const void* owner);

    const std::vector<ConsoleCommand>& GetCommands() const { return commands; }
    const std::vector<ConsoleVariable>& GetVariables() const { return variables; }

    // The prompt loop: reads and runs lines until "exit", the end of the
    // input or a read error. Returns at once when the console is disabled or
    // its input is not a terminal.
    void RunModal();
    // Runs the current line.
    void Execute();
    void ExecuteLine(const std::string& text);

    void SetVariable(const std::vector<std::string>& words);
    void CallCommand(const std::vector<std::string>& words);
    void PrintVariable(const std::string& name);
    void PrintIniCommands(const std::vector<std::string>& words);
    void PrintCommands();
    void PrintVars();

    void PrintLine(const std::string& text);
    void PrintLineEnd();
    void PrintPrompt();
    void PrintInvalid();

private:
    void Write(const std::string& text);
    void PrintBanner();
    void PrintValue(const ConsoleVariable& variable);

    std::string line;
    std::vector<ConsoleCommand> commands;
    std::vector<ConsoleVariable> variables;
    bool enabled = false;
    bool interactive = false;
    std::istream& input;
    std::ostream& output;
    std::string iniCommandsPath = kIniCommandsPath;
};

// What one owner registered with the program's console. Owners keep one as a
// member; when it is destroyed, the names it registered (and that no newer
// owner has taken over) leave the console.
class ConsoleRegistrations {
public:
    ConsoleRegistrations() = default;
    ~ConsoleRegistrations();
    ConsoleRegistrations(const ConsoleRegistrations&) = delete;
    ConsoleRegistrations& operator=(const ConsoleRegistrations&) = delete;

    template <class T>
    void AddVariable(const std::string& name, T* pointer) {
        if (Console* console = Console::Get()) console->AddVariable(name, pointer, this);
    }
    void RegisterCommand(const std::string& name, ConsoleFunction function);
};

}  // namespace Utility
